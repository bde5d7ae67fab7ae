#pragma once

// The one switch for the durations of the editor window's animations: tests turn it off, and
// every slide and fade then jumps straight to its end.
namespace Motion {

// `ms` while animations are on, 0 when they are off.
int duration(int ms);
void setEnabled(bool enabled);

} // namespace Motion
