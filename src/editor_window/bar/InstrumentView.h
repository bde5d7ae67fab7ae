#pragma once

#include "document/Tool.h"
#include "services/PaletteEdge.h"

#include <QAbstractButton>
#include <QColor>

class QPainter;
class QVariantAnimation;

// One drawn instrument of the palette's tray: a pen, a highlighter or an eraser sticking out of
// the tray towards the canvas, its tip in the current colour. The selected one stands out
// almost whole, a hovered one rises a little, the others sit low; the tray cuts off their
// butt ends at the docked edge.
class InstrumentView : public QAbstractButton {
    Q_OBJECT
public:
    InstrumentView(Tool tool, QWidget *parent = nullptr);

    Tool tool() const { return m_tool; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setTint(const QColor &tint);
    // The edge turns the instrument to point away from it, into the window.
    void setEdge(PaletteEdge edge);
    PaletteEdge edge() const { return m_edge; }

    // The drawing's shift towards the docked edge, in points.
    static qreal offset(bool selected, bool hover);
    // The turn of the instrument at an edge, in degrees clockwise on screen.
    static qreal angle(PaletteEdge edge);
    // Draws the instrument unturned, tip up, in a 34 x 70 frame at the painter's origin.
    static void draw(QPainter &painter, Tool tool, const QColor &tint);

    // The instrument's drawing frame, and the depth of the tray that shows it.
    static constexpr QSize drawingSize{34, 70};
    static constexpr int trayDepth = 64;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void slideTo(qreal target, int milliseconds);

    Tool m_tool;
    QColor m_tint;
    PaletteEdge m_edge = PaletteEdge::bottom;
    bool m_selected = false;
    bool m_hover = false;
    qreal m_shown;
    QVariantAnimation *m_slide;
};
