#pragma once

#include <QSettings>

// A QSettings file format that keeps value types: one JSON object of Booleans, numbers and
// strings (INI would read false back as the string "false"). A file that is not such an
// object, or is larger than any settings file, reads as a format error.
QSettings::Format jsonSettingsFormat();

// Whether what is at `path` would read as a format error: a file that is not such an object,
// or anything but a regular file (reading a FIFO would block for ever). Nothing there is fine.
bool isUnreadableSettingsFile(const QString &path);
