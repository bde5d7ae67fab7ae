/*
 * Keeps the raw values and Spanish titles of the arrow styles in one table, indexed by enumeration
 * value, so a new style needs its row at the same position.
 */
#include "document/ArrowStyle.h"

namespace {

struct ArrowStyleInfo {
    const char *raw;
    const char *title;
};

// Indexed by the enumeration's value.
constexpr ArrowStyleInfo styles[] = {
    {"sketch", "A mano"}, {"outline", "Contorno"}, {"filled", "Rellena"},
    {"line", "Línea"},    {"double", "Doble punta"},
};

} // namespace

template <>
QList<ArrowStyle> allCases<ArrowStyle>()
{
    return casesUpTo<ArrowStyle>(int(std::size(styles)));
}

QString rawValue(ArrowStyle style)
{
    return QString::fromLatin1(styles[static_cast<int>(style)].raw);
}

QString id(ArrowStyle style)
{
    return rawValue(style);
}

QString title(ArrowStyle style)
{
    // Titles hold accented letters, hence UTF-8 here.
    return QString::fromUtf8(styles[static_cast<int>(style)].title);
}
