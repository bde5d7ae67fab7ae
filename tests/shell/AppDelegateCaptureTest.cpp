/*
 * Drives an AppDelegate through the ways an image reaches an editor, and checks the list of
 * editors, their models and the activation policy. initTestCase makes the delegate the tests
 * share, and cleanup closes its windows after each test or data row, so the next one starts
 * without editors. An opened file shows its result only once the event loop has run, so those
 * tests wait with the QTRY macros, while openEditor and the closing of an editor are checked at
 * once.
 */
#include "../HostileImages.h"
#include "../PrivateHome.h"
#include "../capture/ToastText.h"
#include "../editor_window/EditorFixture.h"
#include "editor/CanvasView.h"
#include "editor/EditorModel.h"
#include "editor_window/EditorWindowController.h"
#include "services/Settings.h"
#include "shell/AppDelegate.h"
#include "shell/preferences/PreferencesWindow.h"
#include "shell/thumbnail/ThumbnailController.h"

#include <QBuffer>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QMimeData>
#include <QtTest>

#include <cmath>

#include <fcntl.h>
#include <unistd.h>

// Constructed before main runs, so it is in place before the application object and before
// initTestCase asks for Settings::shared().
const PrivateHome privateHome;

namespace {

QImage picture()
{
    // Tests that open this picture expect 64 x 48 in the editor's model, so the size has to change
    // in both places.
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
            // The length counts the data only, and 12 covers length, type and CRC: the 9 data
            // bytes of pHYs make 21 bytes to remove. Each CRC covers just its own chunk, so the
            // others stay valid.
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
    // A failed QVERIFY returns from this helper only; the test is marked as failed but its caller
    // runs on. WriteOnly truncates, which lets data rows reuse one path.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The longest the event loop went without turning, from construction on: a decode on the GUI
// thread shows as a gap as long as the decode.
class LoopGaps : public QObject {
public:
    LoopGaps()
    {
        m_clock.start();
        // restart() returns the time since the previous tick and begins the next measurement in
        // one step. With a 10 ms timer an idle loop reads about 10, and a 400 ms block reads about
        // 400.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_largest = std::max(m_largest, m_clock.restart());
        });
        m_timer.start(10);
    }
    // Counts the gap still open as well: a block that ended just before this call has had no tick
    // to record it.
    qint64 largest() const { return std::max(m_largest, m_clock.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_largest = 0;
};

// The ways an image file comes into the program.
enum class OpenPath { launch, handOver, insert, drop };

} // namespace

class AppDelegateCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void imageFileScale_data();
    void imageFileScale();
    void imageFileKeepsAllButTheLastExtension();
    void fileNamedInLatin1Opens();
    void unreadableFileOpensNothing_data();
    void unreadableFileOpensNothing();
    void closedEditorLeavesTheList();
    void lastEditorClosedWhilePreferencesShow();
    void thumbnailAnnotatesInAnEditor();
    // Last: its launch rows make delegates of their own, and AppDelegate::shared() follows them.
    void hostileImagesAreRefusedWithoutAFreeze_data();
    void hostileImagesAreRefusedWithoutAFreeze();

private:
    QTemporaryDir m_files;
    // Made in initTestCase, not in the constructor, and kept until the test object goes.
    std::unique_ptr<AppDelegate> m_delegate;
};

void AppDelegateCaptureTest::initTestCase()
{
    QVERIFY(m_files.isValid());
    // The list holds just the program name, so this launch is given no file to open.
    m_delegate = std::make_unique<AppDelegate>(Settings::shared(), QStringList{QStringLiteral("vantrope")});
    m_delegate->applicationDidFinishLaunching();
    // thumbnailAnnotatesInAnEditor hands no delegate to its controller and still expects the
    // editor in this one.
    QCOMPARE(AppDelegate::shared().data(), m_delegate.get());
}

void AppDelegateCaptureTest::cleanup()
{
    for (EditorWindowController *editor : m_delegate->editors())
        editor->window()->close();
    // The pointer is null as long as no preferences window exists.
    if (PreferencesWindow *preferences = m_delegate->preferencesWindow())
        preferences->close();
    QTRY_VERIFY(m_delegate->editors().isEmpty());
    // The tests that expect regular after opening something prove a change only if they start from
    // accessory.
    QTRY_COMPARE(m_delegate->activationPolicy(), AppDelegate::ActivationPolicy::accessory);
}

