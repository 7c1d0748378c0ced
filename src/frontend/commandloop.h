// The interactive command loop.
#pragma once

// Reads and carries out commands until q (status 0) or an error exit.
int commandloop();
