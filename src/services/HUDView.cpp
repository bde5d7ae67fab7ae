/*
 * Lays out and paints a small toast window that takes no input. The constructor does all the
 * deciding: it sets the window flags, renders the symbol at the screen's pixel ratio and calls
 * layOut, which breaks the message into lines, builds the capsule around them and fixes the
 * window's size. paintEvent only draws from those stored results. It works out positions again
 * with the same font, spacing and leadingSize() as layOut, so a change to one needs the same
 * change in the other.
 */
#include "services/HUDView.h"

#include "document/Palette.h"
#include "services/Glass.h"
#include "services/SymbolIcon.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal symbolSide = 18;
constexpr qreal dotSide = 16;
constexpr qreal spacing = 10;
constexpr qreal paddingX = 18;
constexpr qreal paddingY = 11;
constexpr qreal margin = glassShadowMargin;
constexpr int lineLimit = 2;

QFont messageFont()
{
    QFont font;
    // A size in pixels, not points, keeps the text in proportion to the pixel constants above.
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

HUDView::HUDView(const QString &message, const QString &symbol, std::optional<QColor> tint, QScreen *screen,
                 bool translucent)
    : tint_(tint)
    , translucent_(translucent)
{
    setObjectName(QStringLiteral("HUD"));
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
                   | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setFocusPolicy(Qt::NoFocus);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    setScreen(screen);
    const qreal ratio = screen ? screen->devicePixelRatio() : 1;

    // Must come before layOut, which reserves room for the symbol only if symbolImage_ is already
    // set.
    if (!tint) {
        QLinearGradient gradient(0, 0, symbolSide, symbolSide);
        gradient.setColorAt(0, Palette::chalkWhite());
        gradient.setColorAt(1, Palette::chalkYellow());
        symbolImage_ = SymbolIcon::tinted(symbol, QSize(symbolSide, symbolSide), ratio, gradient);
    }
    layOut(message, screen ? screen->availableGeometry().width() : 1 << 16);
}

// An empty size means there is neither dot nor symbol; layOut and paintEvent then drop the gap
// beside it too.
QSizeF HUDView::leadingSize() const
{
    if (tint_)
        return {dotSide, dotSide};
    if (!symbolImage_.isNull())
        return {symbolSide, symbolSide};
    return {0, 0};
}

// Lines as wide as the message needs, up to the room left in `maximumWidth`; when more than
// two lines would be needed, the second ends in an ellipsis.
void HUDView::layOut(const QString &message, int maximumWidth)
{
    const QSizeF leading = leadingSize();
    const qreal leadingWidth = leading.width() > 0 ? leading.width() + spacing : 0;
    // On a screen 1920 wide with a symbol, 1920 - 2 * (16 + 18) - 28 leaves 1824 for text. The
    // floor of 40 keeps the line width positive on a very narrow screen.
    const qreal room = std::max<qreal>(40, maximumWidth - 2 * (margin + paddingX) - leadingWidth);

    const QFont font = messageFont();
    const QFontMetricsF metrics(font);
    QString text = message;
    // QTextLayout breaks a line at the Unicode separator but not at a plain newline.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(room);
    layout.endLayout();

    lines_.clear();
    textWidth_ = 0;
    for (int i = 0; i < std::min(layout.lineCount(), lineLimit); ++i) {
        const QTextLine line = layout.lineAt(i);
        const bool last = i == lineLimit - 1 && layout.lineCount() > lineLimit;
        QString shown = text.mid(line.textStart(), line.textLength()).trimmed();
        // The second line already fits by itself, so eliding it alone would change nothing; the
        // added ellipsis shows that text was dropped, and is elided in turn if it no longer fits.
        if (last)
            shown = metrics.elidedText(shown + QChar(0x2026), Qt::ElideRight, room);
        lines_.append(shown);
        textWidth_ = std::max(textWidth_, std::min(room, metrics.horizontalAdvance(shown)));
    }

    const qreal textHeight = lines_.size() * metrics.lineSpacing();
    const QSizeF content(leadingWidth + textWidth_, std::max(leading.height(), textHeight));
    // Rounded up so the text is not squeezed and the int conversion below loses nothing: a content
    // width of 128.3 gives a capsule of 165 and a window of 197.
    capsule_ = QRectF(margin, margin, std::ceil(content.width() + 2 * paddingX), std::ceil(content.height() + 2 * paddingY));
    setFixedSize(int(capsule_.width() + 2 * margin), int(capsule_.height() + 2 * margin));

    if (!translucent_) {
        QPainterPath shape;
        shape.addRoundedRect(capsule_, capsule_.height() / 2, capsule_.height() / 2);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
}

void HUDView::paintLeading(QPainter &painter, const QRectF &frame) const
{
    if (tint_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*tint_);
        painter.drawEllipse(frame);
        // Without a brush the second ellipse adds only the rim and leaves the tint visible.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 255, 179), 1));
        painter.drawEllipse(frame);
    } else {
        painter.drawImage(frame.topLeft(), symbolImage_);
    }
}

void HUDView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a compositor the window's shape shows only the capsule; below the glass it is
    // opaque, so what the glass lets through is black rather than undefined.
    if (!translucent_)
        painter.fillRect(rect(), Qt::black);
    glassCapsule(painter, capsule_);

    const QFont font = messageFont();
    const QFontMetricsF metrics(font);
    const QSizeF leading = leadingSize();
    const qreal textHeight = lines_.size() * metrics.lineSpacing();
    const qreal centreY = capsule_.center().y();
    qreal x = capsule_.left() + paddingX;
    if (leading.width() > 0) {
        paintLeading(painter, QRectF(QPointF(x, centreY - leading.height() / 2), leading));
        x += leading.width() + spacing;
    }

    painter.setFont(font);
    painter.setPen(Qt::white);
    // drawText places text by its baseline, so the first one lies an ascent below the top of the
    // centred block.
    qreal baseline = centreY - textHeight / 2 + metrics.ascent();
    for (const QString &line : lines_) {
        painter.drawText(QPointF(x, baseline), line);
        baseline += metrics.lineSpacing();
    }
}
