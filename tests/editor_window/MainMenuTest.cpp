/*
 * Builds the menu bar on a throwaway QMainWindow and checks menu order, titles, shortcuts and
 * which items are enabled. Those tests pass a null editor to MainMenu::build(); the last one opens
 * a real editor window and drives it with key presses. The application's own actions are held by
 * MainMenu rather than by a menu bar, so they carry over from one test to the next and are cleared
 * before each.
 */
#include "../PrivateHome.h"
#include "EditorFixture.h"

#include "editor/EditorModel.h"
#include "editor_window/EditorWindowController.h"
#include "editor_window/MainMenu.h"
#include "services/Settings.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

// Constructed during static initialisation, so its constructor has run before main() creates the
// QApplication and before a test asks for Settings::shared().
const PrivateHome privateHome;

namespace {

// Looks one level deep, through the items of each top-level menu, and returns the first whose text
// matches exactly, or null if none does. Each entry of the bar must have a submenu, since
// menu->menu() is used directly.
QAction *item(QMenuBar *bar, const QString &title)
{
    for (QAction *menu : bar->actions()) {
        for (QAction *action : menu->menu()->actions()) {
            if (action->text() == title)
                return action;
        }
    }
    return nullptr;
}

} // namespace

class MainMenuTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. It replaces the callbacks
    // left by applicationItemsRunTheInstalledActions(), which refer to a local list that is gone
    // once that test returns.
    void init() { MainMenu::setApplicationActions({}); }

    void menusAndKeys_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QKeySequence>("keys");
        // The title serves as the row's name and as the text to look up. It goes through "%s" so
        // that a percent sign in a title could not be taken for a format.
        const auto row = [](const char *menu, const char *title, QKeySequence keys) {
            QTest::addRow("%s", title) << QString::fromUtf8(menu) << QString::fromUtf8(title) << keys;
        };
        // An empty key sequence states that the item must have no shortcut at all.
        row("Vantrope", "Acerca de Vantrope", {});
        row("Vantrope", "Ajustes…", QKeySequence("Ctrl+,"));
        row("Vantrope", "Ocultar Vantrope", QKeySequence("Ctrl+H"));
        row("Vantrope", "Salir de Vantrope", QKeySequence("Ctrl+Q"));
        row("Archivo", "Abrir imagen…", QKeySequence("Ctrl+O"));
        row("Archivo", "Guardar como PNG…", QKeySequence("Ctrl+S"));
        row("Archivo", "Guardar en la carpeta de capturas", QKeySequence("Ctrl+Shift+S"));
        row("Archivo", "Insertar imagen…", QKeySequence("Ctrl+Shift+I"));
        row("Archivo", "Cerrar", QKeySequence("Ctrl+W"));
        row("Edición", "Deshacer", QKeySequence("Ctrl+Z"));
        row("Edición", "Rehacer", QKeySequence("Ctrl+Shift+Z"));
        row("Edición", "Cortar", QKeySequence("Ctrl+X"));
        row("Edición", "Copiar", QKeySequence("Ctrl+C"));
        row("Edición", "Pegar", QKeySequence("Ctrl+V"));
        row("Edición", "Seleccionar todo", QKeySequence("Ctrl+A"));
        row("Ventana", "Minimizar", QKeySequence("Ctrl+M"));
    }
    void menusAndKeys()
    {
        QFETCH(QString, menu);
        QFETCH(QString, title);
        QFETCH(QKeySequence, keys);
        QMainWindow window;
        MainMenu::build(window.menuBar(), nullptr);
        QAction *action = item(window.menuBar(), title);
        QVERIFY(action);
        QCOMPARE(action->shortcut(), keys);
        // item() does not say which menu held the match, so the action's parent is used instead.
        // This requires build() to create each action as a child of its QMenu.
        QVERIFY(action->parent());
        QCOMPARE(qobject_cast<QMenu *>(action->parent())->title(), menu);
    }

    void menuOrder()
    {
        QMainWindow window;
        MainMenu::build(window.menuBar(), nullptr);
        QStringList titles;
        for (QAction *menu : window.menuBar()->actions())
            titles.append(menu->text());
        QCOMPARE(titles, (QStringList{"Vantrope", "Archivo", "Edición", "Ventana"}));
    }

    void withoutAnEditorItsItemsAreDisabled_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("enabled");
        // These need an editor to act on, so a null one must leave them disabled.
        for (const char *title : {"Guardar como PNG…", "Guardar en la carpeta de capturas", "Insertar imagen…",
                                  "Deshacer", "Rehacer", "Copiar", "Pegar", "Cortar", "Seleccionar todo"})
            QTest::addRow("%s", title) << QString::fromUtf8(title) << false;
        for (const char *title : {"Cerrar", "Minimizar", "Ocultar Vantrope", "Salir de Vantrope"})
            QTest::addRow("%s", title) << QString::fromUtf8(title) << true;
        // Without the application's actions installed.
        for (const char *title : {"Acerca de Vantrope", "Ajustes…", "Abrir imagen…"})
            QTest::addRow("%s", title) << QString::fromUtf8(title) << false;
    }
    void withoutAnEditorItsItemsAreDisabled()
    {
        QFETCH(QString, title);
        QFETCH(bool, enabled);
        QMainWindow window;
        MainMenu::build(window.menuBar(), nullptr);
        QCOMPARE(item(window.menuBar(), title)->isEnabled(), enabled);
    }

    void applicationItemsRunTheInstalledActions()
    {
        // The callbacks capture this list by reference, so they may only be triggered while this
        // function runs.
        QStringList ran;
        MainMenu::setApplicationActions({
            .showAbout = [&] { ran.append("about"); },
            .showPreferences = [&] { ran.append("preferences"); },
            .openImage = [&] { ran.append("open"); },
        });
        QMainWindow window;
        MainMenu::build(window.menuBar(), nullptr);
        for (const char *title : {"Acerca de Vantrope", "Ajustes…", "Abrir imagen…"}) {
            QAction *action = item(window.menuBar(), QString::fromUtf8(title));
            QVERIFY(action->isEnabled());
            action->trigger();
        }
        // The exact list shows that each item ran its own callback once: "Ajustes…" alone must add
        // "preferences", in second place.
        QCOMPARE(ran, (QStringList{"about", "preferences", "open"}));
    }

    void editorKeysReachTheEditor()
    {
        EditorWindowController editor(sampleShot(), Settings::shared());
        editor.window()->show();
        // Qt matches shortcuts against the active window, so keys sent before activation could be
        // lost.
        QVERIFY(QTest::qWaitForWindowActive(editor.window()));
        EditorModel *model = editor.model();
        // Adding a shape records one undo step. Ctrl+Z must take the count from 1 to 0, and
        // Ctrl+Shift+Z must bring it back to 1.
        model->add(Annotation(AnnotationKind::rectangle, {10, 10}, {90, 60}, QColor(Qt::red), 4));
        QTest::keyClick(editor.window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(model->undoCount(), 0);
        QTest::keyClick(editor.window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(model->undoCount(), 1);
        QTest::keyClick(editor.window(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!editor.window()->isVisible());
    }
};

// Written out in place of QTEST_MAIN because the setup call has to come before the QApplication is
// constructed.
int main(int argc, char **argv)
{
    useEditorTestSetup();
    QApplication app(argc, argv);
    MainMenuTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainMenuTest.moc"
