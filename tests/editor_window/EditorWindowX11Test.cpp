/*
 * Drives real pin, toast and editor windows on an X server and checks much of the outcome from
 * outside the process: xdotool sends input, xprop reads window properties, xclip serves or reads
 * the clipboard, and screen grabs show what is painted. Window moves and focus pass through the
 * window manager, so the tests poll for a result instead of comparing at once. They share one
 * process, and with it one clipboard, one Settings object and one list of open pins, so a test
 * closes its windows before the next begins.
 */
#include "../PrivateHome.h"
#include "EditorFixture.h"

#include "../services/Xclip.h"
#include "editor/CanvasView.h"
#include "editor/EditorModel.h"
#include "editor/InlineTextField.h"
#include "editor_window/EditorWindowController.h"
#include "editor_window/PinnedImage.h"
#include "platform/x11/Compositor.h"
#include "services/HUD.h"
#include "services/HUDView.h"
#include "services/Settings.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// At namespace scope this is built before main runs, so it is in place before the QApplication
// exists and before Settings::shared() is first used here.
const PrivateHome privateHome;

namespace {

// One property of a window as xprop prints it.
QString windowProperty(WId window, const char *name)
{
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window), name});
    // xprop asks the X server, not this process, so blocking the event loop does not hold up its
    // answer. Without output the result is an empty string, which the callers' comparisons reject.
    xprop.waitForFinished(10000);
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

// Runs xdotool with the event loop still turning, so the events reach the program.
bool xdotool(const QStringList &arguments)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(QStringLiteral("xdotool"), arguments);
    // Caps the wait at 10 s. The loop is the timer's context object, so a timer still pending on
    // return goes away with the loop.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString number(int value) { return QString::number(value); }

// The pixels of the screen itself, as another program sees them.
QImage screenPixels(const QRect &area)
{
    // Window 0 stands for the whole screen, so the area is in screen coordinates and the picture
    // includes whatever covers the widget or is cut out of it. Rendering the widget itself would
    // show neither.
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Counts pixels whose grey value, on a scale of 0 to 255, is above 200; exactly 200 does not
// count. An empty image gives 0.
int brightPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) > 200;
    return count;
}

// Puts the bytes on the clipboard the way another program does; xclip keeps serving them
// until someone else takes the clipboard.
void offerFromAnotherProgram(const QByteArray &bytes, const QString &target)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("offer")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing flushes Qt's write buffer; xclip would otherwise find the file incomplete.
    file.close();
    // execute returns once xclip's foreground process ends, after it has read the file, so the
    // temporary directory can go while the background process serves the bytes. A failed check in
    // this helper marks the test as failed but returns from the helper alone.
    QVERIFY(QProcess::execute("xclip", {"-selection", "clipboard", "-t", target, "-i", file.fileName()}) == 0);
    // Our own earlier copy may offer the same type: the offer is there once xclip owns the clipboard.
    QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->ownsClipboard()
                                 && QGuiApplication::clipboard()->mimeData()->hasFormat(target),
                             5000);
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// Looks one level deep, so items inside submenus are not found, and the text must match exactly.
// The menu bar's entries must all have a menu. Callers trigger the result directly, so a renamed
// item shows up as a null pointer here.
QAction *menuItem(QWidget *window, const QString &title)
{
    for (QAction *menu : window->findChild<QMenuBar *>()->actions()) {
        for (QAction *action : menu->menu()->actions()) {
            if (action->text() == title)
                return action;
        }
    }
    return nullptr;
}

// Pastes in the editor's window as the user does: the menu's item or Ctrl+V.
void pasteBy(EditorWindowController *editor, bool byKey)
{
    // xdotool sends the key to whichever window holds the focus, and a test may have two editors
    // open, so the wanted one has to be active first.
    editor->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor->window()));
    if (byKey)
        QVERIFY(xdotool({"key", "--clearmodifiers", "ctrl+v"}));
    else
        menuItem(editor->window(), QStringLiteral("Pegar"))->trigger();
}

