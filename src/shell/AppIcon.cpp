/*
 * Draws both icons from proportions instead of stored pictures. render() lays out a square board
 * as fractions of the image side; drawBoard() paints its shadow, face, gloss and rim, and
 * drawChalk() then adds the brackets, curve and dot on top. statusBarImage() draws a simpler glyph
 * on an 18-unit grid and shares the bracket and pen helpers. statusIcon() and windowIcon() gather
 * several sizes into a QIcon, while writeIconset() saves render()'s images as PNG files.
 */
#include "shell/AppIcon.h"

#include "document/Palette.h"
#include "document/Renderer.h"
#include "document/Shadow.h"
#include "platform/file/FileError.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>


namespace {

struct IconFile {
    const char *name;
    int pixels;
};

// The iconset's files, in the order they are written.
const IconFile iconsetFiles[] = {
    {"icon_16x16.png", 16},         {"icon_16x16@2x.png", 32},   {"icon_32x32.png", 32},
    {"icon_32x32@2x.png", 64},      {"icon_128x128.png", 128},   {"icon_128x128@2x.png", 256},
    {"icon_256x256.png", 256},      {"icon_256x256@2x.png", 512}, {"icon_512x512.png", 512},
    {"icon_512x512@2x.png", 1024},
};

// The tray glyph's dark edge and its width in points on each side of the strokes.
const QColor glyphEdge(0x14, 0x14, 0x14);
constexpr qreal glyphEdgeWidth = 1.0;

// Replaces the colour's alpha, from 0 to 1, in a copy, so the palette's own colour stays as it is.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Three open polylines per corner of `r`: horizontal arm, corner, vertical arm.
QPainterPath cornerBrackets(const QRectF &r, qreal arm)
{
    QPainterPath path;
    // Each moveTo() starts a new subpath, so no line joins one corner to the next.
    const auto bracket = [&path](QPointF a, QPointF corner, QPointF b) {
        path.moveTo(a);
        path.lineTo(corner);
        path.lineTo(b);
    };
    // With the tray glyph's rectangle (2, 2, 14, 14) and an arm of 4, this one runs (6, 2), (2,
    // 2), (2, 6).
    bracket({r.left() + arm, r.top()}, r.topLeft(), {r.left(), r.top() + arm});
    bracket({r.right() - arm, r.top()}, r.topRight(), {r.right(), r.top() + arm});
    bracket({r.left() + arm, r.bottom()}, r.bottomLeft(), {r.left(), r.bottom() - arm});
    bracket({r.right() - arm, r.bottom()}, r.bottomRight(), {r.right(), r.bottom() - arm});
    return path;
}

QPen roundPen(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// `s` is the side of the whole image and `board` the smaller tile within it. The order matters:
// each layer covers part of the one before.
void drawBoard(QPainter &p, qreal s, const QRectF &board, qreal radius)
{
    QPainterPath face;
    face.setFillRule(Qt::WindingFill);
    face.addRoundedRect(board, radius, radius);
    const QRectF canvas(0, 0, s, s);

    const Shadow base{QColor::fromRgbF(0, 0, 0, 0.35f), QPointF(0, 0.012 * s), 0.03 * s};
    base.draw(p, canvas, [&face](QPainter &q) { q.fillPath(face, Qt::black); });

    // The clip holds only for the face and its gloss; restore() lifts it so that the rim is not
    // cut by it.
    p.save();
    p.setClipPath(face);
    Renderer::drawGradient(Palette::gradients().at(0), board, p);
    // Pad spread gives what an unextended gradient would here: its start lies on the clip's top
    // edge and its end stop is fully transparent.
    QLinearGradient gloss(QPointF(board.center().x(), board.top()), board.center());
    gloss.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.28f));
    gloss.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    p.fillRect(board, gloss);
    p.restore();

    const qreal rim = 0.03 * s;
    p.setPen(QPen(Palette::boardWood(), rim));
    p.setBrush(Qt::NoBrush);
    // A pen straddles its path, so moving the path in by half the rim puts the rim's outer side on
    // the board's outline. At s = 512 the rim is 15.36 wide and the path moves in 7.68; the radius
    // shrinks by the same amount to keep the corners parallel.
    const qreal inset = rim / 2;
    p.drawRoundedRect(board.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}

void drawChalk(QPainter &p, qreal s, const QRectF &inner)
{
    p.setPen(roundPen(withAlpha(Palette::chalkWhite(), 0.92), 0.038 * s));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cornerBrackets(inner, 0.24 * inner.width()));

    // Maps fractions of `inner` to image coordinates: (0, 0) is its top left corner and (1, 1) its
    // bottom right.
    const auto at = [&inner](qreal x, qreal y) {
        return QPointF(inner.left() + x * inner.width(), inner.top() + y * inner.height());
    };
    const QPointF end = at(0.86, 0.24);
    QPainterPath curve(at(0.12, 0.74));
    // The first control point pulls the line up and the second pulls it down, which gives the S
    // shape.
    curve.cubicTo(at(0.38, 0.02), at(0.56, 1.02), end);

