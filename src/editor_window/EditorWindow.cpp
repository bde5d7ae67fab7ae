#include "editor_window/EditorWindow.h"

#include <QCloseEvent>

EditorWindow::EditorWindow(QWidget *parent)
    : QMainWindow(parent)
{
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closing();
}
