#pragma once

#include <QAbstractButton>
#include <QColor>

// A round colour button: a disc of the colour with a faint outline, and a ring in the brand
// colour around it while it is the current colour. The ring is always laid out, so selecting
// never moves anything. Only the round area takes clicks; the button never takes the keyboard.
class SwatchButton : public QAbstractButton {
    Q_OBJECT
public:
    // `diameter` is the disc's; the ring's line runs `ringGap` outside it. The button is the
    // square that holds both.
    SwatchButton(const QColor &color, int diameter, int ringGap, qreal outlineOpacity, QWidget *parent = nullptr);

    static constexpr int ringWidth = 2;
    // The side of the button: the disc, the gap on either side and the whole ring.
    static constexpr int side(int diameter, int ringGap) { return diameter + 2 * ringGap + ringWidth; }

    const QColor &color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QColor m_color;
    qreal m_diameter;
    qreal m_ringGap;
    qreal m_outlineOpacity;
    bool m_selected = false;
};
