// Placeholder until the command loop lands.
#include "frontend/commandloop.h"
#include "frontend/console.h"
int commandloop() { quitprogram(); }
