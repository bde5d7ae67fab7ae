#pragma once

#include <QAbstractButton>
#include <QColor>

// A round colour button of the preferences' colour row, ringed in the brand colour while it
// holds the current colour.
class SwatchButton : public QAbstractButton {
    Q_OBJECT
public:
    SwatchButton(const QColor& color, const QString& name, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QColor m_color;
    bool m_selected = false;
};
