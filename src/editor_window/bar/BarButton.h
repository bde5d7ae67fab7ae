#pragma once

#include "editor_window/PlainButton.h"
#include "editor_window/SymbolGlyph.h"

// An icon button of the editor bar: a 27 x 28 target with the symbol in the middle and a faint
// rounded highlight while the pointer is over it. Disabled, it ignores presses, shows no
// highlight and draws its symbol faded.
class BarButton : public PlainButton {
    Q_OBJECT

public:
    static constexpr QSize buttonSize{27, 28};
    static constexpr qreal cornerRadius = 7;
    static constexpr qreal symbolSide = 16;
    static constexpr qreal hoverOpacity = 0.08;

    BarButton(const QString &symbol, const QString &help, QWidget *parent = nullptr);

    const QString &symbol() const { return m_glyph.symbol(); }

private:
    void draw(QPainter &painter);

    SymbolGlyph m_glyph;
};
