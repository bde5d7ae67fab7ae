/*
 * Registers three font files with the running application and warns about each one that fails,
 * carrying on after a failure so that a single run names them all.
 */
#include "TestFonts.h"

#include <QFontDatabase>
#include <QString>

bool loadTestFonts()
{
    bool all = true;
    for (const char *path : {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
                             "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf",
                             "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(path)) < 0) {
            qWarning("Test font missing: %s", path);
            all = false;
        }
    }
    return all;
}
