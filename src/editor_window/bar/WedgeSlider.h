#pragma once

#include <QWidget>

#include <utility>

// The thickness control: a wedge that widens from left to right, with a white knob that moves
// in whole steps over the range. A press anywhere jumps to the step under the pointer and a
// drag follows it. It reports a value only when the step changes, and brackets each press,
// drag and release by gestureStarted() and gestureFinished(), so that one gesture can be one
// undo step.
class WedgeSlider : public QWidget {
    Q_OBJECT

public:
    using Range = std::pair<qreal, qreal>;

    static constexpr QSize controlSize{190, 30};
    static constexpr qreal knobWidth = 34;
    static constexpr qreal knobHeight = 24;
    static constexpr qreal knobRadius = 9;

    explicit WedgeSlider(Range range, QWidget *parent = nullptr);

    qreal value() const { return m_value; }
    // Shows the value; reports nothing.
    void setValue(qreal value);
    Range range() const { return m_range; }

    // The whole step of the range under x in a control `width` wide: the knob's centre travels
    // from half a knob in from the left end to half a knob in from the right end.
    static qreal valueAt(qreal x, qreal width, Range range);
    // Where the knob's centre stands for `value`, unclamped.
    static qreal knobCenter(qreal value, qreal width, Range range);

    QSize sizeHint() const override { return controlSize; }

signals:
    void gestureStarted();
    // The pointer moved the knob to another step.
    void valueEdited(qreal value);
    void gestureFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void track(qreal x);

    Range m_range;
    qreal m_value;
    bool m_dragging = false;
};
