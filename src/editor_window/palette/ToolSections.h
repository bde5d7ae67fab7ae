#pragma once

#include "editor/EditorModel.h"

#include <QPointer>
#include <QWidget>

class BarDivider;
class CompactPopUp;
class CropControls;
class MoreColorsButton;
class PaletteRule;
class Popover;
class QBoxLayout;
class QButtonGroup;
class QPushButton;
class StyleToggle;
class SwatchButton;
class WidthButton;

// The option area at the end of the tool palette: the eight colour swatches and "Más colores",
// three stroke widths, the fill, handwriting and callout toggles and the blur style, each
// shown where the current tool uses it; while a crop is pending, the crop controls instead.
// Every control first sets the model's value for what is drawn next, then restyles the
// selected annotation. A column in a palette docked at a side, a row otherwise.
class ToolSections : public QWidget {
    Q_OBJECT
public:
    ToolSections(EditorModel *model, bool vertical, QWidget *parent = nullptr);

    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical);

    QList<SwatchButton *> swatches() const { return m_swatches; }
    MoreColorsButton *moreColorsButton() const { return m_more; }
    QList<WidthButton *> widthButtons() const { return m_widths; }
    StyleToggle *fillToggle() const { return m_fill; }
    StyleToggle *handwritingToggle() const { return m_handwriting; }
    StyleToggle *calloutToggle() const { return m_callout; }
    QWidget *blurSegments() const { return m_blurSegments; }
    CompactPopUp *blurMenu() const { return m_blurMenu; }
    CropControls *cropControls() const { return m_crop; }
    // The "Más colores" popover, once it has been opened.
    Popover *colorPopover() const { return m_popover; }

public slots:
    void sync();

private:
    void buildColorItems();
    void buildStyleButtons();
    void buildBlurPickers();
    void layOut();
    void toggleColorChooser();

    bool selectedIsText() const;

    QPointer<EditorModel> m_model;
    bool m_vertical;
    QList<SwatchButton *> m_swatches;
    MoreColorsButton *m_more = nullptr;
    PaletteRule *m_rule = nullptr;
    BarDivider *m_divider = nullptr;
    QList<WidthButton *> m_widths;
    StyleToggle *m_fill = nullptr;
    StyleToggle *m_handwriting = nullptr;
    StyleToggle *m_callout = nullptr;
    QWidget *m_blurSegments = nullptr;
    QButtonGroup *m_blurGroup = nullptr;
    CompactPopUp *m_blurMenu = nullptr;
    CropControls *m_crop = nullptr;
    Popover *m_popover = nullptr;
};
