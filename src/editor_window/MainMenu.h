#pragma once

#include <functional>

class EditorWindowController;
class QMenuBar;

// The main menu, built into the menu bar of each window that carries it: the application
// items, "Archivo", "Edición" and "Ventana", with Ctrl shortcuts. The editor items act on the
// window's editor; a window without one (the preferences window) shows them disabled.
namespace MainMenu {

// What the application items do, installed once by the application at launch. An item whose
// action is not installed is disabled.
struct ApplicationActions {
    std::function<void()> showAbout;
    std::function<void()> showPreferences;
    std::function<void()> openImage;
    // Minimises every window of the program.
    std::function<void()> hide = [] { minimizeWindows(); };
    std::function<void()> quit = [] { quitApplication(); };

    static void minimizeWindows();
    // Ends the program at once: no window is closed first, so nothing runs its closing work.
    static void quitApplication();
};

// Menus built afterwards use these actions.
void setApplicationActions(ApplicationActions actions);

// Fills `bar`, already in its window, with the main menu; `editor` may be null.
void build(QMenuBar *bar, EditorWindowController *editor);

} // namespace MainMenu