// Opens an editor on a sample picture and returns once its window is exposed. The callback leaves
// the deletion to the event loop, so the controller still exists while its own callback runs;
// callers must not use the pointer once events have been processed after closing.
EditorWindowController *openEditor(QSize size)
{
    auto *editor = new EditorWindowController(sampleShot(size), Settings::shared());
    editor->onClose = [editor] { editor->deleteLater(); };
    editor->window()->show();
    // QVERIFY contains a plain return and cannot stand in a function that returns a value, hence
    // the warning.
    if (!QTest::qWaitForWindowExposed(editor->window()))
        qWarning("the editor window was not shown");
    return editor;
}

// A window that counts the presses and releases it gets.
class PressCounter : public QWidget {
public:
    // Releases are added too, so a full click counts 2. A double click is included, since QWidget
    // passes it on to mousePressEvent by default.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++presses; }
};

} // namespace

// What only a real X server with a window manager shows: the pin's window-manager hints and
// the clipboard as other programs read it after an editor closes.
class EditorWindowX11Test : public QObject {
    Q_OBJECT

private slots:
    void pinFloatsOnEveryWorkspace()
    {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkMagenta);
        PinnedImage::show(image, 1);
        PinnedImage *pin = PinnedImage::openPins().back();
        QVERIFY(QTest::qWaitForWindowExposed(pin));
        const WId id = pin->winId();
        // Openbox records "every workspace" as the desktop number alone, without the sticky state.
        QTRY_COMPARE_WITH_TIMEOUT(windowProperty(id, "_NET_WM_DESKTOP"),
                                  QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295"), 5000);
        // The property is a list of atoms, so other states may stand beside this one.
        QVERIFY(windowProperty(id, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));

        // -240 is two wheel notches of 120, turned towards the user; together they are expected to
        // leave the opacity at 0.9.
        QWheelEvent wheel(QPointF(50, 50), pin->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -240), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        // 0.9 x 4294967295 is 3865470565.5. The text searched for stops before the last digit, so
        // rounding up or down both pass.
        QApplication::sendEvent(pin, &wheel);
        // 0.9 of full opacity, as X stores it.
        QTRY_VERIFY_WITH_TIMEOUT(windowProperty(id, "_NET_WM_WINDOW_OPACITY").contains("= 386547056"), 5000);
        pin->dismiss();
    }

