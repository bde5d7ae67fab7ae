#include "capture/OCR.h"

#include <QFontDatabase>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <csignal>

namespace {

const QString spanishLine = QStringLiteral("El niño comió una manzana en el jardín");
const QString englishLine = QStringLiteral("The quick brown fox jumps over the lazy dog");

// The live programs the engines run in: children of this process.
QList<pid_t> enginePrograms()
{
    QList<pid_t> programs;
    const QDir threads(QStringLiteral("/proc/self/task"));
    for (const QString &thread : threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(threads.filePath(thread + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().split(' ')) {
            QFile status(QStringLiteral("/proc/%1/status").arg(QString::fromLatin1(child)));
            if (child.isEmpty() || !status.open(QIODevice::ReadOnly))
                continue;
            const QByteArray fields = status.readAll();
            if (fields.startsWith("Name:\tvantrope-text-e") && !fields.contains("State:\tZ"))
                programs.append(child.toInt());
        }
    }
    return programs;
}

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
        QCOMPARE(enginePrograms().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(TextRecognizer::waitingEngines(), 0, 10000);
        // With its program: Tesseract's models and libraries are gone whole.
        QCOMPARE(enginePrograms().size(), 0);

        OCR::prepare();
        QTRY_COMPARE_WITH_TIMEOUT(TextRecognizer::waitingEngines(), 1, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(TextRecognizer::waitingEngines(), 0, 10000);

        QCOMPARE(OCR::recognizeSync(image), expected);
        TextRecognizer::setIdleTime(1min);
    }

    // A kept engine whose program has gone (ended from outside, or crashed on an earlier image)
    // is left: the recognition starts another and reads as well.
    void engineWhoseProgramIsGoneIsReplaced()
    {
        const QImage image = rendered({spanishLine, englishLine}, Qt::white);
        const std::optional<QString> expected = spanishLine + u'\n' + englishLine;
        QCOMPARE(OCR::recognizeSync(image), expected);
        const QList<pid_t> programs = enginePrograms();
        QCOMPARE(programs.size(), 1);
        QCOMPARE(::kill(programs.first(), SIGKILL), 0);
        QCOMPARE(OCR::recognizeSync(image), expected);
        QCOMPARE(TextRecognizer::waitingEngines(), 1);
        const QList<pid_t> now = enginePrograms();
        QCOMPARE(now.size(), 1);
        QVERIFY(now.first() != programs.first());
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
