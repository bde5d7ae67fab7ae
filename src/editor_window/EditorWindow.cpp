/*
 * Accepts a close request before emitting closing(), and counts the menu bar's height only when
 * the bar is not a native one.
 */
#include "editor_window/EditorWindow.h"

#include <QCloseEvent>
#include <QMenuBar>

EditorWindow::EditorWindow(QWidget *parent)
    : QMainWindow(parent)
{
}

int EditorWindow::menuBarHeight() const
{
    const QMenuBar *bar = menuBar();
    return bar->isNativeMenuBar() ? 0 : bar->sizeHint().height();
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closing();
}
