/*
 * Exercises Exporter from composition to disk: rendering a document, encoding it as PNG with
 * resolution and colour space, naming the file and saving it by the direct, quick and temporary
 * routes. Tests that depend on the time fix it through Exporter::setClock(), and cleanup() puts
 * the clock back. Those that write use temporary folders, except the fallback test, which saves
 * into the default folder inside the private home. Folder, environment and clock are process-wide
 * state, so a test that changes them affects the ones after it.
 */
#include "services/Exporter.h"

#include "../PrivateHome.h"
#include "ReadOnlyFolder.h"
#include "document/EffectCache.h"
#include "services/Settings.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Built before main() runs, so the private home is in place before the first test reads the
// settings.
const PrivateHome privateHome;

namespace {

// Single-digit month, day, hour, minute and second show the zero padding in file names; the
// evening time below shows the 24-hour clock.
const QDateTime kMorning(QDate(2024, 3, 5), QTime(9, 7, 2));
const QDateTime kEvening(QDate(2025, 12, 31), QTime(21, 5, 9));

// Four coloured quadrants over a transparent row, so flips, swaps and lost alpha all show.
QImage sampleImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // For 100x50 the split is at x = 50 and y = 25, so (10, 10) is red and (10, 40)
            // yellow.
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            QRgb pixel = bottom ? (right ? qRgb(20, 40, 200) : qRgb(250, 250, 10))
                                : (right ? qRgb(10, 200, 30) : qRgb(230, 20, 20));
            // Overrides the bottom quadrants in the last row. With zero alpha and zero colour, the
            // row survives the change between premultiplied and plain ARGB exactly.
            if (y == height - 1)
                pixel = qRgba(0, 0, 0, 0);
            image.setPixel(x, y, pixel);
        }
    }
    return image;
}

// The pixels alone, whatever the format and colour space.
QImage pixelsOf(const QImage& image)
{
    QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    // QImage equality also compares the colour space. Clearing the tag converts nothing, so an
    // untagged sample and its sRGB-tagged decoding can be compared pixel by pixel.
    pixels.setColorSpace(QColorSpace());
    return pixels;
}

bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

