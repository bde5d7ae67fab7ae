#pragma once

#include <QWidget>

class QRect;

// The window around the preferences: a 580 x 760 content under the main menu's bar, shorter
// on a screen without room for it (the form scrolls). It is made once and only hidden when
// closed, so it keeps its place between openings.
class PreferencesWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PreferencesWindow(QWidget *content);

    QWidget *content() const { return m_content; }
    // Gives the content its full height where the window, with the window manager's title bar,
    // fits in `available`, else as much as fits.
    void fitTo(const QRect &available);

signals:
    // The window has just been closed (it still counts as visible while this runs).
    void closing();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_content;
};
