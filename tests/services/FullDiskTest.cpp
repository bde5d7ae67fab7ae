/*
 * Runs four kinds of save against a disk that has run out of room and checks that the file already
 * there survives byte for byte. The path is the same for all of them: write an old file, remember
 * its bytes, fill the disk, save again, free the disk, compare. Filling has to come after the old
 * file is written, or there would be nothing to keep. The error text travels back through an out
 * parameter, except for the store, whose failure is read from the toast.
 */
#include "../PrivateHome.h"
#include "FullDisk.h"
#include "../capture/ToastText.h"

#include "platform/xdg/XdgAutostart.h"
#include "services/Exporter.h"
#include "services/Settings.h"

#include <QRandomGenerator>
#include <QTest>

// At namespace scope, so it is constructed before main() and thus before the application object
// and the tests.
const PrivateHome privateHome;

namespace {

QByteArray contents(const QString& path)
{
    // A missing file and an empty one both give an empty array, which is why the test insists that
    // the old contents are not empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Noise does not compress, so its PNG is about as large as its pixels.
QImage noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    // The fixed seed gives the same picture on each run.
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y)
        random.fillRange(reinterpret_cast<quint32*>(image.scanLine(y)), side);
    return image;
}

// Picks the call under test: Exporter::write, Settings::write to a given path, the store that a
// Settings setter leads to, or XdgAutostart::enable.
enum class Writer { png, settingsFile, store, autostart };

} // namespace

class FullDiskTest : public QObject
{
    Q_OBJECT

private slots:
    // Every writer either replaces its file whole or keeps the old one and says why.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QImage>("image");
        QTest::addColumn<qint64>("room");

        const QImage small(16, 16, QImage::Format_RGB32);
        QTest::newRow("small PNG") << Writer::png << small << qint64(0);
        // 400 x 400 pixels of 3 bytes are about 480,000 bytes against 65,536 free, so the failure
        // comes after part of the image has been written.
        QTest::newRow("PNG that fills the disk part way") << Writer::png << noise(400) << qint64(64 * 1024);
        QTest::newRow("settings file") << Writer::settingsFile << QImage() << qint64(0);
        QTest::newRow("settings store") << Writer::store << QImage() << qint64(0);
        QTest::newRow("autostart file") << Writer::autostart << QImage() << qint64(0);
    }

    void failedWriteKeepsTheOldFile()
    {
        QFETCH(Writer, writer);
        QFETCH(QImage, image);
        QFETCH(qint64, room);

        // Declared first and so destroyed last, after the objects whose paths lie in it. Its
        // destructor also lifts the limit when a failed check returns early.
        FullDisk disk;
        XdgAutostart autostart(QStringLiteral("/usr/bin/vantrope"), disk.filePath(QStringLiteral("autostart")));
        const QString path = writer == Writer::autostart ? autostart.filePath() : disk.filePath(QStringLiteral("target"));
        Settings settings(writer == Writer::store ? path : disk.filePath(QStringLiteral("store")),
                          disk.filePath(QStringLiteral("sibling")));
        // Puts a value in the store while there is still room; the store case later changes it to
        // 12, so there is something new to save.
        settings.setStrokeWidth(7);
        if (writer == Writer::autostart)
            QVERIFY(XdgAutostart(QStringLiteral("/opt/before/vantrope"), disk.filePath(QStringLiteral("autostart"))).enable());
        else if (writer != Writer::store)
            QVERIFY(Exporter::write(QImage(8, 8, QImage::Format_RGB32), 1, path));
        const QByteArray before = contents(path);
        QVERIFY(!before.isEmpty());

        disk.fill(room);
        QString error;
        switch (writer) {
        case Writer::png: QVERIFY(!Exporter::write(image, 1, path, &error)); break;
        case Writer::settingsFile: QVERIFY(!settings.write(path, &error)); break;
        case Writer::store:
            settings.setStrokeWidth(12);
            QTRY_VERIFY_WITH_TIMEOUT(!toastText().isEmpty(), 1000);
            error = toastText();
            break;
        case Writer::autostart: QVERIFY(!autostart.enable(&error)); break;
        }
        // The file-size limit holds for the whole process, a log file included, so it is lifted
        // before the comparisons.
        disk.empty();
        QCOMPARE(contents(path), before);
        QVERIFY2(!error.isEmpty() && !error.contains(QStringLiteral("Unknown error")), qPrintable(error));
        // The reason in Spanish: a tmpfs filled up, or a file-size limit where none can be mounted.
        if (writer != Writer::store)
            QVERIFY2(error.endsWith(QStringLiteral("no queda espacio en el disco"))
                         || error.endsWith(QStringLiteral("el archivo es demasiado grande")),
                     qPrintable(error));
        // The toast has to name the file, since the user did not choose the path in that moment.
        if (writer == Writer::store)
            QVERIFY(error.contains(path));
    }
};

QTEST_MAIN(FullDiskTest)
#include "FullDiskTest.moc"
