#pragma once

#include <QString>

#include <functional>

class Settings;

// The program's entry: either writes the iconset and returns ("--render-icon DIR", before any
// application object exists, so it needs no display), or runs the tray application until quit.
namespace VantropeMain {

// `runSelfTest` is what "--selftest DIR" runs, on the program's settings; the self-test sits
// above the shell, so the executable hands it in.
int main(int argc, char **argv, std::function<void(Settings &settings, const QString &outputDirectory)> runSelfTest);

} // namespace VantropeMain
