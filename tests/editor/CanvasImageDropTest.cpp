/*
 * Checks that pictures reach the editor canvas by paste and by drop, and that anything else leaves
 * the document alone. A test opens a Canvas on a made-up capture, fills the clipboard or sends it
 * drag events, then reads back the model's annotations, selection, tool and undo count. The drag
 * events are answered at once but dropped files are decoded later, so the results of a drop are
 * waited for. Clipboard and toasts outlast a test, so they are emptied before each one.
 */
#include "../PrivateHome.h"
#include "../capture/ToastText.h"
#include "CanvasFixture.h"

#include "services/Clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

const PrivateHome privateHome;

namespace {

QImage solid(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the fill is what makes the colour checks
    // dependable.
    image.fill(color);
    return image;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to tell it from.
    image.save(&buffer, "PNG");
    return bytes;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit, lowest bit first, with no table.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        // Where char is signed, 0x89 would widen to 0xFFFFFF89 and spoil the upper 24 bits; the
        // cast keeps it at 0x89.
        crc ^= quint8(byte);
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only for a set bit.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A valid small PNG whose header claims a picture of the given size, far beyond what may be
// allocated for it.
QByteArray claimedSizePng(quint32 width, quint32 height)
{
    QByteArray png = pngBytes(solid(QSize(4, 4), Qt::red));
    // The header chunk follows the 8-byte signature: length, "IHDR", width, height, ..., CRC.
    const auto putBigEndian = [&](int at, quint32 value) {
        // The highest byte goes first: 100000 is 0x000186A0 and is written as 00 01 86 A0.
        for (int i = 0; i < 4; ++i)
            png[at + i] = char(value >> (24 - 8 * i));
    };
    putBigEndian(16, width);
    putBigEndian(20, height);
    // The checksum covers the 4 bytes of the type and the 13 of data, from 12 to 28, so it sits at
    // 29. With the old one left in place the header would count as corrupt, and the claimed size
    // would not be what is tested.
    putBigEndian(29, crc32(png.mid(12, 17)));
    return png;
}

// The caller owns the result: a test hands it to the clipboard, which takes it over, or keeps it
// in a unique_ptr.
QMimeData *filesMime(const QStringList &paths)
{
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime->setUrls(urls);
    return mime;
}

// The colour at the centre of an inserted picture.
QColor pictureColor(const Annotation &a) { return a.image->pixelColor(a.image->width() / 2, a.image->height() / 2); }

struct Canvas : CanvasWindow {
    explicit Canvas(QSize pixels = QSize(400, 300), qreal pixelScale = 1)
        : CanvasWindow(makeShot(pixels.width(), pixels.height(), pixelScale), QSize(600, 500))
    {
        showActive();
    }

    // True only if the canvas takes the drag as a copy, although a move is offered too. sendEvent
    // delivers the event before it returns, so the answer can be read straight away.
    bool enter(const QMimeData &mime, QPoint at)
    {
        QDragEnterEvent event(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    }

    // Tells whether the drop was accepted, not whether a picture came of it.
    bool drop(const QMimeData &mime, QPoint at)
    {
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
        return event.isAccepted();
    }

    const QList<Annotation> &annotations() const { return model->doc().annotations; }
};

} // namespace

class CanvasImageDropTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void pasteInsertsAtTheVisibleCentre();
    void pasteTakesOurOwnCopy();
    void pasteWithoutAnImageChangesNothing();
    void pastePrefersTheFile();
    void dropCascades();
    void dropRefusesWhatIsNoImage_data();
    void dropRefusesWhatIsNoImage();
    void dropSkipsUnreadableFiles();
    void dropWhileTypingFinishesTheText();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);

    // One directory serves all the tests and goes away with the test object; writing a name again
    // replaces the earlier file.
    QTemporaryDir dir_;
};

// Runs before every test and every data row. The refusal rows wait for the same message, so a
// toast left by one row would satisfy the next too early.
void CanvasImageDropTest::init()
{
    QGuiApplication::clipboard()->clear();
    clearToasts();
}

QString CanvasImageDropTest::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    // The QFile is closed as it goes out of scope, which flushes it, so readers of the path find
    // all the bytes.
    return path;
}

