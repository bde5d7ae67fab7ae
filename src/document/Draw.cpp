#include "document/Draw.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Sizes are logical pixels, as on the platforms this look was designed for; Qt's points would
// come out a third larger. QFont only takes whole pixel sizes.
void setSize(QFont &font, qreal size)
{
    // Clamped before the cast: text sizes come from files and from scaling by the zoom.
    constexpr qreal largest = 32767;
    font.setPixelSize(qRound(std::isnan(size) ? 1 : std::clamp(size, qreal(1), largest)));
}

QFont fontOf(const QString &family, qreal size, QFont::Weight weight)
{
    QFont font(family);
    setSize(font, size);
    font.setWeight(weight);
    return font;
}

// Whether a family is installed. The font database asks fontconfig, which costs more than the
// drawing that wants the answer, so answers are kept until the fonts change (an application
// font added or removed, the system's fonts changed).
class InstalledFamilies {
public:
    bool contains(const QString &family)
    {
        QMutexLocker lock(&m_mutex);
        watchApplication();
        if (const auto known = m_known.constFind(family); known != m_known.cend())
            return *known;
        // Asked without the lock, in case the database announces a change while it answers.
        const quint64 generation = m_generation;
        lock.unlock();
        const bool installed = QFontDatabase::hasFamily(family);
        lock.relock();
        if (generation == m_generation)
            m_known.insert(family, installed);
        return installed;
    }

private:
    // Follows the application's font changes; a new application starts over.
    void watchApplication()
    {
        if (m_application == qGuiApp)
            return;
        forget();
        m_application = qGuiApp;
        if (qGuiApp)
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [this] {
                QMutexLocker lock(&m_mutex);
                forget();
            }, Qt::DirectConnection);
    }

    void forget()
    {
        m_known.clear();
        ++m_generation;
    }

    QMutex m_mutex;
    QHash<QString, bool> m_known;
    quint64 m_generation = 0;
    QPointer<QGuiApplication> m_application;
};

bool isInstalled(const QString &family)
{
    static InstalledFamilies families;
    return families.contains(family);
}

} // namespace

namespace Draw {

void image(const QImage &image, const QRectF &rect, QPainter &ctx)
{
    // A QImage's first row is its top, so no flip is needed in a y-down painter.
    ctx.drawImage(rect, image);
}

void pill(const QRectF &rect, const QColor &color, QPainter &ctx)
{
    const qreal radius = std::min(rect.height() / 2, qreal(12));
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(rect, radius, radius);
    ctx.save();
    ctx.setRenderHint(QPainter::Antialiasing);
    ctx.fillPath(path, color);
    ctx.restore();
}

void dashedStroke(const QPainterPath &path, const QPen &pen, QPainter &ctx)
{
    QPainterPath dashes = QPainterPathStroker(pen).createStroke(path);
    dashes.setFillRule(Qt::WindingFill);
    ctx.fillPath(dashes, pen.brush());
}

qreal deviceScale(const QPainter &ctx)
{
    const QTransform t = ctx.deviceTransform();
    return std::max(std::hypot(t.m11(), t.m12()), 0.01);
}

QFont handwrittenFont(qreal size)
{
    // The faces of the original look first, then the one Debian ships (fonts-comic-neue).
    for (const char *family : {"Noteworthy", "Chalkboard SE", "Comic Neue"}) {
        const QString name = QString::fromLatin1(family);
        if (isInstalled(name))
            return fontOf(name, size, QFont::Bold);
    }
    return roundedFont(size, QFont::DemiBold);
}

QFont roundedFont(qreal size, QFont::Weight weight)
{
    // Quicksand (fonts-quicksand) stands in for the rounded design of the system font.
    const QString rounded = QStringLiteral("Quicksand");
    if (isInstalled(rounded))
        return fontOf(rounded, size, weight);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    setSize(font, size);
    font.setWeight(weight);
    return font;
}

QLinearGradient diagonalGradient(const QList<QColor> &colors, const QRectF &rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    const qsizetype last = colors.size() - 1;
    for (qsizetype i = 0; i <= last; ++i)
        gradient.setColorAt(last > 0 ? qreal(i) / last : 0, colors[i]);
    return gradient;
}

QFont systemFont(qreal size, QFont::Weight weight, const QPaintDevice *device, QFontDatabase::SystemFont kind)
{
    QFont font = QFontDatabase::systemFont(kind);
    // Point sizes are device-relative; this keeps `size` logical pixels, fractions included.
    const int dpi = device ? device->logicalDpiY() : 96;
    font.setPointSizeF(size * 72.0 / dpi);
    font.setWeight(weight);
    return font;
}

} // namespace Draw
