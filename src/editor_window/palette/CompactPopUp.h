#pragma once

#include <QComboBox>

// A pop-up menu picker for a narrow control: its face shows the chosen title in full, the font
// stepping down until the title fits, beside a small chevron. The style's face would keep its
// font and cut the title short. It never takes the keyboard.
class CompactPopUp : public QComboBox {
    Q_OBJECT
public:
    explicit CompactPopUp(QWidget *parent = nullptr);

    // `base` or a smaller size of it at which `title` takes at most `room` pixels.
    static QFont fittingFont(QFont base, const QString &title, qreal room);
    // The room the face leaves the title.
    QRectF titleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
