#pragma once

#include <QPushButton>

// A push button filled with the brand colour and labelled in white: the one action of a group
// the user is most likely to take. It paints itself, since styles lighten or ignore the button
// colour of a palette, which leaves white text unreadable. It never takes the keyboard.
class ProminentButton : public QPushButton {
    Q_OBJECT
public:
    explicit ProminentButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
