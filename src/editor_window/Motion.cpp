/*
 * Turns requested animation times into 0 while one process-wide flag is off.
 */
#include "editor_window/Motion.h"

namespace Motion {

namespace {
bool animationsOn = true;
}

int duration(int ms) { return animationsOn ? ms : 0; }

void setEnabled(bool enabled) { animationsOn = enabled; }

} // namespace Motion
