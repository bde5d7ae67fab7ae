#pragma once

// The program's entry: either writes the iconset and returns ("--render-icon DIR", before any
// application object exists, so it needs no display), or runs the tray application until quit.
namespace VantropeMain {

int main(int argc, char **argv);

} // namespace VantropeMain