void CanvasImageDropTest::pasteInsertsAtTheVisibleCentre()
{
    Canvas c(QSize(2000, 1200), 2);
    auto *mime = new QMimeData;
    mime->setImageData(solid(QSize(300, 200), Qt::blue));
    QGuiApplication::clipboard()->setMimeData(mime);

    c.canvas->paste();
    QCOMPARE(c.annotations().size(), 1);
    const Annotation &image = c.annotations().first();
    QCOMPARE(image.kind, AnnotationKind::image);
    // The picture counts as one pixel per point and the capture has two, so 300 x 200 becomes 600
    // x 400 image pixels.
    QCOMPARE(image.rect().size(), QSizeF(600, 400));
    // Between the side edges; between the top and bottom insets, not the canvas's edges.
    const QPointF centre = c.canvas->visibleImageCenter();
    QCOMPARE(image.rect().center(), centre);
    QCOMPARE(centre.x(), 1000.0);
    // That is (16 + 408) / 2 = 212, above the 250 that is half the canvas height.
    QCOMPARE(c.canvas->viewPoint(centre).y(), (16 + 500 - 92) / 2.0);
    QCOMPARE(c.model->tool(), Tool::select);
    QCOMPARE(c.model->selectedID(), image.id);
    c.model->undo();
    QVERIFY(c.annotations().isEmpty());
}

// The program's own copy offers the picture as encoded PNG and TIFF data only.
void CanvasImageDropTest::pasteTakesOurOwnCopy()
{
    Canvas c;
    Clipboard::copy(solid(QSize(40, 30), Qt::green), 1);
    c.canvas->paste();
    QCOMPARE(c.annotations().size(), 1);
    QCOMPARE(c.annotations().first().image->size(), QSize(40, 30));
    QCOMPARE(pictureColor(c.annotations().first()), QColor(Qt::green));
}

void CanvasImageDropTest::pasteWithoutAnImageChangesNothing()
{
    Canvas c;
    QGuiApplication::clipboard()->setText(QStringLiteral("hola"));
    c.canvas->paste();
    QVERIFY(c.annotations().isEmpty());
    QCOMPARE(c.model->undoCount(), 0);
    // A paste that inserts switches to the select tool, so the arrow still being there shows that
    // nothing happened.
    QCOMPARE(c.model->tool(), Tool::arrow);
}

// The file is red and the image data beside it blue, so the colour tells which of the two was
// used.
void CanvasImageDropTest::pastePrefersTheFile()
{
    Canvas c;
    QMimeData *mime = filesMime({writeFile("red.png", pngBytes(solid(QSize(20, 10), Qt::red)))});
    mime->setData(QStringLiteral("image/png"), pngBytes(solid(QSize(20, 10), Qt::blue)));
    QGuiApplication::clipboard()->setMimeData(mime);
    c.canvas->paste();
    QTRY_COMPARE(c.annotations().size(), 1);
    QCOMPARE(pictureColor(c.annotations().first()), QColor(Qt::red));
}

void CanvasImageDropTest::dropCascades()
{
    Canvas c(QSize(800, 600), 2);
    const QStringList files = {writeFile("a.png", pngBytes(solid(QSize(40, 20), Qt::red))),
                               writeFile("b.png", pngBytes(solid(QSize(40, 20), Qt::green))),
                               writeFile("c.png", pngBytes(solid(QSize(40, 20), Qt::blue)))};
    const std::unique_ptr<QMimeData> mime(filesMime(files));
    const QPoint at = c.canvas->viewPoint(QPointF(200, 160)).toPoint();

    QVERIFY(c.enter(*mime, at));
    QVERIFY(c.drop(*mime, at));
    QTRY_COMPARE(c.annotations().size(), 3);
    // 24 points of a capture at scale 2 are 48 pixels.
    for (int i = 0; i < 3; ++i) {
        // The centres are (200, 160), (248, 208) and (296, 256), in the order of the files.
        QCOMPARE(c.annotations()[i].rect().center(), QPointF(200, 160) + QPointF(48, 48) * i);
        // Every picture counts as one pixel per point.
        QCOMPARE(c.annotations()[i].rect().size(), QSizeF(80, 40));
    }
    QCOMPARE(pictureColor(c.annotations()[2]), QColor(Qt::blue));
    QCOMPARE(c.model->selectedID(), c.annotations()[2].id);
    // Each picture is its own undo step, even though one drop brought all three.
    QCOMPARE(c.model->undoCount(), 3);
    QVERIFY(c.canvas->hasFocus());
}

