/*
 * Checks that recognition gives an empty optional when the language data is absent or incomplete.
 * The test builds a folder from the row's list of files, points TESSDATA_PREFIX at it and
 * recognises a blank image.
 */
#include "capture/OCR.h"

#include <QTemporaryDir>
#include <QtTest>

// Runs in its own process: a recogniser that started once is kept, so every case here must
// be one in which none can start.
class OcrMissingDataTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

private slots:
    void missingDataGivesNone_data()
    {
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<QStringList>("installed");
        QTest::newRow("no data folder") << m_data.filePath("absent") << QStringList{};
        QTest::newRow("Portuguese and French missing")
            << m_data.filePath("partial") << QStringList{"spa", "eng"};
    }

    void missingDataGivesNone()
    {
        QFETCH(QString, dataFolder);
        QFETCH(QStringList, installed);
        // The first row has an empty list, so its folder is not created and the prefix names a
        // path that does not exist.
        if (!installed.isEmpty())
            QVERIFY(QDir().mkpath(dataFolder));
        for (const QString &language : installed) {
            const QString file = language + ".traineddata";
            QVERIFY(QFile::link("/usr/share/tesseract-ocr/5/tessdata/" + file,
                                dataFolder + '/' + file));
        }
        qputenv("TESSDATA_PREFIX", QFile::encodeName(dataFolder + '/'));
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        // A working engine answers a blank image with an empty string, so the empty optional tells
        // a failed start from an image without text.
        QVERIFY(!OCR::recognizeSync(image));
    }
};

QTEST_GUILESS_MAIN(OcrMissingDataTest)
#include "OcrMissingDataTest.moc"
