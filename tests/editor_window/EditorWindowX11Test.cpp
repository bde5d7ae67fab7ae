#include "EditorFixture.h"

#include "../services/Xclip.h"
#include "editor/EditorModel.h"
#include "editor_window/EditorWindowController.h"
#include "editor_window/PinnedImage.h"
#include "services/HUD.h"
#include "services/HUDView.h"
#include "services/Settings.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace {

// One property of a window as xprop prints it.
QString windowProperty(WId window, const char *name)
{
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window), name});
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
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString number(int value) { return QString::number(value); }

// The pixels of the screen itself, as another program sees them.
QImage screenPixels(const QRect &area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

int brightPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) > 200;
    return count;
}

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
        QVERIFY(windowProperty(id, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));

        QWheelEvent wheel(QPointF(50, 50), pin->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -240), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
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
        QPointer<PinnedImage> pin = PinnedImage::openPins().back();
        QVERIFY(QTest::qWaitForWindowExposed(pin));
        QTRY_VERIFY(pin->isActiveWindow());
        const QPoint start = pin->frameGeometry().topLeft();
        const QPoint grab = pin->mapToGlobal(QPoint(200, 150));
        QVERIFY(xdotool({"mousemove", number(grab.x()), number(grab.y()), "mousedown", "1", "sleep", "0.1",
                         "mousemove", number(grab.x() - 30), number(grab.y() - 20), "sleep", "0.1", "mousemove",
                         number(grab.x() - 60), number(grab.y() - 40), "sleep", "0.1", "mouseup", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(pin->frameGeometry().topLeft(), start - QPoint(60, 40), 5000);
        QCOMPARE(PinnedImage::openPins().size(), 1);

        const QPoint middle = pin->mapToGlobal(QPoint(200, 150));
        QVERIFY(xdotool({"mousemove", number(middle.x()), number(middle.y()), "sleep", "0.3", "click", "--repeat", "2",
                         "--delay", "80", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(PinnedImage::openPins().isEmpty(), 5000);
        settle();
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
        const QPoint edge = pin->mapToGlobal(QPoint(398, 150));
        QVERIFY(xdotool({"mousemove", number(edge.x()), number(edge.y()), "mousedown", "1", "sleep", "0.1",
                         "mousemove", number(edge.x() - 50), number(edge.y()), "sleep", "0.1", "mousemove",
                         number(edge.x() - 100), number(edge.y()), "sleep", "0.1", "mouseup", "1"}));
        QTRY_COMPARE_WITH_TIMEOUT(pin->size(), QSize(300, 225), 5000);
        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_VERIFY_WITH_TIMEOUT(PinnedImage::openPins().isEmpty(), 5000);
    }

    // Without a compositor the toast is an opaque capsule cut out by its shape; over an editor
    // of ours it shows its message as it does over any other window.
    void toastOverAnEditorIsReadable()
    {
        auto *editor = new EditorWindowController(sampleShot(QSize(1600, 900)));
        editor->onClose = [editor] { editor->deleteLater(); };
        editor->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor->window()));
        QCursor::setPos(editor->window()->geometry().center());
        HUD::show(QStringLiteral("Captura copiada al portapapeles"), QStringLiteral("checkmark.circle.fill"));
        HUDView *toast = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *view = qobject_cast<HUDView *>(widget); view && view->isVisible())
                toast = view;
        QVERIFY(toast);
        QVERIFY(QTest::qWaitForWindowExposed(toast));
        QVERIFY(editor->window()->frameGeometry().contains(toast->geometry()));

        const QRect capsule = toast->geometry().adjusted(16, 16, -16, -16);
        QTRY_VERIFY_WITH_TIMEOUT(brightPixels(screenPixels(capsule)) > 40, 1500);
        // Still so just before it starts to fade.
        const auto *hideWork = toast->findChild<QTimer *>(QStringLiteral("hideWork"));
        QVERIFY(hideWork);
        QTRY_VERIFY_WITH_TIMEOUT(hideWork->remainingTime() < 150, 2500);
        QVERIFY(brightPixels(screenPixels(capsule)) > 40);
        editor->window()->close();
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
        Settings::shared().setAutoCopy(autoCopy);
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        auto *editor = new EditorWindowController(sampleShot(QSize(320, 200)));
        editor->onClose = [editor] { editor->deleteLater(); };
        editor->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor->window()));
        editor->model()->add(Annotation(AnnotationKind::rectangle, {20, 20}, {200, 120}, QColor(Qt::red), 4));
        editor->window()->close();
        if (autoCopy) {
            const QImage pasted = QImage::fromData(xclip("image/png"), "png");
            QCOMPARE(pasted.size(), QSize(320, 200));
            QCOMPARE(pasted.pixelColor(20, 70).red(), 255);
        } else {
            QCOMPARE(QString::fromUtf8(xclip("UTF8_STRING")), QStringLiteral("antes"));
        }
        settle();
    }
};

int main(int argc, char **argv)
{
    useEditorTestSetup();
    QApplication app(argc, argv);
    EditorWindowX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "EditorWindowX11Test.moc"
