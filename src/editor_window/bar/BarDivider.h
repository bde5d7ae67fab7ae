#pragma once

#include <QWidget>

// The thin vertical separator between groups of buttons in a row: a 1 x 26 hairline with
// 2 points of room on either side.
class BarDivider : public QWidget {
    Q_OBJECT
public:
    static constexpr int lineWidth = 1;
    static constexpr int lineHeight = 26;
    static constexpr int sideSpace = 2;

    explicit BarDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
