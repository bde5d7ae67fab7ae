#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <optional>

// The toast window: a capsule holding a symbol, or a dot of the tint colour, and a message of
// at most two lines. Frameless, above every window, on every desktop, click-through and never
// focused. Translucent where a compositor blends; elsewhere an opaque capsule cut out of the
// screen by the window's shape, so no black corners show.
class QScreen;

class HUDView : public QWidget
{
    Q_OBJECT

public:
    // A toast for `screen` (none: the primary one), no wider than its available area: a
    // longer message wraps, then elides.
    HUDView(const QString &message, const QString &symbol, std::optional<QColor> tint, QScreen *screen,
            bool translucent);

    // The message as shown, one entry per line.
    QStringList lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF leadingSize() const;
    void layOut(const QString &message, int maximumWidth);
    void paintLeading(QPainter &painter, const QRectF &frame) const;

    std::optional<QColor> tint_;
    QImage symbolImage_;
    QStringList lines_;
    qreal textWidth_ = 0;
    QRectF capsule_;
    bool translucent_;
};
