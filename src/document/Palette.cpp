/*
 * Turns hex texts into the fixed colours, swatches and gradients that the rest of the program
 * reads. Each accessor builds its value in a function-local static on the first call, which C++
 * runs once even when several threads arrive together. Later calls return a reference to that same
 * object without parsing again.
 */
#include "document/Palette.h"

#include "document/Color.h"

#include <initializer_list>

namespace {

// The constants below are fixed texts, so a failed parse is a typo caught by the tests.
QColor hex(const char *text)
{
    // A text that does not parse gives an invalid QColor, not an error, and the swatch or gradient
    // carries it along.
    return colorFromHex(QString::fromLatin1(text)).value_or(QColor());
}

Palette::Swatch swatch(const char *id, const char *name)
{
    // The id is also the text parsed for the colour, so the two cannot disagree. Names are read as
    // UTF-8 for letters such as the ó in Limón.
    return {QString::fromLatin1(id), QString::fromUtf8(name), hex(id)};
}

Palette::Gradient gradient(qint64 id, const char *name, std::initializer_list<const char *> stops)
{
    Palette::Gradient g{id, QString::fromUtf8(name), {}};
    for (const char *stop : stops)
        g.colors.append(hex(stop));
    return g;
}

} // namespace

namespace Palette {

const QColor &brand()
{
    static const QColor color = hex("#6E56F8");
    return color;
}

const QColor &brandLight()
{
    static const QColor color = hex("#B9ACFF");
    return color;
}

const QColor &chalkWhite()
{
    static const QColor color = hex("#F4F1E8");
    return color;
}

const QColor &chalkYellow()
{
    static const QColor color = hex("#F5D76E");
    return color;
}

const QColor &boardWood()
{
    static const QColor color = hex("#C9A27A");
    return color;
}

const QList<Swatch> &annotation()
{
    static const QList<Swatch> swatches = {
        swatch("#FF0000", "Rojo"),  swatch("#FF9F1C", "Mandarina"), swatch("#FFD23F", "Limón"),
        swatch("#2BD67B", "Menta"), swatch("#3A86FF", "Cielo"),     swatch("#8E6CFF", "Lavanda"),
        swatch("#1F2328", "Grafito"), swatch("#FFFFFF", "Nieve"),
    };
    return swatches;
}

const QList<Gradient> &gradients()
{
    // Renderer::draw picks an entry by position, not by id, so each id must equal its index;
    // inserting one midway would shift every later background.
    static const QList<Gradient> list = {
        gradient(0, "Pizarrón", {"#16352D", "#24503F", "#3C7A5E"}),
        gradient(1, "Océano", {"#1E3C72", "#2A7DE1", "#6DD5FA"}),
        gradient(2, "Menta", {"#0BA360", "#3CBA92", "#9BE3C3"}),
        gradient(3, "Atardecer", {"#FF7E5F", "#FEB47B"}),
        gradient(4, "Durazno", {"#FBD3E9", "#FFE5C2"}),
        gradient(5, "Lavanda", {"#C9D6FF", "#E2C9FF"}),
        gradient(6, "Bosque", {"#134E5E", "#3E8E6E", "#71B280"}),
        gradient(7, "Medianoche", {"#0F1020", "#2B2D52", "#4B3F72"}),
        gradient(8, "Grafito", {"#2C2F36", "#4A4F59"}),
        gradient(9, "Papel", {"#F4F1EA", "#E9E4D8"}),
    };
    return list;
}

} // namespace Palette