void AppDelegateCaptureTest::imageFileScale_data()
{
    QTest::addColumn<std::optional<qreal>>("dotsPerInch");
    QTest::addColumn<qreal>("pixelScale");

    // The expected scales fit dpi / 72 rounded to a whole number: 100 / 72 = 1.39 gives 1 and 108
    // / 72 = 1.5 gives 2. The last row would give about 13889 and is held at 8.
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
        // PNG stores whole dots per metre. 108 dpi is 4251.97 and becomes 4252, which reads back
        // as slightly more than 108, so the rounding row stays on the upper side of 1.5.
        image.setDotsPerMeterX(qRound(*dotsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(*dotsPerInch / 0.0254));
        QVERIFY(image.save(path, "PNG"));
    } else {
        // A QImage carries a resolution of its own that would be saved with it, so this row needs
        // the chunk cut out of the finished file.
        writeFile(path, pngWithoutResolution());
    }
    m_delegate->openImageFile(QUrl::fromLocalFile(path));

    QTRY_COMPARE(m_delegate->editors().size(), 1);
    const EditorModel *model = m_delegate->editors().first()->model();
    QCOMPARE(model->doc().pixelScale, pixelScale);
    // The scale leaves the pixels alone: the image keeps its size in every row.
    QCOMPARE(model->doc().image.size(), QSize(64, 48));
    QCOMPARE(model->suggestedName(), std::optional<QString>(QStringLiteral("captura")));
    QVERIFY(m_delegate->editors().first()->window()->isVisible());
    QCOMPARE(m_delegate->activationPolicy(), AppDelegate::ActivationPolicy::regular);
}

void AppDelegateCaptureTest::imageFileKeepsAllButTheLastExtension()
{
    // Two dots tell the rules apart: cutting at the first one would suggest "informe".
    const QString path = m_files.filePath(QStringLiteral("informe.v2.png"));
    QVERIFY(picture().save(path, "PNG"));
    m_delegate->openImageFile(QUrl::fromLocalFile(path));
    QTRY_COMPARE(m_delegate->editors().size(), 1);
    QCOMPARE(m_delegate->editors().first()->model()->suggestedName(),
             std::optional<QString>(QStringLiteral("informe.v2")));
}

// A name that is not valid UTF-8 is opened by its bytes.
void AppDelegateCaptureTest::fileNamedInLatin1Opens()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture().save(&buffer, "PNG"));
    // The byte E9 is é in Latin-1, but followed by a dot it is not valid UTF-8. The name is built
    // as bytes and passed to ::open, since a QString could not carry it unchanged.
    const QByteArray name = QFile::encodeName(m_files.path()) + "/caf\xe9.png";
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(descriptor >= 0);
    QCOMPARE(::write(descriptor, png.constData(), size_t(png.size())), ssize_t(png.size()));
    ::close(descriptor);

    // Percent-encoding turns the byte into %E9 and leaves the slashes, so the URL still holds the
    // exact name.
    m_delegate->openImageFile(QUrl::fromEncoded("file://" + name.toPercentEncoding("/")));
    QTRY_COMPARE(m_delegate->editors().size(), 1);
    QCOMPARE(m_delegate->editors().first()->model()->doc().image.size(), QSize(64, 48));
    // The suggested name is text, so the byte that cannot be decoded shows as the replacement
    // character.
    QCOMPARE(m_delegate->editors().first()->model()->suggestedName(), std::optional<QString>(QStringLiteral("caf\uFFFD")));
}

void AppDelegateCaptureTest::unreadableFileOpensNothing_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("text") << QByteArray("no soy una imagen\n");
    // 40 bytes hold the signature and the whole header chunk, 33 bytes together, and 7 bytes of
    // what follows: recognisable as a PNG, but without pixels.
    QTest::newRow("cut-off PNG") << pngWithoutResolution().left(40);
    QTest::newRow("empty") << QByteArray();
}

void AppDelegateCaptureTest::unreadableFileOpensNothing()
{
    QFETCH(QByteArray, contents);
    const QString path = m_files.filePath(QStringLiteral("notas.png"));
    writeFile(path, contents);
    m_delegate->openImageFile(QUrl::fromLocalFile(path));
    // Waiting for the toast comes first. Before it the load may still be under way, and an empty
    // list would prove nothing.
    QTRY_COMPARE(toastText(), QStringLiteral("No se pudo abrir la imagen"));
    QVERIFY(m_delegate->editors().isEmpty());
    QCOMPARE(m_delegate->activationPolicy(), AppDelegate::ActivationPolicy::accessory);
}

void AppDelegateCaptureTest::hostileImagesAreRefusedWithoutAFreeze_data()
{
    QTest::addColumn<OpenPath>("path");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("told"); // false: refused without a word, as a drag that brings no image

    const QList<std::pair<const char *, QByteArray>> images{{"16000 x 16000 PNG", HostileImages::hugeBlackPng()},
                                                            {"truncated JPEG", HostileImages::truncatedJpeg()},
                                                            {"corrupt MNG", HostileImages::corruptMng()},
                                                            {"empty file", QByteArray()}};
    const QList<std::pair<const char *, OpenPath>> paths{{"--open", OpenPath::launch},
                                                         {"handed over", OpenPath::handOver},
                                                         {"inserted", OpenPath::insert},
                                                         {"dropped", OpenPath::drop}};
    for (const auto &[pathName, path] : paths) {
        for (const auto &[imageName, contents] : images) {
            // False for one combination alone, the empty file that is dropped; the same file on
            // the other three paths is reported.
            const bool told = path != OpenPath::drop || !contents.isEmpty();
            QTest::addRow("%s %s", pathName, imageName) << path << contents << told;
        }
    }
}

