#pragma once

#include <QString>

// The path as the user reads it: a leading home folder, followed by "/" or by nothing, becomes
// "~". A path that only shares the home folder's first letters ("/home/alice" for the home
// "/home/al"), or holds it further in, is shown whole.
QString abbreviatedHomePath(const QString& path, const QString& home);
