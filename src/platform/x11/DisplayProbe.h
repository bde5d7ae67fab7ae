#pragma once

#include <QByteArray>

// Whether an X server answers on `displayName` ($DISPLAY when empty), so the program can say
// so instead of letting the windowing layer abort.
bool displayReachable(const QByteArray &displayName = {});
