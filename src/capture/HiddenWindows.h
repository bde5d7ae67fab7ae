#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Our own visible windows (editors, toast, thumbnail, pins), hidden while the displays are read
// so that no capture shows them.
class HiddenWindows {
public:
    // GUI thread; hides them at once.
    HiddenWindows();

    bool isEmpty() const { return m_windows.isEmpty(); }
    // GUI thread.
    void showAgain();

private:
    QList<QPointer<QWidget>> m_windows;
    QPointer<QWidget> m_active;
};
