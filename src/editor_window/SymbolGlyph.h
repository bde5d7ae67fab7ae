#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// One symbol image drawn in one colour at a time, the way the controls show their glyphs. The
// tinted image is kept until the colour, size or pixel ratio asked for changes, since themes
// load and tint slowly compared with a redraw.
class SymbolGlyph {
public:
    explicit SymbolGlyph(QString symbol = {});

    const QString &symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);

    // Draws the symbol `side` logical pixels square, centred in `rect`; nothing when no theme
    // has it.
    void paint(QPainter &painter, const QRectF &rect, qreal side, const QColor &color);

private:
    QString m_symbol;
    QImage m_image;
    // What m_image was made for; a symbol no theme has is not looked up again.
    QColor m_color;
    qreal m_side = 0;
    qreal m_ratio = 0;
};
