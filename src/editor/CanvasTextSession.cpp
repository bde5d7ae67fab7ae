#include "editor/CanvasTextSession.h"

#include "document/Color.h"
#include "editor/CanvasGesture.h"
#include "editor/CanvasPoints.h"
#include "editor/EditorModel.h"
#include "editor/InlineTextField.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The field's frame starts this far above and left of the text's origin, in view points.
constexpr QPointF fieldInset(3, 2);
constexpr QSizeF minimumFieldSize(30, 18);

const QString &placeholder()
{
    static const QString text = QStringLiteral("Escribe…");
    return text;
}

} // namespace

CanvasTextSession::CanvasTextSession(EditorModel *model, QWidget *canvas, const CanvasPoints *points)
    : QObject(canvas)
    , m_model(model)
    , m_canvas(canvas)
    , m_points(points)
{
}

void CanvasTextSession::beginNew(QPointF at)
{
    m_editingID.reset();
    m_model->setSelectedID(std::nullopt);
    Annotation text(AnnotationKind::text, at, at, m_model->color(), m_model->lineWidth());
    text.fontSize = m_model->fontSize();
    text.filled = m_model->filled() || m_model->calloutText();
    text.handwritten = m_model->handwritten();
    showField(text);
}

void CanvasTextSession::editExisting(const Annotation &annotation)
{
    m_editingID = annotation.id;
    m_model->setSelectedID(std::nullopt);
    showField(annotation);
}

void CanvasTextSession::showField(const Annotation &annotation)
{
    m_template = annotation;
    m_origin = annotation.start;

    auto *field = new InlineTextField(m_canvas);
    field->setTextColor(annotation.filled ? contrasting(annotation.color) : annotation.color);
    // The annotation's face at the canvas's zoom; too small to make, at its own size.
    QFont font = annotation.textAttributes().font;
    const int scaled = int(std::round(font.pixelSize() * m_points->viewScale()));
    if (scaled >= 1)
        font.setPixelSize(scaled);
    field->setFont(font);
    field->setPlaceholderText(placeholder());
    field->setText(annotation.text);
    connect(field, &InlineTextField::textChanged, this, &CanvasTextSession::layoutField);
    connect(field, &InlineTextField::returnPressed, this, &CanvasTextSession::commit);
    connect(field, &InlineTextField::editingFinished, this, &CanvasTextSession::commit);
    connect(field, &InlineTextField::escapePressed, this, &CanvasTextSession::cancel);
    m_textField = field;
    layoutField();
    field->show();
    field->setFocus(Qt::OtherFocusReason);
}

// The field covers the preview's text block at the canvas's zoom, a little wider while it has
// no fixed width so the next character fits before the field grows.
void CanvasTextSession::layoutField()
{
    const std::optional<Annotation> typed = preview();
    if (!m_textField || !typed)
        return;
    const qreal scale = m_points->viewScale();
    const QPointF textOrigin = m_points->viewPoint(m_origin);
    const QSizeF text = typed->textSize();
    const int pixelSize = m_textField->font().pixelSize();
    const qreal slack = pixelSize > 0 ? pixelSize / 2.0 : 7;
    const QSizeF size(std::max(text.width() * scale + 6 + (typed->boxWidth ? 0 : slack), minimumFieldSize.width()),
                      std::max(text.height() * scale + 4, minimumFieldSize.height()));
    // Widgets sit on whole points; the text keeps its exact place inside.
    const QRectF frame(textOrigin - fieldInset, size);
    const QRect placed(QPoint(int(std::floor(frame.left())), int(std::floor(frame.top()))),
                       QPoint(int(std::ceil(frame.right())) - 1, int(std::ceil(frame.bottom())) - 1));
    m_textField->setGeometry(placed);
    m_textField->showLayout(*typed, scale, textOrigin - QPointF(placed.topLeft()));
    m_canvas->update();
}

std::optional<Annotation> CanvasTextSession::preview() const
{
    if (!m_template || !m_textField)
        return std::nullopt;
    Annotation preview = *m_template;
    preview.text = m_textField->text();
    if (preview.text.isEmpty())
        preview.text = m_textField->placeholderText().isEmpty() ? QStringLiteral(" ") : m_textField->placeholderText();
    if (!m_editingID && preview.filled && m_model->calloutText() && !preview.pointer)
        preview.pointer = preview.suggestedPointer();
    return preview;
}

bool CanvasTextSession::paste()
{
    if (!m_textField)
        return false;
    m_textField->paste();
    return true;
}

void CanvasTextSession::commit()
{
    if (!m_textField || !m_template)
        return;
    const QString text = m_textField->text().trimmed();
    Annotation typed = *m_template;
    closeField();
    const std::optional<QUuid> id = std::exchange(m_editingID, std::nullopt);

    const qsizetype index = m_model->doc().indexOf(id);
    if (index >= 0) {
        if (text.isEmpty())
            m_model->commit([index](Document &d) { d.annotations.removeAt(index); });
        else if (text != m_model->doc().annotations[index].text)
            m_model->commit([index, text](Document &d) { d.annotations[index].text = text; });
        return;
    }
    // A new text, or one whose annotation has gone meanwhile (an undo), is added as typed.
    if (text.isEmpty())
        return;
    typed.text = text;
    if (m_model->calloutText() && typed.filled)
        typed.pointer = typed.suggestedPointer();
    const bool bubble = typed.filled;
    const QUuid typedID = typed.id;
    m_model->add(std::move(typed));
    // A bubble is selected, unless the tool chosen meanwhile is one that drops selections (the
    // tools without nodes): a selection unseen would be restyled by the colour keys.
    if (bubble && CanvasGesture::isNodeTool(m_model->tool()))
        m_model->setSelectedID(typedID);
}

void CanvasTextSession::cancel()
{
    closeField();
    m_editingID.reset();
}

// Runs inside the field's own signals, so the field is only hidden now and deleted later; it
// hears nothing more from this canvas, so hiding it cannot end the editing a second time.
void CanvasTextSession::closeField()
{
    InlineTextField *field = m_textField;
    m_textField = nullptr;
    m_template.reset();
    field->disconnect(this);
    // The keyboard comes back to the canvas unless something else in the window took it.
    if (m_canvas->window()->focusWidget() == field)
        m_canvas->setFocus(Qt::OtherFocusReason);
    field->hide();
    field->deleteLater();
    m_canvas->update();
}
