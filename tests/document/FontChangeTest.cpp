#include "document/Draw.h"

#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>

// The annotation faces follow fonts added and removed while the program runs. The test starts
// from a font setup with no fonts at all, so each face shows up only once added.
class FontChangeTest : public QObject {
    Q_OBJECT

private slots:
    void facesFollowAddedAndRemovedFonts();
};

void FontChangeTest::facesFollowAddedAndRemovedFonts()
{
    QVERIFY(Draw::roundedFont(20, QFont::Bold).family() != "Quicksand");
    QVERIFY(Draw::handwrittenFont(20).family() != "Comic Neue");

    QVERIFY(QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf") >= 0);
    QCOMPARE(Draw::roundedFont(20, QFont::Bold).family(), "Quicksand");
    // Without a handwritten face the rounded one stands in.
    QCOMPARE(Draw::handwrittenFont(20).family(), "Quicksand");

    QVERIFY(QFontDatabase::addApplicationFont("/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf") >= 0);
    QCOMPARE(Draw::handwrittenFont(20).family(), "Comic Neue");

    QVERIFY(QFontDatabase::removeAllApplicationFonts());
    QVERIFY(Draw::roundedFont(20, QFont::Bold).family() != "Quicksand");
    QVERIFY(Draw::handwrittenFont(20).family() != "Comic Neue");
}

int main(int argc, char **argv)
{
    // Fontconfig reads its setup when the application starts: an empty one lists no fonts.
    QTemporaryDir setup;
    const QString config = setup.filePath("fonts.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<fontconfig></fontconfig>\n") < 0)
        return 1;
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
    QGuiApplication app(argc, argv);
    FontChangeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FontChangeTest.moc"
