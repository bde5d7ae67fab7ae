#pragma once

#include <QMainWindow>

// The top-level window of one editor: the main menu in its menu bar and the editor's content
// below. It only tells its controller when the user closes it.
class EditorWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit EditorWindow(QWidget *parent = nullptr);

    // The height the menu bar takes in the window; none where the desktop shows the menu
    // elsewhere.
    int menuBarHeight() const;

signals:
    // The window is closing; it is hidden, not destroyed.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;
};
