#include "capture/OCR.h"

#include <QFontDatabase>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const QString spanishLine = QStringLiteral("El niño comió una manzana en el jardín");
const QString englishLine = QStringLiteral("The quick brown fox jumps over the lazy dog");

#if defined(__GLIBC__)
// Bytes the allocator has handed out and not had back.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
#endif

} // namespace

class OcrRecognitionTest : public QObject {
    Q_OBJECT

    QString m_family;

    // Black text on the given background, one line every 70 pixels.
    QImage rendered(const QStringList &lines, const QColor &background) const
    {
        QImage image(1000, 90 + 70 * int(lines.size()), QImage::Format_ARGB32_Premultiplied);
        image.fill(background);
        QPainter painter(&image);
        QFont font(m_family);
        font.setPixelSize(32);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QPointF(30, 70 + 70 * i), lines[i]);
        return image;
    }

private slots:
    void initTestCase()
    {
        // A font file of our choosing, so the result does not hang on the machine's font setup.
        const int id =
            QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        QVERIFY2(id >= 0, "DejaVu Sans (fonts-dejavu-core) is missing");
        m_family = QFontDatabase::applicationFontFamilies(id).constFirst();
    }

    // First, before any engine has started: an engine that ends gives back what it held, its
    // dictionaries too, which Tesseract otherwise keeps for the next engine to start.
    void endedEngineKeepsNothing()
    {
#if defined(__GLIBC__)
        using namespace std::chrono_literals;
        constexpr size_t mebibyte = 1024 * 1024;
        const QImage image = rendered({spanishLine, englishLine}, Qt::white);
        const size_t before = heapInUse();
        if (before == 0)
            QSKIP("the allocator keeps no statistics (a sanitizer's)");
        TextRecognizer::setIdleTime(1s);
        QVERIFY(OCR::recognizeSync(image));
        QCOMPARE_GT(heapInUse(), before + 20 * mebibyte);
        QTRY_COMPARE_WITH_TIMEOUT(TextRecognizer::waitingEngines(), 0, 10000);
        // Less what loading the module sets up once, such as Tesseract's parameter lists.
        QCOMPARE_LT(heapInUse(), before + 2 * mebibyte);
        TextRecognizer::setIdleTime(1min);
#else
        QSKIP("needs glibc's allocator statistics");
#endif
    }

    void readsTwoLinesInReadingOrder_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::newRow("on white") << QColor(Qt::white);
        QTest::newRow("on a transparent background") << QColor(Qt::transparent);
    }

    void readsTwoLinesInReadingOrder()
    {
        QFETCH(QColor, background);
        const QImage image = rendered({spanishLine, englishLine}, background);
        const std::optional<QString> text = OCR::recognizeSync(image);
        QVERIFY(text);
        QCOMPARE(*text, spanishLine + u'\n' + englishLine);
    }

    void imageWithoutTextGivesEmptyString_data()
    {
        QTest::addColumn<QImage>("image");
        QImage white(1200, 400, QImage::Format_RGB32);
        white.fill(Qt::white);
        QImage dark(300, 200, QImage::Format_RGB32);
        dark.fill(QColor(40, 44, 52));
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(Qt::white);
        QTest::newRow("white") << white;
        QTest::newRow("dark") << dark;
        QTest::newRow("one pixel") << pixel;
        QTest::newRow("null") << QImage();
    }

    void imageWithoutTextGivesEmptyString()
    {
        QFETCH(QImage, image);
        const std::optional<QString> text = OCR::recognizeSync(image);
        QVERIFY(text);
        QCOMPARE(*text, QString());
    }

    // An engine that waits past its idle time ends, used or prepared; the next recognition
    // starts one again and reads as well as the first.
    void idleEnginesEnd()
    {
        using namespace std::chrono_literals;
        TextRecognizer::setIdleTime(1s);
        const QImage image = rendered({spanishLine, englishLine}, Qt::white);
        const std::optional<QString> expected = spanishLine + u'\n' + englishLine;
        QCOMPARE(OCR::recognizeSync(image), expected);
        QCOMPARE(TextRecognizer::waitingEngines(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(TextRecognizer::waitingEngines(), 0, 10000);

        OCR::prepare();
        QTRY_COMPARE_WITH_TIMEOUT(TextRecognizer::waitingEngines(), 1, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(TextRecognizer::waitingEngines(), 0, 10000);

        QCOMPARE(OCR::recognizeSync(image), expected);
        TextRecognizer::setIdleTime(1min);
    }

    // Several recognitions at once, each answered exactly once on the GUI thread, and only
    // after recognize has returned.
    void recognizeCallsBackOnceOnTheGuiThread()
    {
        const QImage image = rendered({spanishLine, englishLine}, Qt::white);
        constexpr int recognitions = 3;
        QList<std::optional<QString>> results;
        bool allOnGuiThread = true;
        for (int i = 0; i < recognitions; ++i) {
            OCR::recognize(image, [&](std::optional<QString> text) {
                allOnGuiThread = allOnGuiThread && QThread::currentThread() == thread();
                results.append(std::move(text));
            });
        }
        QVERIFY(results.isEmpty());
        // Generous: three engines start at once, and a loaded machine can take long over it.
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), recognitions, 120000);
        // A second call back would be posted from a pool thread: once the pool is idle, any is.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(results.size(), recognitions);
        QVERIFY(allOnGuiThread);
        for (const std::optional<QString> &text : results) {
            QVERIFY(text);
            QCOMPARE(*text, spanishLine + u'\n' + englishLine);
        }
    }
};

QTEST_MAIN(OcrRecognitionTest)
#include "OcrRecognitionTest.moc"
