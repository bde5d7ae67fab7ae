/*
 * Builds the fixed picture and the annotation lists from literal coordinates in the picture's own
 * pixels. The helpers at the top each make one annotation of a kind and fill the fields its
 * constructor does not take; the public functions call them, adjust the result and append it.
 * Nothing is shared between calls, and colours come from the annotation palette by index, so a
 * change of the palette's order changes the samples.
 */
#include "selftest/SelfTestSamples.h"

#include "document/Color.h"
#include "document/Palette.h"

#include <QColorSpace>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The highest index used here is 6, so the palette needs at least seven entries.
QColor swatch(int index)
{
    return Palette::annotation().at(index).color;
}

// The result is dereferenced without a test, so the text must be a colour that colorFromHex
// accepts.
QColor hex(const char *text)
{
    return *colorFromHex(QString::fromLatin1(text));
}

// Draws with the text's top-left corner at `topLeft`, as the layout of a flipped context
// does; QPainter puts the point on the baseline, hence the ascent.
void drawText(QPainter &painter, const QString &text, int pixelSize, QFont::Weight weight, QColor color,
              QPointF topLeft)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Pixels rather than points, so the text does not depend on the image's dpi.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(topLeft + QPointF(0, QFontMetricsF(font).ascent()), text);
}

// The end stays at (0, 0) here; a caller that needs another one sets it afterwards, as
// calloutSet() does.
Annotation text(QPointF start, QColor color, const QString &content, qreal fontSize)
{
    Annotation annotation(AnnotationKind::text, start, QPointF(0, 0), color, 8);
    annotation.text = content;
    annotation.fontSize = fontSize;
    return annotation;
}

// Start and end are both the centre, so the badge has no extent of its own; its size can only come
// from the font size.
Annotation step(QPointF centre, QColor color, qint64 number, qreal fontSize)
{
    Annotation annotation(AnnotationKind::step, centre, centre, color, 8);
    annotation.number = number;
    annotation.fontSize = fontSize;
    return annotation;
}

Annotation arrow(QPointF start, QPointF end, QColor color, qreal lineWidth, ArrowStyle style)
{
    Annotation annotation(AnnotationKind::arrow, start, end, color, lineWidth);
    annotation.arrowStyle = style;
    return annotation;
}

} // namespace

namespace SelfTest {

QImage sampleImage()
{
    QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
    // A failed allocation ends here, before a painter is opened on a null image.
    if (image.isNull())
        return {};
    // Only tags the still unpainted image as sRGB; no pixel is converted.
    image.setColorSpace(QColorSpace::SRgb);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, 1400, 900), hex("#F7F7FA"));
    painter.fillRect(QRect(0, 0, 1400, 90), hex("#E6E8F0"));
    const char *cards[] = {"#3A86FF", "#2BD67B", "#FF9F1C"};
    // Left edges at x 80, 500 and 920: each card is 360 wide, which leaves gaps of 60.
    for (int i = 0; i < 3; ++i) {
        QPainterPath card;
        card.setFillRule(Qt::WindingFill);
        card.addRoundedRect(QRectF(80 + 420 * i, 420, 360, 300), 24, 24);
        painter.fillPath(card, hex(cards[i]));
    }
    drawText(painter, QStringLiteral("Hola desde Vantrope"), 72, QFont::Bold, hex("#1F2328"), {80, 150});
    drawText(painter, QStringLiteral("Capturas elegantes con anotaciones en español"), 40, QFont::Normal,
             hex("#57606A"), {80, 270});
    return image;
}

