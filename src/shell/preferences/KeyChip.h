#pragma once

#include <QLabel>

// A key combination as the preferences list shows it: the keys in the rounded face on a
// faint rounded plate.
class KeyChip : public QLabel {
    Q_OBJECT
public:
    explicit KeyChip(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
