#pragma once

#include <QWidget>

// The hairline of the tool palette: horizontal (56 x 1) across a column palette, vertical
// (1 x 30) in a row palette.
class PaletteRule : public QWidget {
    Q_OBJECT
public:
    static constexpr int length = 56;
    static constexpr int height = 30;

    // `vertical` names the palette's orientation, not the line's: true gives the horizontal
    // hairline of a column palette.
    explicit PaletteRule(bool vertical, QWidget *parent = nullptr);

    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_vertical;
};
