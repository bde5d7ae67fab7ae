/*
 * Measures and paints the veil, the selection frame, the size label and the hint bar, keeping
 * nothing between calls. A mode's hint rows become styled runs, the runs are measured together,
 * and the bar's rectangle is built around their size. Drawing and the functions that only report a
 * rectangle go through the same font and layout helpers, so an area computed for a repaint matches
 * what is painted. That holds only while both use the same paint device, since fonts and metrics
 * are made for it.
 */
#include "capture/OverlayPainter.h"

#include "document/Draw.h"
#include "document/Palette.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>

namespace {

QColor white(qreal alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QColor brand(qreal alpha)
{
    QColor color = Palette::brand();
    color.setAlphaF(float(alpha));
    return color;
}

// One run of the hint bar's text: its string and its style.
struct Run {
    QString text;
    QFont font;
    QColor color;
};

QList<Run> hintRuns(OverlayMode mode, const QPaintDevice *device)
{
    const QFont textFont = OverlayPainter::font(QFontDatabase::GeneralFont, 12.5, QFont::Medium, device);
    const QFont keyFont = OverlayPainter::font(QFontDatabase::GeneralFont, 11.5, QFont::Bold, device);
    QList<Run> runs;
    const QList<OverlayPainter::HintRow> rows = OverlayPainter::hintRows(mode);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The gaps are runs of their own, so the measured width already includes them and drawing
        // needs no extra spacing.
        if (i > 0)
            runs.append({QStringLiteral("     "), textFont, Qt::white});
        if (!rows[i].key.isEmpty())
            runs.append({rows[i].key + QStringLiteral("  "), keyFont, Palette::brandLight()});
        runs.append({rows[i].text, textFont, Qt::white});
    }
    return runs;
}

// The hint bar's runs with the size of all of them together and their common baseline.
struct HintText {
    QList<Run> runs;
    QSizeF size;
    qreal ascent = 0;
};

HintText hintText(OverlayMode mode, const QPaintDevice *device)
{
    HintText text{hintRuns(mode, device), {}, 0};
    for (const Run &run : std::as_const(text.runs)) {
        const QFontMetricsF metrics(run.font, device);
        // Widths add up, while height and ascent take the largest run: the 11.5 key font and the
        // 12.5 text font then share one baseline.
        text.size.rwidth() += metrics.horizontalAdvance(run.text);
        text.size.rheight() = std::max(text.size.height(), metrics.height());
        text.ascent = std::max(text.ascent, metrics.ascent());
    }
    return text;
}

QRectF barRect(const QRectF &bounds, const QSizeF &text)
{
    // Padding is 18 at each side and 8 above and below; drawHintBar starts its text at the same
    // offsets, so change them together. In bounds 1000 wide, a text of 300 × 16 gives x 332, width
    // 336 and height 32.
    return {bounds.center().x() - text.width() / 2 - 18, 34, text.width() + 36, text.height() + 16};
}

QFont labelFont(const QPaintDevice *device)
{
    return OverlayPainter::font(QFontDatabase::GeneralFont, 12, QFont::DemiBold, device);
}

}

namespace OverlayPainter {

QList<HintRow> hintRows(OverlayMode mode)
{
    const QString esc = QStringLiteral("Esc");
    const QString quit = QStringLiteral("salir");
    switch (mode) {
    case OverlayMode::area:
        return {{{}, QStringLiteral("Arrastra para seleccionar")},
                {QStringLiteral("Espacio"), QStringLiteral("ventana")},
                {QStringLiteral("↩"), QStringLiteral("pantalla")},
                {esc, quit}};
    case OverlayMode::window:
        return {{{}, QStringLiteral("Haz clic en una ventana")}, {QStringLiteral("Espacio"), QStringLiteral("área")}, {esc, quit}};
    case OverlayMode::text:
        return {{{}, QStringLiteral("Selecciona el texto que quieres copiar")}, {esc, quit}};
    case OverlayMode::color:
        return {{{}, QStringLiteral("Haz clic para copiar el color")}, {esc, quit}};
    }
    return {};
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

QString windowLabel(const QString &title, const QSize &size)
{
    return title.isEmpty() ? sizeText(size) : title + QStringLiteral("   ") + sizeText(size);
}

QFont font(QFontDatabase::SystemFont kind, qreal size, QFont::Weight weight, const QPaintDevice *device)
{
    return Draw::systemFont(size, weight, device, kind);
}

void drawVeil(QPainter &ctx, const QRectF &bounds, const std::optional<QRectF> &sel)
{
    QPainterPath path;
    // A point inside both rectangles is counted twice and stays unfilled, which cuts the selection
    // out of the veil. With a winding fill it would be darkened too.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(bounds);
    if (sel)
        path.addRect(*sel);
    ctx.save();
    ctx.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.38f));
    ctx.restore();
}

