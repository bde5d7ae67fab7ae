#include "editor_window/PlainButton.h"

#include <QPainter>

PlainButton::PlainButton(QSize size, const QString &help, Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
{
    setFixedSize(size);
    setToolTip(help);
    setFocusPolicy(Qt::NoFocus);
    // Redraws on entering and leaving, for looks that show the hover.
    setAttribute(Qt::WA_Hover);
}

void PlainButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_look)
        m_look(painter, *this);
}