    // With a window manager that moves the pin, a drag still moves it and a double click still
    // reaches it and closes it.
    void pinIsMovedByDragAndClosedByDoubleClick()
    {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkCyan);
        PinnedImage::show(image, 1);
        // The QPointer turns null when the pin is deleted, which the last check relies on.
        QPointer<PinnedImage> pin = PinnedImage::openPins().back();
        QVERIFY(QTest::qWaitForWindowExposed(pin));
        QTRY_VERIFY(pin->isActiveWindow());
        const QPoint start = pin->frameGeometry().topLeft();
        const QPoint grab = pin->mapToGlobal(QPoint(200, 150));
        // Two steps of (-30, -20) add up to (-60, -40). The pauses give the program and the window
        // manager time to react between press, moves and release.
        QVERIFY(xdotool({"mousemove", number(grab.x()), number(grab.y()), "mousedown", "1", "sleep", "0.1",
                         "mousemove", number(grab.x() - 30), number(grab.y() - 20), "sleep", "0.1", "mousemove",
                         number(grab.x() - 60), number(grab.y() - 40), "sleep", "0.1", "mouseup", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(pin->frameGeometry().topLeft(), start - QPoint(60, 40), 5000);
        // The press and release of the drag must not count as the closing gesture. The 1 also
        // requires that earlier tests left no pin open.
        QCOMPARE(PinnedImage::openPins().size(), 1);

        const QPoint middle = pin->mapToGlobal(QPoint(200, 150));
        // The clicks come 80 ms apart, well inside Qt's default double-click interval of 400 ms.
        QVERIFY(xdotool({"mousemove", number(middle.x()), number(middle.y()), "sleep", "0.3", "click", "--repeat", "2",
                         "--delay", "80", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(PinnedImage::openPins().isEmpty(), 5000);
        settle();
        // An empty list shows just that the pin is no longer listed; the null pointer shows that
        // the object was deleted.
        QVERIFY(!pin);
    }

    // Resizing by an edge keeps the keyboard with the pin: Escape closes it afterwards.
    void pinIsResizedByItsEdgeThenClosedByEscape()
    {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkYellow);
        PinnedImage::show(image, 1);
        QPointer<PinnedImage> pin = PinnedImage::openPins().back();
        QVERIFY(QTest::qWaitForWindowExposed(pin));
        QTRY_VERIFY(pin->isActiveWindow());
        // The columns run from 0 to 399, so 398 is just inside the right edge, and row 150 is
        // halfway down, far from both corners.
        const QPoint edge = pin->mapToGlobal(QPoint(398, 150));
        QVERIFY(xdotool({"mousemove", number(edge.x()), number(edge.y()), "mousedown", "1", "sleep", "0.1",
                         "mousemove", number(edge.x() - 50), number(edge.y()), "sleep", "0.1", "mousemove",
                         number(edge.x() - 100), number(edge.y()), "sleep", "0.1", "mouseup", "1"}));
        // Dragging 100 px inwards leaves a width of 300, and the 4:3 proportion then gives a
        // height of 300 x 3 / 4 = 225.
        QTRY_COMPARE_WITH_TIMEOUT(pin->size(), QSize(300, 225), 5000);
        // The key goes to the focused window without a click first, so it closes the pin only if
        // the resize left the focus there.
        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_VERIFY_WITH_TIMEOUT(PinnedImage::openPins().isEmpty(), 5000);
    }

    // Without a compositor the toast is an opaque capsule cut out by its shape; over an editor
    // of ours it shows its message as it does over any other window.
    void toastOverAnEditorIsReadable()
    {
        EditorWindowController *editor = openEditor(QSize(1600, 900));
        QCursor::setPos(editor->window()->geometry().center());
        HUD::show(QStringLiteral("Captura copiada al portapapeles"), QStringLiteral("checkmark.circle.fill"));
        // The toast is looked up among the visible top-level widgets, since HUD::show is not asked
        // for it.
        HUDView *toast = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *view = qobject_cast<HUDView *>(widget); view && view->isVisible())
                toast = view;
        QVERIFY(toast);
        QVERIFY(QTest::qWaitForWindowExposed(toast));
        // If part of the toast lay outside the editor, the pixels counted below would not prove
        // that it is readable over one.
        QVERIFY(editor->window()->frameGeometry().contains(toast->geometry()));

        // Leaves out a 16 px margin on all sides, so that bright pixels around the capsule do not
        // count as its message.
        const QRect capsule = toast->geometry().adjusted(16, 16, -16, -16);
        QTRY_VERIFY_WITH_TIMEOUT(brightPixels(screenPixels(capsule)) > 40, 1500);
        // Still so just before it starts to fade.
        const auto *hideWork = toast->findChild<QTimer *>(QStringLiteral("hideWork"));
        // The timer is found by its object name, so renaming it in HUDView breaks this test.
        QVERIFY(hideWork);
        // A stopped timer reports -1, which also ends this wait, so it is the pixel count after it
        // that shows the message is still on screen.
        QTRY_VERIFY_WITH_TIMEOUT(hideWork->remainingTime() < 150, 2500);
        QVERIFY(brightPixels(screenPixels(capsule)) > 40);
        editor->window()->close();
        settle();
    }

    // Every editor window pastes, the second as well as the first, a picture from another
    // program or from the other editor's Copiar.
    void pasteInsertsTheClipboardsPicture_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("fromOurCopy");
        // Two targets, two ways to paste and two sources make 8 rows, such as "second editor,
        // Ctrl+V, our Copiar".
        for (int target : {0, 1}) {
            for (bool byKey : {false, true}) {
                for (bool fromOurCopy : {false, true})
                    QTest::addRow("%s editor, %s, %s", target ? "second" : "first", byKey ? "Ctrl+V" : "Pegar",
                                  fromOurCopy ? "our Copiar" : "another program")
                        << target << byKey << fromOurCopy;
            }
        }
    }
    void pasteInsertsTheClipboardsPicture()
    {
        QFETCH(int, target);
        QFETCH(bool, byKey);
        QFETCH(bool, fromOurCopy);
        // The sizes differ so that the size of the pasted picture tells where it came from. With
        // two editors, 1 - target is the index of the other one.
        const QList<EditorWindowController *> editors{openEditor(QSize(640, 400)), openEditor(QSize(120, 80))};
        EditorWindowController *editor = editors[target];
        if (fromOurCopy)
            menuItem(editors[1 - target]->window(), QStringLiteral("Copiar"))->trigger();
        else
            offerFromAnotherProgram(pngOf(sampleShot(QSize(120, 80)).image), QStringLiteral("image/png"));

        pasteBy(editor, byKey);
        EditorModel *model = editor->model();
        QTRY_COMPARE_WITH_TIMEOUT(model->doc().annotations.size(), 1, 5000);
        const Annotation &pasted = model->doc().annotations.first();
        QCOMPARE(pasted.kind, AnnotationKind::image);
        // The picture must keep its own size, even when it comes from the larger editor into the
        // smaller one.
        QCOMPARE(pasted.image->size(), fromOurCopy ? editors[1 - target]->model()->doc().image.size() : QSize(120, 80));
        QCOMPARE(pasted.rect().center(), editor->canvas()->visibleImageCenter());
        QCOMPARE(model->selectedID(), pasted.id);
        QCOMPARE(model->tool(), Tool::select);
        // Inserting and selecting the picture must be a single undo step.
        QCOMPARE(model->undoCount(), 1);
        // The paste must not reach the editor that was not active.
        QVERIFY(editors[1 - target]->model()->doc().annotations.isEmpty());
        for (EditorWindowController *open : editors)
            open->window()->close();
        settle();
    }

    // While a text is being typed, pasting puts the clipboard's text into it.
    void pasteGoesIntoTheTextBeingTyped_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Pegar") << false;
        QTest::newRow("Ctrl+V") << true;
    }
    void pasteGoesIntoTheTextBeingTyped()
    {
        QFETCH(bool, byKey);
        EditorWindowController *editor = openEditor(QSize(640, 400));
        editor->model()->setTool(Tool::text);
        editor->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor->window()));
        const QPoint at = editor->canvas()->mapToGlobal(editor->canvas()->rect().center());
        QVERIFY(xdotool({"mousemove", number(at.x()), number(at.y()), "click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(editor->canvas()->findChild<InlineTextField *>(), 5000);
        InlineTextField *field = editor->canvas()->findChild<InlineTextField *>();
        // The field must hold the focus before the paste, as it decides whether the text goes into
        // the field or the canvas.
        QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 5000);
        offerFromAnotherProgram("pegado", QStringLiteral("text/plain"));

        pasteBy(editor, byKey);
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("pegado"), 5000);
        // Ends the typing and turns the field's text into an annotation. Exactly one, of kind
        // text, shows that the paste added no separate object.
        editor->canvas()->commitText();
        QCOMPARE(editor->model()->doc().annotations.size(), 1);
        QCOMPARE(editor->model()->doc().annotations.first().kind, AnnotationKind::text);
        editor->window()->close();
        settle();
    }