    const Shadow under{QColor::fromRgbF(0, 0, 0, 0.45f), QPointF(0, 0.01 * s), 0.025 * s};
    // This callback is the only place that paints the curve, so taking out the shadow would take
    // out the stroke too.
    under.draw(p, QRectF(0, 0, s, s), [&curve, s](QPainter &q) {
        q.setPen(QPen(Palette::chalkWhite(), 0.075 * s, Qt::SolidLine, Qt::RoundCap));
        q.setBrush(Qt::NoBrush);
        q.drawPath(curve);
    });

    p.setPen(Qt::NoPen);
    p.setBrush(Palette::chalkYellow());
    // Drawn last to cover the curve's end: its radius of 0.05 s exceeds the stroke's half width of
    // 0.0375 s.
    p.drawEllipse(end, 0.05 * s, 0.05 * s);
}

} // namespace

namespace AppIcon {

QImage render(int size)
{
    if (size <= 0)
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A new QImage holds uninitialised pixels, which would show around the board.
    image.fill(Qt::transparent);

    const qreal s = size;
    // At size 1000 the margin is 98, the board's side 804 and the chalk's inset 136.68.
    const qreal margin = 0.098 * s;
    const qreal side = s - 2 * margin;
    const QRectF board(margin, margin, side, side);
    const qreal inset = 0.17 * side;

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBoard(p, s, board, 0.225 * side);
    drawChalk(p, s, board.adjusted(inset, inset, -inset, -inset));
    return image;
}

bool writeIconset(const QString &path, QString *error)
{
    // An empty path names the current folder, as every other relative path is taken from it.
    const QString folder = path.isEmpty() ? QStringLiteral(".") : path;
    QString firstError;
    const auto fail = [&firstError](const QString &why) {
        if (firstError.isEmpty())
            firstError = why;
    };
    // No early return: the files are still tried, but the folder's error is the one reported
    // because it came first.
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("no se pudo crear la carpeta %1").arg(folder));

    const QDir dir(folder);
    for (const IconFile &file : iconsetFiles) {
        const QString path = dir.filePath(QString::fromLatin1(file.name));
        const QImage image = render(file.pixels);
        QFile out(path);
        if (image.isNull()) {
            fail(QStringLiteral("no se pudo dibujar %1").arg(path));
        } else if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(QStringLiteral("%1: %2").arg(path, FileError::reason(out)));
        } else if (!image.save(&out, "PNG") || !out.flush()) {
            // Also reached when flush() fails: QFile buffers its writes, and an error that came up
            // only on closing would go unnoticed.
            fail(QStringLiteral("%1: %2").arg(path, FileError::reason(out)));
        }
    }
    // On success this leaves an empty string, replacing whatever the caller's string held.
    if (error)
        *error = firstError;
    return firstError.isEmpty();
}

QImage statusBarImage(int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on one unit is 1/18 of the side: at 36 pixels a stroke of 1.6 is 3.2 pixels wide.
    p.scale(pixels / 18.0, pixels / 18.0);
    p.setBrush(Qt::NoBrush);
    // The 2 units left around the brackets hold their widest stroke, which reaches 1.8 beyond the
    // path.
    const QPainterPath brackets = cornerBrackets(QRectF(2, 2, 14, 14), 4);
    QPainterPath curve(QPointF(5.5, 12));
    curve.cubicTo(QPointF(8, 4.5), QPointF(9.5, 14), QPointF(12.5, 6));
    // No tray host tells us its background: the chalk strokes read on a dark panel, their dark
    // edge on a light one.
    const auto stroke = [&](const QColor &color, qreal widening) {
        p.setPen(roundPen(color, 1.6 + widening));
        p.drawPath(brackets);
        p.setPen(roundPen(color, 2 + widening));
        p.drawPath(curve);
    };
    // The dark pass goes first and is 2 units wider: brackets of 3.6 under 1.6 leave an edge of 1
    // on each side.
    stroke(glyphEdge, 2 * glyphEdgeWidth);
    stroke(Palette::chalkWhite(), 0);
    return image;
}

// QPixmap needs a QGuiApplication, unlike the QImage drawing above, so this and windowIcon()
// cannot run without one.
QIcon statusIcon()
{
    QIcon icon;
    for (int pixels : {16, 18, 22, 24, 32, 36, 44, 48, 64})
        icon.addPixmap(QPixmap::fromImage(statusBarImage(pixels)));
    return icon;
}

QIcon windowIcon()
{
    QIcon icon;
    for (int pixels : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(render(pixels)));
    return icon;
}

} // namespace AppIcon
