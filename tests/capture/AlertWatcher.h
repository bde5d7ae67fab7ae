/*
 * Checks every 10 ms for an active modal message box, records its contents and closes it, so a
 * test is not stuck in the alert's own event loop, where the timer keeps firing.
 */
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Answers the next modal alert with the button of the given text and remembers what it showed.
class AlertWatcher : public QObject {
public:
    explicit AlertWatcher(QString answer) : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, &AlertWatcher::poll);
        m_timer.start(10);
    }

    int shown = 0;
    QString text;
    QString informativeText;
    QStringList buttons;
    QString defaultButton;

private:
    void poll()
    {
        // Other modal widgets fail the cast and are left alone.
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!alert)
            return;
        // Everything is recorded before the answer, which closes the alert.
        ++shown;
        text = alert->text();
        informativeText = alert->informativeText();
        buttons.clear();
        QAbstractButton* answer = nullptr;
        for (QAbstractButton* button : alert->buttons()) {
            buttons << button->text();
            if (button->text() == m_answer)
                answer = button;
        }
        if (alert->defaultButton())
            defaultButton = alert->defaultButton()->text();
        // Without a button of that text the alert is rejected, so the test still goes on.
        answer ? answer->click() : alert->reject();
    }

    QString m_answer;
    QTimer m_timer;
};