QStringList entries(const QString& folder)
{
    // Hidden entries are listed too, so a leftover temporary file with a leading dot is noticed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class ExporterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The settings and the default capture folder live in a home of the test's own.
        QVERIFY(Settings::defaultFolder().startsWith(privateHome.path()));
    }
    // Qt Test calls this after every test function and data row, even a failed one, so a fixed
    // time does not reach the next test.
    void cleanup() { Exporter::setClock({}); }

    void renderFinalImage_data()
    {
        QTest::addColumn<bool>("beautify");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("imageOrigin");
        QTest::newRow("plain") << false << QSize(100, 50) << QPoint(0, 0);
        // The frame adds 112 pixels on each side: 100 + 2 * 112 = 324 and 50 + 2 * 112 = 274. At
        // scale 2 that is 56 points.
        QTest::newRow("framed at scale 2") << true << QSize(324, 274) << QPoint(112, 112);
    }
    void renderFinalImage()
    {
        QFETCH(bool, beautify);
        QFETCH(QSize, size);
        QFETCH(QPoint, imageOrigin);
        const Document document{sampleImage(100, 50), {}, 2};
        // Only the switch is set, so the framed row's numbers rest on the default values of
        // BeautifySettings.
        BeautifySettings frame;
        frame.enabled = beautify;
        EffectCache cache;
        const std::optional<QImage> image = Exporter::render(document, frame, cache);
        QVERIFY(image);
        QCOMPARE(image->size(), size);
        QCOMPARE(image->format(), QImage::Format_ARGB32_Premultiplied);
        // The sample carries no colour space, so the sRGB tag must come from render().
        QCOMPARE(image->colorSpace(), QColorSpace(QColorSpace::SRgb));
        // Upright: the image's top rows are the composition's top rows.
        QCOMPARE(image->pixel(imageOrigin + QPoint(10, 10)), qRgb(230, 20, 20));
        QCOMPARE(image->pixel(imageOrigin + QPoint(10, 40)), qRgb(250, 250, 10));
    }

    void renderNothingWithoutPixels()
    {
        EffectCache cache;
        // A default document has no image, and the result is an empty optional, not a blank
        // picture.
        QVERIFY(!Exporter::render(Document{}, BeautifySettings(), cache));
    }

    void pngRoundTrip_data()
    {
        QTest::addColumn<qreal>("pixelScale");
        QTest::addColumn<int>("dotsPerMetre");
        // Dots per metre are 72 * scale / 0.0254, rounded: 2834.6 becomes 2835, and scale 1.5
        // gives 4251.97, hence 4252.
        QTest::newRow("scale 1: 72 dpi") << 1.0 << 2835;
        QTest::newRow("scale 1.5: 108 dpi") << 1.5 << 4252;
        QTest::newRow("scale 2: 144 dpi") << 2.0 << 5669;
        // A scale read from a file claiming 0 dpi must not divide by zero.
        QTest::newRow("scale 0 recorded as 1") << 0.0 << 2835;
    }
    // Scales from outside (a file's resolution, a caller's own) are recorded within range.
    void resolutionOfAnyScale_data()
    {
        QTest::addColumn<qreal>("pixelScale");
        QTest::addColumn<int>("dotsPerMetre");
        QTest::newRow("scale 3") << 3.0 << 8504;
        QTest::newRow("negative") << -2.0 << 2835;
        // NaN compares false with everything, so a range check built on comparisons alone can let
        // it through; it must end up as scale 1.
        QTest::newRow("not a number") << qQNaN() << 2835;
        // The ceiling is 16 times 72 dpi: 1152 / 0.0254 = 45354.3. Infinity must meet the same
        // limit before it is turned into an integer.
        QTest::newRow("huge: 1152 dpi") << 1e300 << 45354;
        QTest::newRow("infinite: 1152 dpi") << qInf() << 45354;
    }
    void resolutionOfAnyScale()
    {
        QFETCH(qreal, pixelScale);
        QFETCH(int, dotsPerMetre);
        const QImage tagged = Exporter::withResolution(sampleImage(4, 4), pixelScale);
        QCOMPARE(tagged.dotsPerMeterX(), dotsPerMetre);
        QCOMPARE(tagged.dotsPerMeterY(), dotsPerMetre);
    }

    void pngRoundTrip()
    {
        QFETCH(qreal, pixelScale);
        QFETCH(int, dotsPerMetre);
        const QImage image = sampleImage(200, 100);
        const std::optional<QByteArray> png = Exporter::pngData(image, pixelScale);
        QVERIFY(png);
        const QImage decoded = QImage::fromData(*png, "png");
        QCOMPARE(decoded.size(), QSize(200, 100));
        QCOMPARE(decoded.colorSpace(), QColorSpace(QColorSpace::SRgb));
        QCOMPARE(pixelsOf(decoded), pixelsOf(image));
        QCOMPARE(decoded.dotsPerMeterX(), dotsPerMetre);
        QCOMPARE(decoded.dotsPerMeterY(), dotsPerMetre);
        // The size in points is the pixel size over the scale, within the rounding of dots per metre.
        const qreal points = 200 / (decoded.dotsPerMeterX() * 0.0254 / 72.0);
        // The maximum mirrors the rule that scale 0 counts as 1. For scale 2, 5669 dots per metre
        // give 200 / 1.9999 = 100.005 points, well inside the tolerance.
        QVERIFY(qAbs(points - 200 / std::max(pixelScale, 1.0)) < 0.1);
    }

    void colourSpaceKept_data()
    {
        QTest::addColumn<QColorSpace>("space");
        QTest::newRow("none is sRGB") << QColorSpace();
        QTest::newRow("sRGB") << QColorSpace(QColorSpace::SRgb);
        QTest::newRow("Display P3") << QColorSpace(QColorSpace::DisplayP3);
    }
    void colourSpaceKept()
    {
        QFETCH(QColorSpace, space);
        QImage image = sampleImage(16, 8);
        // Setting a colour space only tags the image, so this shows whether the tag survives the
        // PNG and whether an untagged image comes back as sRGB.
        image.setColorSpace(space);
        const QImage decoded = QImage::fromData(*Exporter::pngData(image, 1.0), "png");
        QCOMPARE(decoded.colorSpace(), space.isValid() ? space : QColorSpace(QColorSpace::SRgb));
    }

    void writeReplacesAtomically()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("shot.png");
        QVERIFY(writeFile(path, "old contents"));

        QString error;
        QVERIFY2(Exporter::write(sampleImage(40, 20), 2.0, path, &error), qPrintable(error));
        // The old file is replaced under its own name, and no temporary sibling may remain beside
        // it.
        QCOMPARE(entries(dir.path()), QStringList{"shot.png"});
        QImageReader reader(path);
        QCOMPARE(reader.read().size(), QSize(40, 20));
    }

    void writeFailures()
    {
        QTemporaryDir dir;
        QString error;
        // A null image fails at encoding, before the disk matters, and gets its own message; the
        // next case fails in the file system and must overwrite that message.
        QVERIFY(!Exporter::write(QImage(), 1.0, dir.filePath("empty.png"), &error));
        QCOMPARE(error, QStringLiteral("No se pudo codificar el PNG."));

        QVERIFY(!Exporter::write(sampleImage(4, 4), 1.0, dir.filePath("missing/x.png"), &error));
        QCOMPARE(error, QStringLiteral("no existe el archivo o la carpeta"));
        // Neither failure may leave a file, nor may the missing folder have been created.
        QVERIFY(entries(dir.path()).isEmpty());
    }

    void writeIntoReadOnlyFolderLeavesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("shot.png");
        QVERIFY(writeFile(path, "old contents"));

        // Declared after dir, so it is destroyed first, before QTemporaryDir deletes the folder
        // and its contents.
        ReadOnlyFolder readOnly(dir.path());
        // Permission bits do not stop every user, root for one; there the write would succeed and
        // the test would prove nothing.
        if (!readOnly.locked())
            QSKIP("cannot make a folder read-only here");
        QString error;
        QVERIFY(!Exporter::write(sampleImage(40, 20), 1.0, path, &error));
        QCOMPARE(error, QStringLiteral("no tienes permiso"));
        // The failed write must leave the earlier file as the only entry, with its bytes
        // untouched.
        QCOMPARE(entries(dir.path()), QStringList{"shot.png"});
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old contents"));
    }

    void defaultFileName_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<QString>("expected");
        // Both are one visible character made of two code points. The flag takes 8 bytes in UTF-8
        // and the accented letter 3, which separates counting characters from counting bytes or
        // code units.
        const QString flag = QStringLiteral("\U0001F1EA\U0001F1F8");
        const QString accent = QStringLiteral("e\u0301");

        QTest::newRow("no title") << kMorning << std::optional<QString>()
                                  << "Vantrope 2024-03-05 a las 09.07.02.png";
        QTest::newRow("evening stamp") << kEvening << std::optional<QString>()
                                       << "Vantrope 2025-12-31 a las 21.05.09.png";
        QTest::newRow("empty") << kMorning << std::optional<QString>("")
                               << "Vantrope 2024-03-05 a las 09.07.02.png";
        QTest::newRow("only spaces") << kMorning << std::optional<QString>("  \t\n  ")
                                     << "Vantrope 2024-03-05 a las 09.07.02.png";
        // A title that is only the leading word, in whatever case, adds nothing, so the name does
        // not say it twice.
        QTest::newRow("only the word") << kMorning << std::optional<QString>(" vAnTrOpE ")
                                       << "Vantrope 2024-03-05 a las 09.07.02.png";
        QTest::newRow("slash and colon")
            << kMorning << std::optional<QString>("Terminal: ~/src/app")
            << "Vantrope Terminal- ~-src-app 2024-03-05 a las 09.07.02.png";
        QTest::newRow("leading word") << kMorning << std::optional<QString>("\nVANTROPE \t Editor")
                                      << "Vantrope Editor 2024-03-05 a las 09.07.02.png";
        // The leading word is removed first, leaving ": a/b"; then colon and slash become hyphens,
        // giving "- a-b".
        QTest::newRow("leading word and colon")
            << kMorning << std::optional<QString>("Vantrope: a/b")
            << "Vantrope - a-b 2024-03-05 a las 09.07.02.png";
        // The word is removed even without a boundary after it, so only the "s" is left.
        QTest::newRow("word glued on") << kMorning << std::optional<QString>("Vantropes")
                                       << "Vantrope s 2024-03-05 a las 09.07.02.png";
        QTest::newRow("dots and backslashes")
            << kMorning << std::optional<QString>("v1.2\\notas.png")
            << "Vantrope v1.2\\notas.png 2024-03-05 a las 09.07.02.png";
        QTest::newRow("100 characters keep 60")
            << kMorning << std::optional<QString>(QString(100, u'a'))
            << "Vantrope " + QString(60, u'a') + " 2024-03-05 a las 09.07.02.png";
        // 70 accented letters are cut to 60 whole characters, that is 120 code units, without
        // parting a letter from its accent.
        QTest::newRow("combining accents count once")
            << kMorning << std::optional<QString>(accent.repeated(70))
            << "Vantrope " + accent.repeated(60) + " 2024-03-05 a las 09.07.02.png";
        QTest::newRow("three-byte characters fit")
            << kMorning << std::optional<QString>(QStringLiteral("漢").repeated(80))
            << "Vantrope " + QStringLiteral("漢").repeated(60) + " 2024-03-05 a las 09.07.02.png";
        // 25 flags of 8 bytes are all that fit in 255 bytes with the stamp and a number.
        QTest::newRow("flags cut to the byte limit")
            << kMorning << std::optional<QString>(flag.repeated(60))
            << "Vantrope " + flag.repeated(25) + " 2024-03-05 a las 09.07.02.png";
        // The double space is the one from NUL next to the one already there, so inner runs are
        // kept. The DEL at the end becomes a space too and is trimmed.
        QTest::newRow("line breaks and NUL become spaces")
            << kMorning << std::optional<QString>(QStringLiteral("Línea 1\nLínea\u0000 2\u007f"))
            << "Vantrope Línea 1 Línea  2 2024-03-05 a las 09.07.02.png";
    }
    // The byte limit leaves room for a number. Prefix and stamp with extension take 9 + 30 bytes
    // and " (999999)" another 9, so 25 flags give 200 + 48 = 248 bytes, while 26 would give 256,
    // one too many.
    void defaultFileName()
    {
        QFETCH(QDateTime, now);
        QFETCH(std::optional<QString>, title);
        QFETCH(QString, expected);
        // Captured by value, because the clock stays installed until cleanup(), after this
        // function's locals are gone.
        Exporter::setClock([now] { return now; });
        const QString name = Exporter::defaultFileName(title);
        QCOMPARE(name, expected);
        // Even numbered by the largest quick-save count, a name fits a Linux file name.
        QVERIFY(QString(name).replace(".png", " (999999).png").toUtf8().size() <= 255);
    }

    void pngHeavyTitleFitsWhenNumbered()
    {
        Exporter::setClock([] { return kMorning; });
        // Numbering lengthens each ".png", not just the extension. Cut to 60 characters the title
        // holds 15 of them, so the name grows from 99 bytes by 16 * 9 to 243.
        const QString name = Exporter::defaultFileName(QStringLiteral(".png").repeated(60));
        QVERIFY(name.startsWith("Vantrope .png"));
        QVERIFY(QString(name).replace(".png", " (999999).png").toUtf8().size() <= 255);
    }

    void quickSaveNumbersNamesOfOneSecond_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("title") << "Notas"
                               << QStringList{"Vantrope Notas 2024-03-05 a las 09.07.02.png",
                                              "Vantrope Notas 2024-03-05 a las 09.07.02 (2).png",
                                              "Vantrope Notas 2024-03-05 a las 09.07.02 (3).png"};
        // The number goes in front of every ".png", so one inside the title is numbered along with
        // the extension.
        QTest::newRow(".png in the title") << "shot.png"
                               << QStringList{"Vantrope shot.png 2024-03-05 a las 09.07.02.png",
                                              "Vantrope shot (2).png 2024-03-05 a las 09.07.02 (2).png",
                                              "Vantrope shot (3).png 2024-03-05 a las 09.07.02 (3).png"};
    }
    void quickSaveNumbersNamesOfOneSecond()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        // Neither level exists yet, so the first save has to create both.
        const QString folder = dir.filePath("Imágenes/Capturas");
        // With the time fixed, all three saves want the same name; the order of the list is the
        // order in which the numbers are handed out.
        Exporter::setClock([] { return kMorning; });
        for (const QString& name : names) {
            QString error;
            const std::optional<QString> path = Exporter::quickSave(folder, sampleImage(8, 8), 2, title, &error);
            QVERIFY2(path, qPrintable(error));
            QCOMPARE(*path, folder + '/' + name);
        }
        // As many files as saves means that none overwrote another and nothing extra was left.
        QCOMPARE(entries(folder).size(), names.size());
    }

    void quickSaveIntoUnusableFolder()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("archivo"), "x"));
        QString error;
        // A plain file stands where a folder is needed, which must be told apart from a folder
        // that does not exist.
        QVERIFY(!Exporter::quickSave(dir.filePath("archivo/Capturas"), sampleImage(8, 8), 1, "Notas", &error));
        QCOMPARE(error, QStringLiteral("una parte de la ruta no es una carpeta"));
        QCOMPARE(entries(dir.path()), QStringList{"archivo"});
    }

    void quickSaveFallsBackFromRelativeFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << "";
        QTest::newRow("relative") << "Capturas";
    }
    void quickSaveFallsBackFromRelativeFolder()
    {
        QFETCH(QString, folder);
        QTemporaryDir workingDir;
        const QString previous = QDir::currentPath();
        // An empty working folder makes a wrongly resolved relative path visible: the capture
        // would turn up there.
        QDir::setCurrent(workingDir.path());
        // A failed check returns early, so the guard does the restoring. Declared after
        // workingDir, it runs before that folder is deleted.
        const auto restore = qScopeGuard([previous] { QDir::setCurrent(previous); });
        const std::optional<QString> path = Exporter::quickSave(folder, sampleImage(8, 8), 1, "Notas");
        QVERIFY(path);
        QCOMPARE(QFileInfo(*path).absolutePath(), Settings::defaultFolder());
        QVERIFY(entries(workingDir.path()).isEmpty());
        // Both rows save the same title into the same default folder, so each clears its file away
        // for the next.
        QVERIFY(QFile::remove(*path));
    }

    void temporaryFileInRuntimeFolder()
    {
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        Exporter::setClock([] { return kMorning; }); // both calls in the same second, so one name
        const std::optional<QString> path = Exporter::temporaryFile(sampleImage(8, 8), 1.0, "Notas");
        QVERIFY(path);
        const QFileInfo folder(runtime.filePath("Vantrope"));
        QCOMPARE(QFileInfo(*path).absolutePath(), folder.absoluteFilePath());
        // Qt keeps permissions as hex digits for owner, user, group and other. The mask leaves out
        // the user digit, and 0x7000 means full access for the owner and none for group or others,
        // mode 0700.
        QCOMPARE(int(folder.permissions() & 0x7077), 0x7000);
        // A second one of the same name replaces the first.
        QCOMPARE(Exporter::temporaryFile(sampleImage(8, 8), 1.0, "Notas"), path);
        QCOMPARE(entries(folder.absoluteFilePath()).size(), 1);
    }

    void temporaryFileWithoutRuntimeFolder()
    {
        QTemporaryDir temp;
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        // The environment belongs to the whole process, and the guard also runs when a check fails
        // and returns early.
        const auto restore = qScopeGuard([runtime] {
            qputenv("XDG_RUNTIME_DIR", runtime);
            qunsetenv("TMPDIR");
        });
        qunsetenv("XDG_RUNTIME_DIR");
        // On Unix, Qt takes its temporary folder from TMPDIR, so the fallback lands in this test's
        // own folder.
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        // The user id in the name keeps users of one shared temporary folder apart.
        const QString folder = temp.filePath(QStringLiteral("Vantrope-%1").arg(getuid()));

        // Someone else's folder in the shared temporary folder is never written into.
        QVERIFY(QDir().mkdir(temp.filePath("elsewhere")));
        // The expected path is now a link to a real, writable folder, so following it would
        // succeed; the call must refuse instead.
        QVERIFY(QFile::link(temp.filePath("elsewhere"), folder));
        QVERIFY(!Exporter::temporaryFile(sampleImage(8, 8), 1.0, {}));
        QVERIFY(entries(temp.filePath("elsewhere")).isEmpty());
        // Removes the link, not its target, so that a real folder can be made under the same name.
        QVERIFY(QFile::remove(folder));

        // Our own folder left open to others is closed again before use.
        QVERIFY(QDir().mkdir(folder));
        // Set explicitly, because the process umask would normally hold back some of these bits
        // when the folder is created.
        QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7777)));
        const std::optional<QString> path = Exporter::temporaryFile(sampleImage(8, 8), 1.0, {});
        QVERIFY(path);
        QCOMPARE(QFileInfo(*path).absolutePath(), folder);
        QCOMPARE(int(QFileInfo(folder).permissions() & 0x7077), 0x7000);
    }
};

// Images are rendered and encoded without a window system, so the core application is enough and
// no display is needed.
QTEST_GUILESS_MAIN(ExporterTest)
#include "ExporterTest.moc"
