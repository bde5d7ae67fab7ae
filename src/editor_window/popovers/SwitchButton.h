#pragma once

#include <QAbstractButton>

// An on/off switch: a capsule track, brand-coloured while on, with a white knob at its on or off
// end. It toggles on a click and never takes the keyboard focus.
class SwitchButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr QSize switchSize{38, 22};

    explicit SwitchButton(QWidget *parent = nullptr);

    QSize sizeHint() const override { return switchSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
