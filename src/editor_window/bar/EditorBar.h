#pragma once

#include "editor_window/popovers/Popover.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class BarButton;
class EditorModel;
class EditorWindowController;
class HoverInfo;
class InfoPanel;
class PlainButton;

// The 40-point strip across the top of an editor window: the product mark and name with the
// readout of size, zoom and colour in the middle; undo, redo and clear on the left; on the
// right copy, quick save, insert image, pin, text recognition and the beautify popover, the
// "Guardar PNG" button and the toggle of the tool palette, whose context menu docks it.
//
// The buttons reach the window's controller through Commands, which hold it without owning
// it: the controller owns the window the bar is in.
class EditorBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 40;

    // What the buttons do that the model alone cannot.
    struct Commands {
        std::function<void()> undo;
        std::function<void()> redo;
        std::function<void()> copy;
        std::function<void()> quickSave;
        std::function<void()> insertImage;
        std::function<void()> pin;
        std::function<void()> extractText;
        std::function<void()> saveAs;
    };
    // The controller's commands; each does nothing once the controller is gone.
    static Commands commandsOf(EditorWindowController *controller);

    EditorBar(EditorModel *model, HoverInfo *hover, Commands commands, QWidget *parent = nullptr);

    // The beautify popover, while it exists.
    Popover *beautifyPopover() const { return m_beautifyPopover; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeTitle(HoverInfo *hover);
    QWidget *makeHistoryGroup();
    QWidget *makeActionGroup();
    BarButton *makeButton(const QString &symbol, const QString &help, const std::function<void()> &action);
    PlainButton *makeBeautifyButton();
    PlainButton *makeSaveButton();
    PlainButton *makePaletteToggle();
    void toggleBeautify();
    void sync();
    void centreTitle();

    EditorModel *m_model;
    Commands m_commands;
    QWidget *m_title = nullptr;
    QWidget *m_history = nullptr;
    QWidget *m_actions = nullptr;
    BarButton *m_undo = nullptr;
    BarButton *m_redo = nullptr;
    BarButton *m_clear = nullptr;
    PlainButton *m_beautifyButton = nullptr;
    PlainButton *m_paletteToggle = nullptr;
    QPointer<Popover> m_beautifyPopover;
};
