// The stop request.
#include "report/stop.h"

std::atomic<int> stoprequested{0};
