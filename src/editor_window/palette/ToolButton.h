#pragma once

#include "document/Tool.h"
#include "editor_window/SymbolGlyph.h"

#include <QAbstractButton>

// One shape tool of the palette: its symbol on a square that is brand-coloured, with a white
// symbol, while the tool is current, and faintly lit under the pointer otherwise.
class ToolButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToolButton(Tool tool, QWidget *parent = nullptr);

    Tool tool() const { return m_tool; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // "Title (X)": the tool's name and the key that picks it on the canvas.
    static QString helpText(Tool tool);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Tool m_tool;
    SymbolGlyph m_glyph;
    bool m_selected = false;
};
