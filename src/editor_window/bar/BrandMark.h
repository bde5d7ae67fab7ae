#pragma once

#include <QWidget>

class QPainter;

// The product mark drawn in code: a rounded square in the first background gradient with a
// white swash across it. Its side is the widget's width; callers give it a square size.
class BrandMark : public QWidget {
    Q_OBJECT
public:
    explicit BrandMark(int side, QWidget *parent = nullptr);

    // Draws the mark in the square (0, 0, side, side) of the painter's coordinates.
    static void paint(QPainter &painter, qreal side);

protected:
    void paintEvent(QPaintEvent *event) override;
};
