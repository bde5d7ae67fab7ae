#include "document/Color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Spaces, tabs and the other space separators, but not line breaks: QString::trimmed() would
// also take "\n" and "\r".
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedBlanks(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// A colour component 0...1 as a byte, halves away from zero.
int byteOf(qreal component)
{
    return std::clamp(int(std::lround(component * 255)), 0, 255);
}

// The components to read: extended-range colours keep theirs, any other colour model goes to sRGB.
QColor inRgb(const QColor &color)
{
    return color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
}

// The sRGB components in double precision. Qt's redF() is a float, whose rounding moves
// colours across the luminance thresholds.
std::array<double, 3> componentsOf(const QColor &color)
{
    const QColor rgb = inRgb(color);
    if (rgb.spec() == QColor::ExtendedRgb)
        return {rgb.redF(), rgb.greenF(), rgb.blueF()};
    const QRgba64 c = rgb.rgba64();
    return {c.red() / 65535.0, c.green() / 65535.0, c.blue() / 65535.0};
}

} // namespace

std::optional<QColor> colorFromHex(QStringView hex)
{
    QStringView digits = trimmedBlanks(hex);
    if (digits.startsWith(u'#'))
        digits = digits.sliced(1);
    if (digits.size() != 6)
        return std::nullopt;
    quint32 value = 0;
    for (QChar c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | quint32(digit);
    }
    return QColor::fromRgb(int(value >> 16 & 255), int(value >> 8 & 255), int(value & 255));
}

QString hexString(const QColor &color)
{
    const auto [r, g, b] = componentsOf(color);
    return QString::asprintf("#%02X%02X%02X", byteOf(r), byteOf(g), byteOf(b));
}

qreal luminance(const QColor &color)
{
    const auto [r, g, b] = componentsOf(color);
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

QColor contrasting(const QColor &color)
{
    if (luminance(color) > 0.74)
        return QColor::fromRgb(0x1F, 0x23, 0x28);
    return QColor(Qt::white);
}
