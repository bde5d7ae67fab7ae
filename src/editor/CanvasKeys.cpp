#include "editor/CanvasView.h"

#include "document/Palette.h"
#include "editor/EditorModel.h"
#include "editor/HoverInfo.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

// Holding any of these hands a letter or digit on to the window's shortcuts.
constexpr Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

bool CanvasView::event(QEvent *event)
{
    // Tab and Shift+Tab show and hide the tool palette here; Qt would move the focus instead
    // before the key ever reached keyPressEvent.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

// The keys named here act whatever modifiers are held; letters and digits only without
// Ctrl, Alt or Super. Keys left over go on to the window.
void CanvasView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        m_model->setToolbarHidden(!m_model->toolbarHidden());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Taken with every tool, so that Return never reaches a default button.
        if (m_model->tool() == Tool::crop)
            m_model->applyCrop();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        m_model->deleteSelected();
        return;
    case Qt::Key_Escape:
        escape();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (nudge(event))
            return;
        break;
    default:
        break;
    }
    if (!typeCommand(event))
        QWidget::keyPressEvent(event);
}

// Moves the selection by one point of the captured screen, or ten with Shift, as one undo
// step per press; only with the select tool.
bool CanvasView::nudge(const QKeyEvent *event)
{
    const std::optional<QUuid> id = m_model->selectedID();
    if (m_model->tool() != Tool::select || !id)
        return false;
    const qreal d = (event->modifiers() & Qt::ShiftModifier ? 10 : 1) * m_model->doc().pixelScale;
    QPointF by;
    switch (event->key()) {
    case Qt::Key_Left:
        by = QPointF(-d, 0);
        break;
    case Qt::Key_Right:
        by = QPointF(d, 0);
        break;
    case Qt::Key_Down:
        by = QPointF(0, d);
        break;
    default:
        by = QPointF(0, -d);
        break;
    }
    m_model->commit([&](Document &doc) {
        if (Annotation *selected = doc.find(id))
            selected->offset(by);
    });
    return true;
}

// Escape backs out one level: the pending crop, else the selection, else the window.
void CanvasView::escape()
{
    if (m_model->cropRect())
        m_model->setCropRect(std::nullopt);
    else if (m_model->selectedID())
        m_model->setSelectedID(std::nullopt);
    else
        window()->close();
}

// Letters pick tools, digits swatches, f the fill, Shift+C copies the colour under the
// pointer. Returns false for a key that is none of these.
bool CanvasView::typeCommand(const QKeyEvent *event)
{
    if (event->modifiers() & commandModifiers)
        return false;
    const QString typed = event->text().toLower();
    if (typed.isEmpty())
        return false;
    const QChar c = typed.front();
    if (c == u'c' && event->modifiers() & Qt::ShiftModifier) {
        m_hover->copyHex();
        return true;
    }
    for (Tool tool : allCases<Tool>()) {
        if (shortcut(tool) == c) {
            m_model->setTool(tool);
            return true;
        }
    }
    const QList<Palette::Swatch> &swatches = Palette::annotation();
    const int n = c.digitValue();
    if (n >= 1 && n <= swatches.size()) {
        m_model->applyColor(swatches[n - 1].color);
        return true;
    }
    if (c == u'f' && (supportsFill(m_model->tool()) || m_model->tool() == Tool::select)) {
        m_model->applyFilled(!m_model->filled());
        return true;
    }
    return false;
}
