#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

// The look of a text block: its font, its colour and the spacing of its lines.
struct TextAttributes {
    QFont font;
    QColor foreground;
    // Each line takes this multiple of the font's line height.
    qreal lineHeightMultiple = 1;
};

// The one text layout of annotation text. The renderer draws what it lays out, the geometry
// measures it and the inline editor places its caret in it, so all three agree to the pixel.
namespace TextLayout {

// Lays `text` out in `layout` with the attributes' font, in lines that wrap at limit.width()
// (at word boundaries, or anywhere inside a word too long for a line); a line or paragraph break
// ("\n", "\r", "\r\n", U+0085, U+2028, U+2029) starts a new line.
// Lines stack from y = 0 at lineHeightMultiple times the font's line height with the extra
// space above the glyphs, and no line starts below limit.height(). Returns the size of the
// block, unrounded: the widest line by the height of all lines.
QSizeF layOut(QTextLayout &layout, const QString &text, const TextAttributes &attributes, QSizeF limit);

} // namespace TextLayout
