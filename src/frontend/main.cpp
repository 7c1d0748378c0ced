// Placeholder until the entry point lands.
#include "frontend/commandloop.h"
int main() { return commandloop(); }
