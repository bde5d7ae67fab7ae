#include "services/SymbolIcon.h"

#include <QDir>
#include <QPainter>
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
    Symbol{"checkmark.circle.fill", "emblem-success"},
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
    Symbol{"text.viewfinder", "insert-text"},
    Symbol{"pencil.tip", "document-edit"},
    Symbol{"arrow.uturn.backward", "edit-undo"},
    Symbol{"arrow.uturn.forward", "edit-redo"},
    Symbol{"trash", "edit-delete"},
    Symbol{"doc.on.doc", "edit-copy"},
    Symbol{"tray.and.arrow.down", "document-save"},
    Symbol{"photo.badge.plus", "insert-image"},
    Symbol{"pin", "pin"},
    Symbol{"sparkles", "tools-wizard"},
    Symbol{"paintpalette", "palette-symbolic"},
    Symbol{"paintpalette.fill", "palette-symbolic"},
    Symbol{"chevron.left", "go-previous"},
    Symbol{"checkmark.seal.fill", "security-high"},
    Symbol{"exclamationmark.triangle.fill", "dialog-warning"},
    Symbol{"cursorarrow", "edit-select"},
    Symbol{"arrow.up.right", "draw-arrow"},
    Symbol{"line.diagonal", "draw-line"},
    Symbol{"rectangle", ":/symbols/rectangle.svg"},
    Symbol{"circle", ":/symbols/circle.svg"},
    Symbol{"textformat", "draw-text"},
    Symbol{"1.circle", ":/symbols/1.circle.svg"},
    Symbol{"checkerboard.rectangle", ":/symbols/checkerboard.rectangle.svg"},
    Symbol{"crop", "transform-crop"},
    Symbol{"square", ":/symbols/square.svg"},
    Symbol{"square.fill", ":/symbols/square.fill.svg"},
    Symbol{"signature", "draw-calligraphic"},
    Symbol{"bubble.left", ":/symbols/bubble.left.svg"},
    Symbol{"bubble.left.fill", ":/symbols/bubble.left.fill.svg"},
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
    prepareThemes();
    const Symbol *row = find(symbol);
    if (!row)
        return {};
    const QLatin1String source(row->themeIcon);
    return source.startsWith(u':') ? QIcon(source) : QIcon::fromTheme(source);
}

QStringList SymbolIcon::names()
{
    QStringList list;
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
    // than the detailed one from 22 pixels up; the detailed one is the symbol.
    const QSize pixels = size * devicePixelRatio;
    const QSize drawn = pixels.expandedTo(QSize(detailedSide, detailedSide));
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
