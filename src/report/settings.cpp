// The one settings record of the run.
#include "report/settings.h"

RunSettings settings = {4, 0x12345678, 0, 0, 0, 1, 0, 0};
