#include "capture/HiddenWindows.h"

#include <QApplication>

HiddenWindows::HiddenWindows() : m_active(QApplication::activeWindow())
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() != Qt::Desktop) {
            m_windows.append(widget);
            widget->hide();
        }
    // The unmapping reaches the server before the capture thread reads it.
    if (!m_windows.isEmpty())
        QGuiApplication::sync();
}

void HiddenWindows::showAgain()
{
    for (const QPointer<QWidget>& widget : std::as_const(m_windows))
        if (widget)
            widget->show();
    if (m_active)
        m_active->activateWindow();
    m_windows.clear();
}
