#include "services/SymbolIcon.h"

#include <QDir>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

#include <algorithm>
#include <array>

namespace {

constexpr int detailedSide = 22;

struct Symbol {
    const char *name;
    // A theme icon's name, or one of our own drawings (":/symbols/...") where the themes have
    // no icon of the symbol's shape.
    const char *themeIcon;
};

// One row per symbol name the program uses; add a row for each new name.
constexpr std::array symbols{
    Symbol{"xmark.octagon", "emblem-error"},
    Symbol{"exclamationmark.triangle", "emblem-warning"},
    Symbol{"doc.on.clipboard", "edit-paste"},
    Symbol{"doc.on.clipboard.fill", "edit-paste"},
    Symbol{"eyedropper", "color-picker"},
    Symbol{"rectangle.dashed", "select-rectangular"},
    Symbol{"macwindow", "window"},
    Symbol{"display", "video-display"},
    Symbol{"photo", "image-x-generic"},
    Symbol{"folder", "folder"},
    Symbol{"square.and.arrow.down", "document-save"},
    Symbol{"square.and.arrow.up", "document-export"},
    Symbol{"arrow.uturn.backward.circle", "edit-undo"},
    Symbol{"arrow.counterclockwise.circle", "view-refresh"},
    Symbol{"text.magnifyingglass", "edit-find"},
    Symbol{"text.viewfinder", ":/symbols/text.viewfinder.svg"},
    Symbol{"pencil.tip", "document-edit"},
    Symbol{"arrow.uturn.backward", "edit-undo"},
    Symbol{"arrow.uturn.forward", "edit-redo"},
    Symbol{"trash", "edit-delete"},
    Symbol{"doc.on.doc", "edit-copy"},
    Symbol{"tray.and.arrow.down", "document-save"},
    Symbol{"photo.badge.plus", "insert-image"},
    Symbol{"pin", "pin"},
    Symbol{"sparkles", "tools-wizard"},
    Symbol{"paintpalette", ":/symbols/paintpalette.svg"},
    Symbol{"paintpalette.fill", ":/symbols/paintpalette.fill.svg"},
    Symbol{"chevron.left", "go-previous"},
    Symbol{"checkmark.seal.fill", "security-high"},
    Symbol{"exclamationmark.triangle.fill", "dialog-warning"},
    Symbol{"cursorarrow", ":/symbols/cursorarrow.svg"},
    Symbol{"arrow.up.right", "draw-arrow"},
    Symbol{"line.diagonal", "draw-line"},
    Symbol{"rectangle", ":/symbols/rectangle.svg"},
    Symbol{"circle", ":/symbols/circle.svg"},
    Symbol{"textformat", "draw-text"},
    Symbol{"1.circle", ":/symbols/1.circle.svg"},
    Symbol{"checkerboard.rectangle", ":/symbols/checkerboard.rectangle.svg"},
    Symbol{"crop", ":/symbols/crop.svg"},
    Symbol{"square", ":/symbols/square.svg"},
    Symbol{"square.fill", ":/symbols/square.fill.svg"},
    Symbol{"signature", "draw-calligraphic"},
    Symbol{"bubble.left", ":/symbols/bubble.left.svg"},
    Symbol{"bubble.left.fill", ":/symbols/bubble.left.fill.svg"},
    Symbol{"checkmark", ":/symbols/checkmark.svg"},
};

// A symbol no theme draws as it reads, painted in a square of `side` pixels in the themes'
// manner: a coloured shape with white details.
struct DrawnSymbol {
    const char *name;
    void (*paint)(QPainter &painter, qreal side);
};

// A round green badge with a white tick: the themes' success emblems are squares, which read as
// a ticked checkbox once tinted.
void paintCheckInCircle(QPainter &painter, qreal side)
{
    const qreal unit = side / 22;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x27, 0xAE, 0x60));
    painter.drawEllipse(QRectF(unit, unit, 20 * unit, 20 * unit));
    QPainterPath tick(QPointF(6.5 * unit, 11.5 * unit));
    tick.lineTo(9.5 * unit, 14.5 * unit);
    tick.lineTo(15.5 * unit, 8 * unit);
    painter.strokePath(tick, QPen(Qt::white, 2.6 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

constexpr std::array drawnSymbols{
    DrawnSymbol{"checkmark.circle.fill", paintCheckInCircle},
};

// Pixmaps of a drawn symbol at whatever size is asked.
class DrawnIconEngine final : public QIconEngine {
public:
    explicit DrawnIconEngine(const DrawnSymbol &symbol)
        : m_symbol(symbol)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        const qreal side = std::min(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(QRectF(rect).center() - QPointF(side, side) / 2);
        m_symbol.paint(*painter, side);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, image.rect(), mode, state);
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    QIconEngine *clone() const override { return new DrawnIconEngine(m_symbol); }

private:
    const DrawnSymbol &m_symbol;
};

// Qt knows the user's theme on a desktop platform, but not the folders or a theme at all on
// others (offscreen); Breeze from Debian's breeze-icon-theme fills what the user's theme lacks.
void prepareThemes()
{
    static const bool prepared = [] {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString &dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                            QStandardPaths::LocateDirectory)) {
            if (!paths.contains(QDir::cleanPath(dir)) && !paths.contains(dir))
                paths.append(dir);
        }
        QIcon::setThemeSearchPaths(paths);
        QIcon::setFallbackThemeName(QStringLiteral("breeze"));
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(QStringLiteral("breeze"));
        return true;
    }();
    Q_UNUSED(prepared);
}

