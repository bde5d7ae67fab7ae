#pragma once

#include <QWidget>

class QVBoxLayout;

// The window around the preferences: a fixed 580 x 760 content under the main menu's bar. It
// is made once and only hidden when closed, so it keeps its place between openings.
class PreferencesWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PreferencesWindow(QWidget *content);

    QWidget *content() const { return m_content; }

signals:
    // The window has just been closed (it still counts as visible while this runs).
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_content;
};
