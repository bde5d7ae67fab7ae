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

QList<Run> hintRuns(OverlayMode mode, const QPainter &ctx)
{
    const QFont textFont = OverlayPainter::font(QFontDatabase::GeneralFont, 12.5, QFont::Medium, ctx);
    const QFont keyFont = OverlayPainter::font(QFontDatabase::GeneralFont, 11.5, QFont::Bold, ctx);
    QList<Run> runs;
    const QList<OverlayPainter::HintRow> rows = OverlayPainter::hintRows(mode);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            runs.append({QStringLiteral("     "), textFont, Qt::white});
        if (!rows[i].key.isEmpty())
            runs.append({rows[i].key + QStringLiteral("  "), keyFont, Palette::brandLight()});
        runs.append({rows[i].text, textFont, Qt::white});
    }
    return runs;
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

QFont font(QFontDatabase::SystemFont kind, qreal size, QFont::Weight weight, const QPainter &ctx)
{
    QFont font = QFontDatabase::systemFont(kind);
    // Point sizes are device-relative; this keeps `size` logical pixels, fractions included.
    const int dpi = ctx.device() ? ctx.device()->logicalDpiY() : 96;
    font.setPointSizeF(size * 72.0 / dpi);
    font.setWeight(weight);
    return font;
}

void drawVeil(QPainter &ctx, const QRectF &bounds, const std::optional<QRectF> &sel)
{
    QPainterPath path;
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
    ctx.drawRect(sel.adjusted(-0.5, -0.5, 0.5, 0.5));
    ctx.setPen(QPen(brand(0.9), 2));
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
    qreal y = sel.bottom() + 8;
    if (bounds.bottom() < y + textSize.height() + 10)
        y = sel.bottom() - textSize.height() - 16;
    const qreal x = std::min(std::max(sel.left(), qreal(6)), bounds.right() - textSize.width() - 22);
    return {x, y, textSize.width() + 16, textSize.height() + 8};
}

void drawSizeLabel(QPainter &ctx, const QRectF &sel, const QRectF &bounds, const QString &label)
{
    const QFont labelFont = font(QFontDatabase::GeneralFont, 12, QFont::DemiBold, ctx);
    const QFontMetricsF metrics(labelFont, ctx.device());
    const QRectF pill = sizeLabelRect(sel, bounds, QSizeF(metrics.horizontalAdvance(label), metrics.height()));
    Draw::pill(pill, QColor::fromRgbF(0, 0, 0, 0.72f), ctx);
    ctx.save();
    ctx.setFont(labelFont);
    ctx.setPen(Qt::white);
    ctx.drawText(QPointF(pill.left() + 8, pill.top() + 4 + metrics.ascent()), label);
    ctx.restore();
}

void drawHintBar(QPainter &ctx, const QRectF &bounds, OverlayMode mode)
{
    const QList<Run> runs = hintRuns(mode, ctx);
    qreal tw = 0;
    qreal th = 0;
    qreal ascent = 0;
    for (const Run &run : runs) {
        const QFontMetricsF metrics(run.font, ctx.device());
        tw += metrics.horizontalAdvance(run.text);
        th = std::max(th, metrics.height());
        ascent = std::max(ascent, metrics.ascent());
    }
    const QRectF bar(bounds.center().x() - tw / 2 - 18, 34, tw + 36, th + 16);
    Draw::pill(bar, QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.78f), ctx);

    ctx.save();
    ctx.setRenderHint(QPainter::Antialiasing);
    const QRectF border = bar.adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = bar.height() / 2 - 0.5;
    ctx.setPen(QPen(white(0.14), 1));
    ctx.setBrush(Qt::NoBrush);
    ctx.drawRoundedRect(border, radius, radius);
    ctx.restore();

    ctx.save();
    qreal x = bar.left() + 18;
    const qreal baseline = bar.top() + 8 + ascent;
    for (const Run &run : runs) {
        ctx.setFont(run.font);
        ctx.setPen(run.color);
        ctx.drawText(QPointF(x, baseline), run.text);
        x += QFontMetricsF(run.font, ctx.device()).horizontalAdvance(run.text);
    }
    ctx.restore();
}

}
