#pragma once

#include "editor_window/SwatchButton.h"
#include "editor_window/SymbolGlyph.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

// The painted buttons of the tool option area. None takes the keyboard (the canvas keeps it)
// and none has a hover look of its own; the highlight always shows the model's value.

// One stroke width: a dot whose size follows its place in the list, on a faint rounded
// rectangle while it is the current width.
class WidthButton : public QAbstractButton {
    Q_OBJECT
public:
    WidthButton(int index, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The dot's diameter for the width at `index`: 4, 7.5, 11.
    static qreal dotDiameter(int index) { return 4 + 3.5 * index; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_index;
    bool m_selected = false;
};

// A symbol that shows one model flag, on a faint rounded square while the flag is on.
class StyleToggle : public QAbstractButton {
    Q_OBJECT
public:
    StyleToggle(const QString &symbolOn, const QString &symbolOff, QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SymbolGlyph m_glyphOn;
    SymbolGlyph m_glyphOff;
    bool m_on = false;
};

// "Más colores": a swatch of the colour wheel, with the current colour in its centre and no
// selection ring.
class MoreColorsButton : public SwatchButton {
    Q_OBJECT
public:
    explicit MoreColorsButton(QWidget *parent = nullptr);

    void setCurrent(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_current;
};
