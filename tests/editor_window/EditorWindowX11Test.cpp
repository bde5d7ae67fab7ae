#include "EditorFixture.h"

#include "../services/Xclip.h"
#include "editor/EditorModel.h"
#include "editor_window/EditorWindowController.h"
#include "editor_window/PinnedImage.h"
#include "services/Settings.h"

#include <QApplication>
#include <QClipboard>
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
