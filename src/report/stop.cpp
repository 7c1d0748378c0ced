// The stop request.
#include "report/stop.h"

volatile sig_atomic_t stoprequested = 0;
