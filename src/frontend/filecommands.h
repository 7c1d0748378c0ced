// The file commands; each arg is the text behind the letter and its blank.
#pragma once

void readfencommand(const char *arg);   // r <file>
void writefencommand(const char *arg);  // w <file>
void scanpgncommand(const char *arg);   // R <file>
