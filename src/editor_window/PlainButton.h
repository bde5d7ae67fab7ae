#pragma once

#include <QAbstractButton>

#include <functional>

class QPainter;

// A button that draws only its own label: a fixed-size, painted control that never takes the
// keyboard focus (the canvas keeps it), with its help text as the tooltip. What it looks like
// is a painting function of the button's state, called for every redraw.
class PlainButton : public QAbstractButton {
    Q_OBJECT

public:
    using Look = std::function<void(QPainter &, const PlainButton &)>;

    PlainButton(QSize size, const QString &help, Look look, QWidget *parent = nullptr);

    // The pointer is over the button.
    bool hovered() const { return underMouse(); }

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};
