/*
 * Holds the palette's place with an empty glass shape whose size and visibility follow the model.
 * The constructor syncs once; later syncs are queued, so they run after the code that changed the
 * model has returned.
 */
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
    case Kind::palette:
        return isVertical(m_model->paletteEdge()) ? QSize(84, 480) : QSize(760, 58);
    }
    return {};
}

void PlaceholderView::sync()
{
    switch (m_kind) {
    case Kind::palette:
        setVisible(!m_model->toolbarHidden());
        break;
    }
    // The preferred size flips between tall and wide with the palette's edge, so the layout has to
    // ask for it again.
    updateGeometry();
    update();
}

void PlaceholderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    glassRounded(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 22);
}
