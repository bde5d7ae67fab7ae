#pragma once

#include <QString>

class Settings;

// The built-in end-to-end check ("--selftest DIR [--overlay] [--keep-open]"): drives the real
// program, writes its images, the settings file and "selftest.log" into the folder, and ends
// the application. It changes the settings (restoring them) and the clipboard, so run it only
// against private XDG folders.
namespace SelfTest {

// Runs the synchronous checks on the program's `settings`, then schedules the live ones and
// returns. Ends the process with status 1 at once when the sample image cannot be made.
void run(Settings &settings, const QString &outputDirectory);

} // namespace SelfTest