void AppDelegateCaptureTest::hostileImagesAreRefusedWithoutAFreeze()
{
    QFETCH(OpenPath, path);
    QFETCH(QByteArray, contents);
    QFETCH(bool, told);
    // Without an extension the name gives no hint of the format.
    const QString file = m_files.filePath(QStringLiteral("hostil"));
    writeFile(file, contents);
    // Inserting and dropping need an editor with nothing on it.
    EditorWindowController *editor = nullptr;
    if (path == OpenPath::insert || path == OpenPath::drop) {
        m_delegate->openEditor(sampleShot(QSize(300, 200)));
        editor = m_delegate->editors().first();
    }
    // Every told row expects the same text, so a toast left from the row before would satisfy the
    // wait at once.
    clearToasts();

    // Started after the editor is built, so that building it does not count as a gap.
    LoopGaps gaps;
    // Declared outside the switch because its editors are counted below, after the launch has had
    // time to fail.
    std::unique_ptr<AppDelegate> launched;
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(file)});
    switch (path) {
    case OpenPath::launch:
        // The entry hands the file on as its URL.
        launched = std::make_unique<AppDelegate>(
            Settings::shared(), QStringList{"vantrope", "--open", QUrl::fromLocalFile(file).toString()});
        launched->applicationDidFinishLaunching();
        break;
    case OpenPath::handOver:
        m_delegate->open({QUrl::fromLocalFile(file)});
        break;
    case OpenPath::insert:
        editor->insertImageFiles({QUrl::fromLocalFile(file)});
        break;
    case OpenPath::drop: {
        // As a drag does: entered, then dropped.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        // sendEvent returns after the canvas has handled the event, so events on the stack are
        // fine and isAccepted() can be read right away.
        QCoreApplication::sendEvent(editor->canvas(), &enter);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor->canvas(), &drop);
        // A broken image is accepted as a drop and reported afterwards, while the empty file is
        // already turned down here.
        QCOMPARE(drop.isAccepted(), told);
        break;
    }
    }
    if (told)
        QTRY_COMPARE(toastText(), QStringLiteral("No se pudo abrir la imagen"));
    else
        QCOMPARE(toastText(), QString());
    // Generous beside the 100 ms a user feels, far below a decode on the GUI thread.
    QVERIFY2(gaps.largest() < 1000, qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(gaps.largest())));
    const qsizetype editors = editor ? 1 : 0;
    // Adds both delegates, as an editor opened by the launch path would be in the launched one.
    // Inserting and dropping leave the one editor made above.
    QCOMPARE(m_delegate->editors().size() + (launched ? launched->editors().size() : 0), editors);
    if (editor) {
        // A refusal leaves the document as it was, with no annotation and no undo step.
        QVERIFY(editor->model()->doc().annotations.isEmpty());
        QCOMPARE(editor->model()->undoCount(), 0);
    }
}

void AppDelegateCaptureTest::closedEditorLeavesTheList()
{
    m_delegate->openEditor(sampleShot(QSize(300, 200)));
    m_delegate->openEditor(sampleShot(QSize(400, 300)));
    QCOMPARE(m_delegate->editors().size(), 2);
    // A QPointer turns null when its object is destroyed, which is how the deletion is observed
    // below.
    QPointer<EditorWindowController> first = m_delegate->editors().first();
    EditorWindowController *second = m_delegate->editors().last();
    first->window()->close();
    // Checked without waiting: the editor leaves the list during close(), while the controller
    // itself may be deleted later.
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
    // The policy depends on the preferences too: with no editor left, their window still keeps it
    // at regular.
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
    // The size is in pixels and stays 500 x 300 at scale 2; it is neither halved nor doubled on
    // the way to the editor.
    QCOMPARE(m_delegate->editors().first()->model()->doc().image.size(), QSize(500, 300));
    QCOMPARE(m_delegate->editors().first()->model()->doc().pixelScale, 2.0);
}

int main(int argc, char **argv)
{
    // Called before the QApplication is constructed, so what it sets up is there from the start.
    // QTEST_MAIN would leave no place for it.
    useEditorTestSetup();
    QApplication app(argc, argv);
    // Declared after app and therefore destroyed before it, together with the delegate and its
    // windows; widgets must not outlive the QApplication.
    AppDelegateCaptureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AppDelegateCaptureTest.moc"
