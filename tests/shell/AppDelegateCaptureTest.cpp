#include "../capture/ToastText.h"
#include "../editor_window/EditorFixture.h"
#include "editor/EditorModel.h"
#include "editor_window/EditorWindowController.h"
#include "services/Settings.h"
#include "shell/AppDelegate.h"
#include "shell/PreferencesWindow.h"
#include "shell/ThumbnailController.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtTest>

#include <cmath>

namespace {

QImage picture()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(QColor(0x3A, 0x86, 0xFF));
    return image;
}

// A PNG without the chunk that records its resolution.
QByteArray pngWithoutResolution()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(picture());
    // Chunks follow the 8-byte signature: length (4), type (4), data, CRC (4).
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "pHYs") {
            png.remove(at, 12 + length);
            break;
        }
        at += 12 + length;
    }
    return png;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class AppDelegateCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void imageFileScale_data();
    void imageFileScale();
    void imageFileKeepsAllButTheLastExtension();
    void unreadableFileOpensNothing_data();
    void unreadableFileOpensNothing();
    void closedEditorLeavesTheList();
    void lastEditorClosedWhilePreferencesShow();
    void thumbnailAnnotatesInAnEditor();

private:
    QTemporaryDir m_files;
    std::unique_ptr<AppDelegate> m_delegate;
};

void AppDelegateCaptureTest::initTestCase()
{
    QVERIFY(m_files.isValid());
    m_delegate = std::make_unique<AppDelegate>(QStringList{QStringLiteral("vantrope")});
    m_delegate->applicationDidFinishLaunching();
    QCOMPARE(AppDelegate::shared().data(), m_delegate.get());
}

void AppDelegateCaptureTest::cleanup()
{
    for (EditorWindowController *editor : m_delegate->editors())
        editor->window()->close();
    if (PreferencesWindow *preferences = m_delegate->preferencesWindow())
        preferences->close();
    QTRY_VERIFY(m_delegate->editors().isEmpty());
    QTRY_COMPARE(m_delegate->activationPolicy(), AppDelegate::ActivationPolicy::accessory);
}

void AppDelegateCaptureTest::imageFileScale_data()
{
    QTest::addColumn<std::optional<qreal>>("dotsPerInch");
    QTest::addColumn<qreal>("pixelScale");

    QTest::newRow("72 dpi") << std::optional<qreal>(72) << 1.0;
    QTest::newRow("100 dpi") << std::optional<qreal>(100) << 1.0;
    QTest::newRow("108 dpi rounds half up") << std::optional<qreal>(108) << 2.0;
    QTest::newRow("144 dpi") << std::optional<qreal>(144) << 2.0;
    QTest::newRow("216 dpi") << std::optional<qreal>(216) << 3.0;
    QTest::newRow("no resolution") << std::optional<qreal>() << 1.0;
    QTest::newRow("absurd resolution") << std::optional<qreal>(1e6) << 8.0;
}

void AppDelegateCaptureTest::imageFileScale()
{
    QFETCH(std::optional<qreal>, dotsPerInch);
    QFETCH(qreal, pixelScale);

    const QString path = m_files.filePath(QStringLiteral("captura.png"));
    if (dotsPerInch) {
        QImage image = picture();
        image.setDotsPerMeterX(qRound(*dotsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(*dotsPerInch / 0.0254));
        QVERIFY(image.save(path, "PNG"));
    } else {
        writeFile(path, pngWithoutResolution());
    }
    m_delegate->openImageFile(path);

    QCOMPARE(m_delegate->editors().size(), 1);
    const EditorModel *model = m_delegate->editors().first()->model();
    QCOMPARE(model->doc().pixelScale, pixelScale);
    QCOMPARE(model->doc().image.size(), QSize(64, 48));
    QCOMPARE(model->suggestedName(), std::optional<QString>(QStringLiteral("captura")));
    QVERIFY(m_delegate->editors().first()->window()->isVisible());
    QCOMPARE(m_delegate->activationPolicy(), AppDelegate::ActivationPolicy::regular);
}

void AppDelegateCaptureTest::imageFileKeepsAllButTheLastExtension()
{
    const QString path = m_files.filePath(QStringLiteral("informe.v2.png"));
    QVERIFY(picture().save(path, "PNG"));
    m_delegate->openImageFile(path);
    QCOMPARE(m_delegate->editors().size(), 1);
    QCOMPARE(m_delegate->editors().first()->model()->suggestedName(),
             std::optional<QString>(QStringLiteral("informe.v2")));
}

void AppDelegateCaptureTest::unreadableFileOpensNothing_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("text") << QByteArray("no soy una imagen\n");
    QTest::newRow("cut-off PNG") << pngWithoutResolution().left(40);
    QTest::newRow("empty") << QByteArray();
}

void AppDelegateCaptureTest::unreadableFileOpensNothing()
{
    QFETCH(QByteArray, contents);
    const QString path = m_files.filePath(QStringLiteral("notas.png"));
    writeFile(path, contents);
    m_delegate->openImageFile(path);
    QCOMPARE(toastText(), QStringLiteral("No se pudo abrir la imagen"));
    QVERIFY(m_delegate->editors().isEmpty());
    QCOMPARE(m_delegate->activationPolicy(), AppDelegate::ActivationPolicy::accessory);
}

void AppDelegateCaptureTest::closedEditorLeavesTheList()
{
    m_delegate->openEditor(sampleShot(QSize(300, 200)));
    m_delegate->openEditor(sampleShot(QSize(400, 300)));
    QCOMPARE(m_delegate->editors().size(), 2);
    QPointer<EditorWindowController> first = m_delegate->editors().first();
    EditorWindowController *second = m_delegate->editors().last();
    first->window()->close();
    QCOMPARE(m_delegate->editors(), QList<EditorWindowController *>{second});
    QCOMPARE(m_delegate->activationPolicy(), AppDelegate::ActivationPolicy::regular);
    QTRY_VERIFY(!first);
    second->window()->close();
    QVERIFY(m_delegate->editors().isEmpty());
    QCOMPARE(m_delegate->activationPolicy(), AppDelegate::ActivationPolicy::accessory);
}

void AppDelegateCaptureTest::lastEditorClosedWhilePreferencesShow()
{
    m_delegate->openEditor(sampleShot(QSize(300, 200)));
    m_delegate->showPreferences();
    m_delegate->editors().first()->window()->close();
    QCOMPARE(m_delegate->activationPolicy(), AppDelegate::ActivationPolicy::regular);
    m_delegate->preferencesWindow()->close();
    QTRY_COMPARE(m_delegate->activationPolicy(), AppDelegate::ActivationPolicy::accessory);
}

void AppDelegateCaptureTest::thumbnailAnnotatesInAnEditor()
{
    auto *thumbnail = new ThumbnailController(Settings::shared(), sampleShot(QSize(500, 300), 2), std::nullopt);
    thumbnail->show();
    thumbnail->edit();
    QVERIFY(!thumbnail->panel());
    QCOMPARE(m_delegate->editors().size(), 1);
    QCOMPARE(m_delegate->editors().first()->model()->doc().image.size(), QSize(500, 300));
    QCOMPARE(m_delegate->editors().first()->model()->doc().pixelScale, 2.0);
}

int main(int argc, char **argv)
{
    useEditorTestSetup();
    QApplication app(argc, argv);
    AppDelegateCaptureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AppDelegateCaptureTest.moc"
