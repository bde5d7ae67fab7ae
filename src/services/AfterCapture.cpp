/*
 * Looks up an enumeration value's raw text and title in one table, whose length also decides how
 * many cases are listed.
 */
#include "services/AfterCapture.h"

#include <iterator>

namespace {

struct AfterCaptureInfo {
    const char *raw;
    const char *title;
};

// Indexed by the enumeration's value.
constexpr AfterCaptureInfo cases[] = {
    {"editor", "Abrir el editor directamente"},
    {"thumbnail", "Mostrar miniatura flotante"},
    {"copyOnly", "Solo copiar (y guardar si está activado)"},
};

} // namespace

template <>
QList<AfterCapture> allCases<AfterCapture>()
{
    return casesUpTo<AfterCapture>(int(std::size(cases)));
}

QString rawValue(AfterCapture value)
{
    // No bounds check: every enumerator needs its row, in the same order.
    return QString::fromLatin1(cases[static_cast<int>(value)].raw);
}

QString id(AfterCapture value)
{
    return rawValue(value);
}

QString title(AfterCapture value)
{
    // UTF-8, as a title may hold accents ("está").
    return QString::fromUtf8(cases[static_cast<int>(value)].title);
}
