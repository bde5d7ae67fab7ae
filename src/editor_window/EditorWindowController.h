#pragma once

#include "capture/CaptureResult.h"
#include "services/PaletteEdge.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <functional>
#include <optional>

class CanvasView;
class EditorModel;
class EditorWindow;
class QWidget;
class Settings;

// The editor of one capture: it makes the model and the canvas, builds the window around them
// (menu bar, editor bar, canvas, tool palette, arrow options bar), sized to the image and the
// screen, keeps the canvas clear of the palette at whichever edge it docks, and carries out the
// editor's commands. Closing the window may copy the annotated image, then calls onClose.
//
// The window is built centred and hidden; the owner shows it. The controller owns the window.
class EditorWindowController : public QObject {
    Q_OBJECT

public:
    // The height of the editor bar, in points.
    static constexpr int titleRowHeight = 40;

    // The editor reads and stores its style and the user's choices in `settings`, which must
    // outlive it.
    EditorWindowController(const CaptureResult &shot, Settings &settings, QObject *parent = nullptr);
    ~EditorWindowController() override;

    // Every controller alive, oldest first: the windows of the application's editors.
    static const QList<EditorWindowController *> &all();

    EditorModel *model() const { return m_model; }
    CanvasView *canvas() const { return m_canvas; }
    QWidget *window() const;

    // Called last when the user has closed the window. The owner may drop the controller
    // there, with deleteLater: the window's close handler is still running.
    std::function<void()> onClose;

    // Undo first ends the text being typed, so a new text becomes a step and is undone at once;
    // redo leaves the text field open.
    void editorUndo();
    void editorRedo();
    // Copy, save, quick save and pin work on the final image, after ending the text being typed.
    void copy();
    // Pastes into the canvas, which takes the clipboard's picture, or its text while a text
    // is being typed.
    void paste();
    void editorSave();
    void saveAs();
    void editorQuickSave();
    void quickSave();
    // Asks for image files and inserts them over the capture.
    void editorInsertImage();
    // Inserts the pictures of the files once they are decoded (off the GUI thread), cascading
    // from the visible centre; a file that cannot be read is skipped, and a toast says so.
    void insertImageFiles(const QList<QUrl> &files);
    void pin();
    // Recognises the capture's text in the background and copies it.
    void extractText();
    // Docks the palette at the window edge nearest to the mouse, when that is another edge.
    void dockPaletteAtMouse();

signals:
    // The palette and the canvas insets have been laid out for the model's edge and visibility.
    void paletteLaidOut();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildContent();
    void observePalette();
    // Lays the palette out again on the next turn of the event loop.
    void applyPaletteLayout(bool animated);
    void layOutPalette(bool animated);
    // Puts the bar, canvas, palette and arrow options bar where the current edge wants them.
    void placeHostedViews(bool animated);
    void windowWillClose();
    std::optional<QImage> finalImage();

    EditorModel *m_model;
    EditorWindow *m_window;
    CanvasView *m_canvas = nullptr;
    QWidget *m_content = nullptr;
    // The hosted controls, each owned by the content widget.
    QPointer<QWidget> m_chrome;
    QPointer<QWidget> m_palette;
    QPointer<QWidget> m_arrowOptions;
    // The last values seen of the palette placement; repeated equal values lay out nothing.
    PaletteEdge m_seenEdge;
    bool m_seenHidden;
};
