#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

// A small floating window holding one content widget against an anchor widget: the colour
// chooser, the beautify panel. It hangs from the anchor on the side asked for, moves to the
// opposite side when that one has no room on the screen and stays inside the screen's
// available area. It closes on a click outside it and on Escape; a press on the anchor that
// closes it is not replayed to the anchor, so a toggle button closes it rather than opening it
// again at once.
class Popover : public QWidget
{
    Q_OBJECT

public:
    // The side of the anchor the popover hangs from.
    enum class Side { below, above, trailing, leading };

    // Takes ownership of `content`; the popover itself belongs to `anchor`.
    Popover(QWidget *content, QWidget *anchor, Side side = Side::below);

    QWidget *content() const { return m_content; }
    Side side() const { return m_side; }
    void setSide(Side side) { m_side = side; }

    // Places the popover against the anchor and shows it.
    void popup();
    // Shows it when hidden, closes it when shown.
    void toggle();

    // The popover's global frame for an anchor's global frame, on a screen's available area.
    static QRect placement(const QRect &anchor, const QSize &size, Side side, const QRect &available);

    // Space between the anchor and the popover.
    static constexpr int gap = 6;

signals:
    // It closed, by any means.
    void closed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect anchorFrame() const;

    QWidget *m_content;
    QPointer<QWidget> m_anchor;
    Side m_side;
};
