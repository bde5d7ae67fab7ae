#pragma once

#include "document/ArrowStyle.h"
#include "document/Document.h"

#include "editor_window/popovers/Popover.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class EditorModel;
class PlainButton;
class QVariantAnimation;
class WedgeSlider;

// The floating bar of the arrow tool, on glass: a button that hides it, the colour swatch that
// opens the colour chooser, the thickness wedge and the five arrow styles. Width and style set
// the values of new annotations and restyle a selected arrow, each press or drag as one undo
// step. It shows only while the arrow tool is on and its options are not hidden.
//
// The widget leaves room for the glass's shadow around the bar; shapeMargins() is that room.
class ArrowOptionsPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 14;

    explicit ArrowOptionsPanel(EditorModel *model, QWidget *parent = nullptr);

    // The room between the widget's edges and the bar it draws.
    static QMargins shapeMargins();
    // Whether the model asks for the bar.
    static bool wanted(const EditorModel &model);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void makeCloseButton();
    void makeColorButton();
    void buildStyleGroup();
    PlainButton *makeStyleCell(ArrowStyle style);
    void sync();
    void toggleColorChooser();
    // Fades the bar out while it slides up, then hides it.
    void leave();

    EditorModel *m_model;
    PlainButton *m_closeButton;
    PlainButton *m_colorButton;
    WedgeSlider *m_wedge;
    QWidget *m_styleGroup = nullptr;
    QWidget *m_divider = nullptr;
    QList<PlainButton *> m_styleCells;
    QPointer<QVariantAnimation> m_leaving;
    QPointer<Popover> m_colorPopover;
};
