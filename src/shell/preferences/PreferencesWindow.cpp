#include "shell/preferences/PreferencesWindow.h"

#include "editor_window/MainMenu.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QSize contentSize(580, 760);
// The header and a few rows of the form stay in view however small the screen.
constexpr int shortestContent = 320;
// Room for the window manager's title bar and frame, which are known only once the window has
// been shown.
constexpr int frameAllowance = 48;

} // namespace

PreferencesWindow::PreferencesWindow(QWidget *content)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_content(content)
{
    setWindowTitle(QStringLiteral("Ajustes de Vantrope"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    MainMenu::build(bar, nullptr);
    m_content->setFixedSize(contentSize);
    layout->addWidget(m_content);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The window opens on the screen under the mouse.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        fitTo(screen->availableGeometry());
}

void PreferencesWindow::fitTo(const QRect &available)
{
    const int frame = std::max(frameAllowance, frameGeometry().height() - height());
    const int bar = layout()->menuBar()->sizeHint().height();
    const int room = available.height() - frame - bar;
    m_content->setFixedSize(contentSize.width(), std::clamp(room, shortestContent, contentSize.height()));
    layout()->activate();
}

void PreferencesWindow::showEvent(QShowEvent *event)
{
    // It may have been moved to another screen since it was last shown.
    if (const QScreen *current = screen())
        fitTo(current->availableGeometry());
    QWidget::showEvent(event);
}

void PreferencesWindow::closeEvent(QCloseEvent *event)
{
    emit closing();
    QWidget::closeEvent(event);
}