void CanvasImageDropTest::dropRefusesWhatIsNoImage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("entered");

    QTest::newRow("text file") << "notes.txt" << QByteArray("just some words\n") << false;
    // The suffix alone does not get a file in: the content is looked at when the drag enters.
    QTest::newRow("garbage named png") << "broken.png" << QByteArray(4096, 'x') << false;
    // Headers that look right are let in; the drop then finds nothing to insert and says so.
    QTest::newRow("truncated png") << "cut.png" << pngBytes(solid(QSize(64, 64), Qt::red)).left(60) << true;
    // The checksum of this header is right, but the picture would need 40 billion bytes at four
    // bytes a pixel.
    QTest::newRow("huge png") << "huge.png" << claimedSizePng(100000, 100000) << true;
    // The MNG reader calls this read a success and gives an empty image.
    QTest::newRow("corrupt mng") << "broken.mng" << QByteArray("\x8aMNG\r\n\x1a\n", 8) + QByteArray(64, '\0')
                                 << true;
}

void CanvasImageDropTest::dropRefusesWhatIsNoImage()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, entered);

    Canvas c;
    const std::unique_ptr<QMimeData> mime(filesMime({writeFile(name, bytes)}));
    const QPoint at = c.canvas->viewPoint(QPointF(100, 100)).toPoint();
    QCOMPARE(c.enter(*mime, at), entered);
    // A drop is let in as its entry was; what it brings is decoded later.
    QCOMPARE(c.drop(*mime, at), entered);
    // Waiting for the message also makes the checks below meaningful: before the decoding is over,
    // an empty list would prove nothing.
    if (entered)
        QTRY_COMPARE(toastText(), QStringLiteral("No se pudo abrir la imagen"));
    QVERIFY(c.annotations().isEmpty());
    QCOMPARE(c.model->undoCount(), 0);
}

void CanvasImageDropTest::dropSkipsUnreadableFiles()
{
    Canvas c;
    // One readable picture among the others is enough for the drag to be let in. /dev/zero never
    // ends, so reading it to its end would hang.
    const QStringList files = {writeFile("notes.txt", "words"), writeFile("huge.png", claimedSizePng(90000, 90000)),
                               writeFile("ok.png", pngBytes(solid(QSize(40, 20), Qt::red))),
                               QStringLiteral("/dev/zero")};
    const std::unique_ptr<QMimeData> mime(filesMime(files));
    // Only local files are read; a web address is no picture.
    QList<QUrl> urls = mime->urls();
    urls.append(QUrl(QStringLiteral("https://example.com/picture.png")));
    // urls() gave a copy, so the longer list has to be set again.
    mime->setUrls(urls);

    const QPoint at = c.canvas->viewPoint(QPointF(100, 100)).toPoint();
    QVERIFY(c.enter(*mime, at));
    QVERIFY(c.drop(*mime, at));
    QTRY_COMPARE(c.annotations().size(), 1);
    QCOMPARE(pictureColor(c.annotations().first()), QColor(Qt::red));
    // Skipped files take no step of the cascade: the picture is third in the list and still lands
    // on the drop point.
    QCOMPARE(c.annotations().first().rect().center(), QPointF(100, 100));
}

// A drop ends the typing first, like a click on the canvas: the text is kept and the picture
// dropped is the one selected.
void CanvasImageDropTest::dropWhileTypingFinishesTheText()
{
    Canvas c;
    c.model->setCalloutText(true);
    c.canvas->beginNewText(QPointF(50, 40));
    QTest::keyClicks(c.canvas->textField(), QStringLiteral("Hola"));
    const std::unique_ptr<QMimeData> mime(filesMime({writeFile("ok.png", pngBytes(solid(QSize(40, 20), Qt::red)))}));
    const QPoint at = c.canvas->viewPoint(QPointF(200, 150)).toPoint();
    QVERIFY(c.enter(*mime, at));
    QVERIFY(c.drop(*mime, at));
    settle();
    QVERIFY(!c.canvas->textField());
    // The text comes first and the picture second, which shows that the typing was finished before
    // the insertion.
    QTRY_COMPARE(c.annotations().size(), 2);
    QCOMPARE(c.annotations().first().text, QStringLiteral("Hola"));
    QCOMPARE(c.annotations().last().kind, AnnotationKind::image);
    QCOMPARE(c.model->selectedID(), c.annotations().last().id);
    QCOMPARE(c.model->tool(), Tool::select);
    QVERIFY(c.canvas->hasFocus());
}

QTEST_MAIN(CanvasImageDropTest)
#include "CanvasImageDropTest.moc"
