#include "editor_window/PlaceholderView.h"

#include "editor/EditorModel.h"
#include "services/Glass.h"

#include <QPainter>

PlaceholderView::PlaceholderView(Kind kind, EditorModel *model, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_model(model)
{
    setFocusPolicy(Qt::NoFocus);
    connect(m_model, &EditorModel::changed, this, &PlaceholderView::sync, Qt::QueuedConnection);
    sync();
}

QSize PlaceholderView::sizeHint() const
{
    switch (m_kind) {
    case Kind::bar:
        return {900, 40};
    case Kind::palette:
        return isVertical(m_model->paletteEdge()) ? QSize(84, 480) : QSize(760, 58);
    case Kind::arrowOptions:
        return {380, 40};
    }
    return {};
}

void PlaceholderView::sync()
{
    switch (m_kind) {
    case Kind::bar:
        break;
    case Kind::palette:
        setVisible(!m_model->toolbarHidden());
        break;
    case Kind::arrowOptions:
        setVisible(m_model->tool() == Tool::arrow && m_model->showArrowOptions());
        break;
    }
    updateGeometry();
    update();
}

void PlaceholderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_kind == Kind::bar)
        painter.fillRect(rect(), palette().color(QPalette::Window).darker(104));
    else
        glassRounded(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_kind == Kind::palette ? 22 : 12);
}