bool isOwnDrawing(const Symbol &symbol)
{
    return symbol.themeIcon[0] == ':';
}

const Symbol *find(const QString &name)
{
    const auto it = std::find_if(symbols.begin(), symbols.end(),
                                 [&](const Symbol &symbol) { return name == QLatin1String(symbol.name); });
    return it == symbols.end() ? nullptr : &*it;
}

// How far a pixel is from white, 0 for white and 1 for any saturated or dark colour, with a
// soft ramp so that antialiased edges of a white detail stay smooth.
qreal opacityOfDetail(QRgb premultiplied)
{
    const int alpha = qAlpha(premultiplied);
    if (alpha == 0)
        return 0;
    const qreal whiteness = qreal(std::min({qRed(premultiplied), qGreen(premultiplied), qBlue(premultiplied)})) / alpha;
    return std::clamp((0.9 - whiteness) / 0.3, 0.0, 1.0);
}

} // namespace

QIcon SymbolIcon::icon(const QString &symbol)
{
    const auto drawn = std::find_if(drawnSymbols.begin(), drawnSymbols.end(),
                                    [&](const DrawnSymbol &row) { return symbol == QLatin1String(row.name); });
    if (drawn != drawnSymbols.end())
        return QIcon(new DrawnIconEngine(*drawn));
    prepareThemes();
    const Symbol *row = find(symbol);
    if (!row)
        return {};
    const QLatin1String source(row->themeIcon);
    return isOwnDrawing(*row) ? QIcon(source) : QIcon::fromTheme(source);
}

QStringList SymbolIcon::names()
{
    QStringList list;
    for (const DrawnSymbol &symbol : drawnSymbols)
        list.append(QLatin1String(symbol.name));
    for (const Symbol &symbol : symbols)
        list.append(QLatin1String(symbol.name));
    return list;
}

QImage SymbolIcon::tinted(const QString &symbol, const QSize &size, qreal devicePixelRatio, const QBrush &brush)
{
    const QIcon themeIcon = icon(symbol);
    if (themeIcon.isNull())
        return {};
    // Themes draw their smallest sizes (16 pixels) as plain outlines, often another picture
    // than the detailed one from 22 pixels up; the detailed one is the symbol. Our own
    // drawings are drawn at the size asked, which keeps their lines on whole pixels.
    const Symbol *row = find(symbol);
    const bool ownDrawing = row && isOwnDrawing(*row);
    const QSize pixels = size * devicePixelRatio;
    const QSize drawn = ownDrawing ? pixels : pixels.expandedTo(QSize(detailedSide, detailedSide));
    QImage image = themeIcon.pixmap(drawn).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // Coverage of the shape, with white details removed, becomes the alpha of the template.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qRound(qAlpha(line[x]) * opacityOfDetail(line[x]));
            line[x] = qRgba(0, 0, 0, alpha);
        }
    }
    image.setDevicePixelRatio(devicePixelRatio);

    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), brush);
    return image;
}
