#include "shell/PreferencesWindow.h"

#include <QCloseEvent>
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
    m_content->setFixedSize(contentSize);
    layout->addWidget(m_content);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PreferencesWindow::closeEvent(QCloseEvent *event)
{
    emit closing();
    QWidget::closeEvent(event);
}
