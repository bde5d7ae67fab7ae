/*
 * Wraps the given content in a top-level window whose size the layout dictates, and announces a
 * close before the base class handles it.
 */
#include "shell/PreferencesWindow.h"

#include "editor_window/MainMenu.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

constexpr QSize contentSize(580, 760);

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
    // Ties the window to the layout's size hint, menu bar included, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PreferencesWindow::closeEvent(QCloseEvent *event)
{
    emit closing();
    QWidget::closeEvent(event);
}