QList<Annotation> sampleAnnotations()
{
    QList<Annotation> list;
    list.append(arrow({1150, 120}, {900, 220}, swatch(0), 8, ArrowStyle::filled));
    const ArrowStyle styles[] = {ArrowStyle::outline, ArrowStyle::line, ArrowStyle::double_};
    // Spans x 120 to 420, 540 to 840 and 960 to 1260, at half the height of the 90-pixel top band.
    for (int i = 0; i < 3; ++i)
        list.append(arrow({120.0 + 420 * i, 45}, {420.0 + 420 * i, 45}, swatch(4), 6, styles[i]));
    list.append(Annotation(AnnotationKind::rectangle, {70, 140}, {860, 245}, swatch(0), 8));
    list.append(Annotation(AnnotationKind::ellipse, {880, 400}, {1300, 740}, swatch(4), 8));
    list.append(Annotation(AnnotationKind::line, {80, 780}, {700, 780}, swatch(4), 6));

    // Freehand kinds carry their shape in points, so start and end are left at zero.
    Annotation pen(AnnotationKind::pen, {0, 0}, {0, 0}, swatch(0), 6);
    for (int i = 0; i < 40; ++i)
        pen.points.append(QPointF(520 + 6 * i, 560 + 40 * std::sin(i / 4.0)));
    list.append(pen);

    Annotation highlighter(AnnotationKind::highlighter, {0, 0}, {0, 0}, swatch(2), 8);
    highlighter.points = {{80, 300}, {900, 300}};
    list.append(highlighter);

    // Lies across the second line of text, whose top is at y 270.
    Annotation pixelate(AnnotationKind::blur, {640, 262}, {1090, 330}, swatch(0), 8);
    pixelate.blurStyle = BlurStyle::pixelate;
    list.append(pixelate);
    // Reaches 20 pixels past the first card's right edge at x 440, so the effect has a hard colour
    // change to work on.
    Annotation blur(AnnotationKind::blur, {100, 440}, {460, 560}, swatch(0), 8);
    blur.blurStyle = BlurStyle::blur;
    list.append(blur);

    Annotation news = text({940, 790}, swatch(5), QStringLiteral("¡Nuevo!"), 48);
    news.filled = true;
    list.append(news);
    Annotation callout = text({160, 700}, swatch(0), QStringLiteral("ESTA ES UNA PRUEBA"), 40);
    callout.filled = true;
    callout.pointer = QPointF(900, 860);
    list.append(callout);

    const QPointF centres[] = {{120, 120}, {560, 450}, {980, 450}};
    for (int i = 0; i < 3; ++i) {
        Annotation badge = step(centres[i], swatch(0), i + 1, 40);
        // Only the second badge points somewhere, from (560, 450) to (690, 570); the others cover
        // the case without a pointer.
        if (i == 1)
            badge.pointer = centres[i] + QPointF(130, 120);
        list.append(badge);
    }
    return list;
}

QList<Annotation> calloutSet()
{
    struct Row {
        const char *text;
        QPointF start;
        QPointF pointer;
    };
    // The pointers leave in different directions: down to the right, almost straight down, up to
    // the right, and nearly level to the right.
    const Row rows[] = {
        {"tekano", {120, 320}, {330, 470}},
        {"ESTA ES UNA PRUEBA", {560, 300}, {600, 470}},
        {"Arriba", {1000, 500}, {1180, 330}},
        {"Al lado", {140, 700}, {560, 740}},
    };
    QList<Annotation> list;
    for (const Row &row : rows) {
        Annotation callout = text(row.start, swatch(0), QString::fromUtf8(row.text), 44);
        // Replaces the (0, 0) that text() leaves, so the box starts out empty at its own corner.
        callout.end = row.start;
        callout.filled = true;
        callout.pointer = row.pointer;
        list.append(callout);
    }
    return list;
}

QList<Annotation> stepSet()
{
    struct Row {
        QPointF start;
        std::optional<QPointF> pointer;
    };
    // Pointers to the lower right, to the lower left and straight up, then a badge with none.
    const Row rows[] = {
        {{1100, 140}, QPointF(1260, 250)},
        {{700, 140}, QPointF(520, 210)},
        {{300, 560}, QPointF(300, 380)},
        {{800, 600}, std::nullopt},
    };
    QList<Annotation> list;
    for (int i = 0; i < 4; ++i) {
        const qint64 number = i + 1;
        // Steps 1 to 3 take palette entry 1, and step 4, the one without a pointer, takes entry 0.
        Annotation badge = step(rows[i].start, swatch(number == 4 ? 0 : 1), number, 44);
        badge.pointer = rows[i].pointer;
        list.append(badge);
    }
    return list;
}

QList<Annotation> sketchSet()
{
    QList<Annotation> list;
    Annotation first = arrow({150, 820}, {520, 560}, swatch(0), 8, ArrowStyle::sketch);
    // Level with the arrow's tip and far off the straight line between its ends, which asks for a
    // strong bend; the second arrow sets no control point.
    first.control = QPointF(200, 560);
    list.append(first);
    list.append(arrow({1250, 330}, {980, 230}, swatch(6), 6, ArrowStyle::sketch));
    Annotation third = arrow({700, 820}, {1050, 640}, swatch(4), 10, ArrowStyle::sketch);
    // Below both ends (y 820 and 640), so this one bends the other way round.
    third.control = QPointF(950, 860);
    list.append(third);

    Annotation look = text({120, 840}, swatch(0), QStringLiteral("¡Mira esto!"), 46);
    look.handwritten = true;
    list.append(look);
    // Combines handwriting with a filled box and a pointer, where the text before it is
    // handwriting alone.
    Annotation note = text({1000, 360}, swatch(0), QStringLiteral("nota a mano"), 40);
    note.handwritten = true;
    note.filled = true;
    note.pointer = QPointF(1150, 300);
    list.append(note);
    return list;
}

} // namespace SelfTest
