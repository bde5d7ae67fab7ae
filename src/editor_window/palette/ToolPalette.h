#pragma once

#include "editor/EditorModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class InstrumentView;
class LiftEffect;
class PaletteRule;
class QBoxLayout;
class QVariantAnimation;
class ToolButton;
class ToolSections;

// The floating glass palette of an editor window, from which the user picks the tool and its
// options: a grip to drag it to another edge, the tray of drawn instruments (pen, highlighter,
// eraser), a rule, the nine shape tools and the option sections. Docked at a side it is a
// column, at the top or bottom a row; the window places it and keeps the canvas clear of it.
// It is hidden while the model hides the tools. Its context menu moves or hides it.
class ToolPalette : public QWidget {
    Q_OBJECT
public:
    // `snapToMouse` runs once at the end of every grip drag; the window docks the palette at
    // the edge nearest the mouse.
    ToolPalette(EditorModel *model, std::function<void()> snapToMouse, QWidget *parent = nullptr);

    QList<InstrumentView *> instruments() const { return m_instruments; }
    QList<ToolButton *> shapeButtons() const { return m_shapes; }
    ToolSections *sections() const { return m_sections; }
    QWidget *grip() const { return m_grip; }
    bool isDragging() const { return m_dragStart.has_value() && m_dragging; }
    // How the palette is drawn: grown and shadowed while dragged, scaled and faded while it
    // comes and goes.
    LiftEffect *lift() const { return m_lift; }

    // A grip drag starts once the pointer has moved this far.
    static constexpr qreal dragThreshold = 10;
    static constexpr qreal cornerRadius = 22;

public slots:
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void layOut();
    void gripPressed(QPointF global);
    void gripMoved(QPointF global);
    void gripReleased();
    void endDrag();
    void cancelDrag();
    void followDrag();
    void setShown(bool shown);
    void endTransition();

    QPointer<EditorModel> m_model;
    std::function<void()> m_snapToMouse;
    PaletteEdge m_edge;
    QWidget *m_grip;
    QWidget *m_tray;
    QList<InstrumentView *> m_instruments;
    PaletteRule *m_rule;
    QWidget *m_shapeTools;
    QList<ToolButton *> m_shapes;
    ToolSections *m_sections;
    // Where a press on the grip began and where the palette was then.
    std::optional<QPointF> m_dragStart;
    QPoint m_restPosition;
    QPoint m_dragOffset;
    bool m_dragging = false;
    LiftEffect *m_lift;
    // The fade of showing and hiding, and whether the palette is (or is becoming) shown.
    QVariantAnimation *m_transition;
    bool m_shown = false;
};