void drawFrame(QPainter &ctx, const QRectF &sel, bool cornerDots)
{
    ctx.save();
    ctx.setRenderHint(QPainter::Antialiasing);
    ctx.setBrush(Qt::NoBrush);
    ctx.setPen(QPen(white(0.9), 1));
    // Half a pixel outwards, the 1 wide line covers just the pixel around the selection and none
    // of its content.
    ctx.drawRect(sel.adjusted(-0.5, -0.5, 0.5, 0.5));
    ctx.setPen(QPen(brand(0.9), 2));
    // Two out and 2 wide, this line covers 1 to 3 outside the selection and so touches the white
    // one. OverlayView::pointerArea must allow for this reach and for the dots'.
    ctx.drawRect(sel.adjusted(-2, -2, 2, 2));
    if (cornerDots) {
        ctx.setPen(QPen(Palette::brand(), 1.5));
        ctx.setBrush(Qt::white);
        for (const QPointF &corner : {sel.topLeft(), sel.topRight(), sel.bottomLeft(), sel.bottomRight()})
            ctx.drawEllipse(corner, 4, 4);
    }
    ctx.restore();
}

QRectF sizeLabelRect(const QRectF &sel, const QRectF &bounds, const QSizeF &textSize)
{
    // The label is the text height plus 8, so the 10 in the test leaves at least 2 free below it.
    // With text 15 high, a selection ending at 1050 and a display ending at 1080, y is 1058 and
    // 1083 is too far: the label moves to 1019 and ends at 1042, 8 above the selection's bottom.
    qreal y = sel.bottom() + 8;
    if (bounds.bottom() < y + textSize.height() + 10)
        y = sel.bottom() - textSize.height() - 16;
    // The label is 16 wider than its text, so 22 leaves 6 at the right. The right limit is applied
    // last and wins when both cannot be met.
    const qreal x = std::min(std::max(sel.left(), qreal(6)), bounds.right() - textSize.width() - 22);
    return {x, y, textSize.width() + 16, textSize.height() + 8};
}

QRectF sizeLabelRect(const QRectF &sel, const QRectF &bounds, const QString &label, const QPaintDevice *device)
{
    const QFontMetricsF metrics(labelFont(device), device);
    return sizeLabelRect(sel, bounds, QSizeF(metrics.horizontalAdvance(label), metrics.height()));
}

void drawSizeLabel(QPainter &ctx, const QRectF &sel, const QRectF &bounds, const QString &label)
{
    const QFont font = labelFont(ctx.device());
    const QRectF pill = sizeLabelRect(sel, bounds, label, ctx.device());
    Draw::pill(pill, QColor::fromRgbF(0, 0, 0, 0.72f), ctx);
    ctx.save();
    ctx.setFont(font);
    ctx.setPen(Qt::white);
    // 8 and 4 are half of the padding in sizeLabelRect; the ascent is added because drawText takes
    // the baseline, not the top.
    ctx.drawText(QPointF(pill.left() + 8, pill.top() + 4 + QFontMetricsF(font, ctx.device()).ascent()), label);
    ctx.restore();
}

QRectF hintBarRect(const QRectF &bounds, OverlayMode mode, const QPaintDevice *device)
{
    return barRect(bounds, hintText(mode, device).size);
}

void loadFonts()
{
    // Wide enough for the longest bar, so that every glyph is drawn; opaque like a panel.
    QImage scratch(900, 120, QImage::Format_RGB32);
    QPainter ctx(&scratch);
    const QRectF bounds = scratch.rect();
    // A new mode has to be added to this list, or the glyphs of its hints are not prepared here.
    for (const OverlayMode mode : {OverlayMode::area, OverlayMode::window, OverlayMode::text, OverlayMode::color})
        drawHintBar(ctx, bounds, mode);
    // This number and the 0 bring in all ten digits as well as the × sign.
    drawSizeLabel(ctx, QRectF(10, 10, 200, 20), bounds, sizeText(QSize(123456789, 0)));
}

void drawHintBar(QPainter &ctx, const QRectF &bounds, OverlayMode mode)
{
    const HintText text = hintText(mode, ctx.device());
    const QRectF bar = barRect(bounds, text.size);
    Draw::pill(bar, QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.78f), ctx);

    ctx.save();
    ctx.setRenderHint(QPainter::Antialiasing);
    // The outline is drawn half a pixel inside the pill so that its 1 wide line stays within it.
    // The radius shrinks by the same half: a bar 32 high gets an outline 31 high with radius 15.5,
    // still fully round at the ends.
    const qreal radius = bar.height() / 2 - 0.5;
    ctx.setPen(QPen(white(0.14), 1));
    ctx.setBrush(Qt::NoBrush);
    ctx.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    ctx.restore();

    ctx.save();
    qreal x = bar.left() + 18;
    const qreal baseline = bar.top() + 8 + text.ascent;
    for (const Run &run : text.runs) {
        ctx.setFont(run.font);
        ctx.setPen(run.color);
        ctx.drawText(QPointF(x, baseline), run.text);
        // The step uses the metrics hintText measured with, so the last run ends 18 before the
        // bar's right edge.
        x += QFontMetricsF(run.font, ctx.device()).horizontalAdvance(run.text);
    }
    ctx.restore();
}

}