    // Without a compositor the rounded corners are cut out of the pin's window. A press 2 px
    // inside a corner still grabs the pin and resizes it by that corner, and the window below
    // gets nothing.
    void pinCornersResizeThePin_data()
    {
        QTest::addColumn<QPoint>("inside");
        QTest::addColumn<int>("edges");
        QTest::addColumn<QPoint>("delta");
        // Of a 400 x 300 pin.
        QTest::newRow("top left") << QPoint(2, 2) << int(Qt::TopEdge | Qt::LeftEdge) << QPoint(40, 30);
        // The deltas keep the pin's 4:3 proportion, so both axes ask for the same scale. Here (60,
        // -45) pulls the top right corner outwards, towards 460 x 345, or 1.15 times the size;
        // (40, 30) at the top left pushes inwards, towards 360 x 270.
        QTest::newRow("top right") << QPoint(397, 2) << int(Qt::TopEdge | Qt::RightEdge) << QPoint(60, -45);
        QTest::newRow("bottom left") << QPoint(2, 297) << int(Qt::BottomEdge | Qt::LeftEdge) << QPoint(-60, 45);
        QTest::newRow("bottom right") << QPoint(397, 297) << int(Qt::BottomEdge | Qt::RightEdge) << QPoint(-40, -30);
    }
    void pinCornersResizeThePin()
    {
        QFETCH(QPoint, inside);
        QFETCH(int, edges);
        QFETCH(QPoint, delta);
        if (Compositor::isActive())
            QSKIP("a compositor blends the corners, which stay in the window");
        PressCounter below;
        // Spans most of the screen so that it lies beneath the pin, and is shown first so that the
        // pin comes out on top. A press falling through a cut corner would land here.
        below.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(100, 100, -100, -100));
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkGreen);
        PinnedImage::show(image, 1);
        QPointer<PinnedImage> pin = PinnedImage::openPins().back();
        QVERIFY(QTest::qWaitForWindowExposed(pin));
        QTRY_VERIFY(pin->isActiveWindow());
        settle();
        // Taken once the window has settled, because the expected frame is worked out from it.
        const QRect start = pin->geometry();
        const QPoint grab = pin->mapToGlobal(inside);
        const QPoint halfway = grab + delta / 2;
        // Reckoned from the grab point, not from halfway, so rounding -45 / 2 does not shift where
        // the drag ends.
        const QPoint end = grab + delta;
        QVERIFY(xdotool({"mousemove", number(grab.x()), number(grab.y()), "sleep", "0.1", "mousedown", "1", "sleep",
                         "0.1", "mousemove", number(halfway.x()), number(halfway.y()), "sleep", "0.1", "mousemove",
                         number(end.x()), number(end.y()), "sleep", "0.1", "mouseup", "1"}));
        // The expected frame comes from PinnedImage's own function, so this checks that the press
        // picks the right edges and the full delta arrives, not the arithmetic itself.
        QTRY_COMPARE_WITH_TIMEOUT(pin->geometry(),
                                  PinnedImage::resizedFrame(start, Qt::Edges(edges), delta, 400.0 / 300), 5000);
        settle();
        QCOMPARE(below.presses, 0);
        pin->dismiss();
        settle();
    }

    void closingAnEditedEditorCopiesForOtherPrograms_data()
    {
        QTest::addColumn<bool>("autoCopy");
        QTest::newRow("auto-copy on") << true;
        QTest::newRow("auto-copy off") << false;
    }
    void closingAnEditedEditorCopiesForOtherPrograms()
    {
        QFETCH(bool, autoCopy);
        // The setting is shared by the whole process and stays changed afterwards, so both rows
        // set it explicitly.
        Settings::shared().setAutoCopy(autoCopy);
        // A known text beforehand lets the row without auto-copy show that closing left the
        // clipboard alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        auto *editor = new EditorWindowController(sampleShot(QSize(320, 200)), Settings::shared());
        editor->onClose = [editor] { editor->deleteLater(); };
        editor->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor->window()));
        editor->model()->add(Annotation(AnnotationKind::rectangle, {20, 20}, {200, 120}, QColor(Qt::red), 4));
        editor->window()->close();
        if (autoCopy) {
            const QImage pasted = QImage::fromData(xclip("image/png"), "png");
            QCOMPARE(pasted.size(), QSize(320, 200));
            // Column 20 is the rectangle's left side and row 70 lies midway between 20 and 120, so
            // full red there shows that the annotation is drawn into the copy.
            QCOMPARE(pasted.pixelColor(20, 70).red(), 255);
        } else {
            QCOMPARE(QString::fromUtf8(xclip("UTF8_STRING")), QStringLiteral("antes"));
        }
        settle();
    }
};

// Written out instead of using QTEST_MAIN because the setup call has to come before the
// QApplication is constructed.
int main(int argc, char **argv)
{
    useEditorTestSetup();
    QApplication app(argc, argv);
    EditorWindowX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "EditorWindowX11Test.moc"
