/*
 * Fills a menu bar with items that differ in how they find their target. Application items keep a
 * pointer to a member of ApplicationActions and look it up in one shared instance when the menu
 * opens and when they are chosen. Editor items keep a guarded pointer to their own controller, and
 * their enabled state is settled when they are built. The window must already hold the bar when
 * build() runs, because the close and minimise items ask the bar for its window at that moment.
 */
#include "editor_window/MainMenu.h"

#include "editor_window/EditorWindowController.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace MainMenu {

namespace {

ApplicationActions &installed()
{
    // Until setApplicationActions is called, this holds the defaults: hide and quit work, while
    // the about, preferences and open hooks are empty and their items disabled.
    static ApplicationActions actions;
    return actions;
}

using Hook = std::function<void()> ApplicationActions::*;

// An application item: it runs the hook installed when it is chosen, and is enabled while
// there is one.
QAction *addApplicationItem(QMenu *menu, const QString &title, Hook hook, const QKeySequence &keys = {})
{
    // The lambda captures which member to run, not the function in it, so a menu that is already
    // built runs the hook installed at the time of the click. The test matters because calling an
    // empty std::function throws.
    QAction *action = menu->addAction(title, [hook] {
        if (const std::function<void()> &run = installed().*hook)
            run();
    });
    action->setShortcut(keys);
    action->setEnabled(bool(installed().*hook));
    // Opening the menu reads the hook again. Between openings the last state stands, for the
    // shortcut too, since Qt does not fire the shortcut of a disabled action.
    QObject::connect(menu, &QMenu::aboutToShow, action, [action, hook] {
        action->setEnabled(bool(installed().*hook));
    });
    return action;
}

// An editor item: disabled without an editor; it does nothing once the editor is gone.
QAction *addEditorItem(QMenu *menu, const QString &title, EditorWindowController *editor,
                       void (EditorWindowController::*command)(), const QKeySequence &keys)
{
    QPointer<EditorWindowController> target(editor);
    // The raw pointer is taken out with data() because QPointer has no ->* operator for calling
    // through a member function pointer.
    QAction *action = menu->addAction(title, [target, command] {
        if (target)
            (target.data()->*command)();
    });
    action->setShortcut(keys);
    action->setEnabled(editor != nullptr);
    return action;
}

// An item no window of this program can do; it stays disabled.
void addUnavailableItem(QMenu *menu, const QString &title, const QKeySequence &keys)
{
    QAction *action = menu->addAction(title);
    action->setShortcut(keys);
    // While the action is disabled its shortcut does not fire, so the key press is left to the
    // widget with the focus.
    action->setEnabled(false);
}

void buildApplicationMenu(QMenuBar *bar)
{
    QMenu *menu = bar->addMenu(QStringLiteral("Vantrope"));
    addApplicationItem(menu, QStringLiteral("Acerca de Vantrope"), &ApplicationActions::showAbout);
    menu->addSeparator();
    addApplicationItem(menu, QStringLiteral("Ajustes…"), &ApplicationActions::showPreferences,
                       QKeySequence(Qt::CTRL | Qt::Key_Comma));
    menu->addSeparator();
    addApplicationItem(menu, QStringLiteral("Ocultar Vantrope"), &ApplicationActions::hide,
                       QKeySequence(Qt::CTRL | Qt::Key_H));
    addApplicationItem(menu, QStringLiteral("Salir de Vantrope"), &ApplicationActions::quit,
                       QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void buildFileMenu(QMenuBar *bar, EditorWindowController *editor)
{
    QMenu *menu = bar->addMenu(QStringLiteral("Archivo"));
    addApplicationItem(menu, QStringLiteral("Abrir imagen…"), &ApplicationActions::openImage,
                       QKeySequence(Qt::CTRL | Qt::Key_O));
    addEditorItem(menu, QStringLiteral("Guardar como PNG…"), editor, &EditorWindowController::editorSave,
                  QKeySequence(Qt::CTRL | Qt::Key_S));
    addEditorItem(menu, QStringLiteral("Guardar en la carpeta de capturas"), editor,
                  &EditorWindowController::editorQuickSave, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    addEditorItem(menu, QStringLiteral("Insertar imagen…"), editor, &EditorWindowController::editorInsertImage,
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    menu->addSeparator();
    // window() gives the top-level widget at this moment; a bar without a parent would give
    // itself, and the item would then close just the bar. Closing needs no editor, so the item
    // stays enabled in a window without one.
    QPointer<QWidget> window(bar->window());
    QAction *close = menu->addAction(QStringLiteral("Cerrar"), [window] {
        if (window)
            window->close();
    });
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
}

void buildEditMenu(QMenuBar *bar, EditorWindowController *editor)
{
    QMenu *menu = bar->addMenu(QStringLiteral("Edición"));
    addEditorItem(menu, QStringLiteral("Deshacer"), editor, &EditorWindowController::editorUndo,
                  QKeySequence(Qt::CTRL | Qt::Key_Z));
    addEditorItem(menu, QStringLiteral("Rehacer"), editor, &EditorWindowController::editorRedo,
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    menu->addSeparator();
    // Cutting and selecting all only make sense in the text being typed, which takes those
    // keys itself.
    addUnavailableItem(menu, QStringLiteral("Cortar"), QKeySequence(Qt::CTRL | Qt::Key_X));
    addEditorItem(menu, QStringLiteral("Copiar"), editor, &EditorWindowController::copy,
                  QKeySequence(Qt::CTRL | Qt::Key_C));
    addEditorItem(menu, QStringLiteral("Pegar"), editor, &EditorWindowController::paste,
                  QKeySequence(Qt::CTRL | Qt::Key_V));
    addUnavailableItem(menu, QStringLiteral("Seleccionar todo"), QKeySequence(Qt::CTRL | Qt::Key_A));
}

void buildWindowMenu(QMenuBar *bar)
{
    QMenu *menu = bar->addMenu(QStringLiteral("Ventana"));
    // Looked up once while building, as for the close item in the file menu, and guarded in case
    // the window goes before the action.
    QPointer<QWidget> window(bar->window());
    QAction *minimize = menu->addAction(QStringLiteral("Minimizar"), [window] {
        if (window)
            window->showMinimized();
    });
    minimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
}

} // namespace

void ApplicationActions::minimizeWindows()
{
    // Comparing the window type leaves out menus, popups and tool windows. Image pins are Qt::Tool
    // windows, so they stay on screen when the rest is minimised.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Window)
            window->showMinimized();
    }
}

// Not quit(): it first closes every window, and an annotated editor copies its image as it
// closes, seconds of encoding at 4K for a clipboard that ends with the program.
void ApplicationActions::quitApplication() { QCoreApplication::exit(0); }

// Replaces the whole set, not single hooks. A struct in which just showAbout was filled in still
// brings the default hide and quit, but its empty openImage disables that item.
void setApplicationActions(ApplicationActions actions) { installed() = std::move(actions); }

// The menus appear in the order of these calls. Only the file and edit menus hold editor items, so
// a null editor changes nothing in the other two.
void build(QMenuBar *bar, EditorWindowController *editor)
{
    buildApplicationMenu(bar);
    buildFileMenu(bar, editor);
    buildEditMenu(bar, editor);
    buildWindowMenu(bar);
}

} // namespace MainMenu
