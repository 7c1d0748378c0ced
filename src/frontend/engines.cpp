// The engines' state of the session.
#include "frontend/engines.h"

EngineSession &engines() {
    static EngineSession session;
    return session;
}
