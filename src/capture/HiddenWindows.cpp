#include "capture/HiddenWindows.h"

#include <QGuiApplication>
#include <QWindow>

HiddenWindows::HiddenWindows()
{
    for (const QWindow *window : QGuiApplication::topLevelWindows())
        if (window->isVisible())
            if (std::unique_ptr<ConcealedWindow> concealed = ConcealedWindow::conceal(*window))
                m_windows.push_back(std::move(concealed));
    // The hiding reaches the server before the capture thread reads it.
    if (!m_windows.empty())
        QGuiApplication::sync();
}
