#pragma once

#include "document/Annotation.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QUuid>

#include <optional>

class CanvasPoints;
class EditorModel;
class InlineTextField;
class QWidget;

// Typing a text on the canvas: a field over the composition, at the canvas's zoom, for a new
// text or a stored one being re-edited, applied to the model as one undo step when it ends.
class CanvasTextSession : public QObject {
    Q_OBJECT

public:
    CanvasTextSession(EditorModel *model, QWidget *canvas, const CanvasPoints *points);

    // The stored text being re-edited, hidden behind the field; nothing for a new text.
    const std::optional<QUuid> &editingID() const { return m_editingID; }
    // The annotation as typed so far, drawn under the field's glyphs.
    std::optional<Annotation> preview() const;

    // Starts typing a new text at an image point.
    void beginNew(QPointF at);
    // Starts re-editing a stored text annotation: it is hidden behind the field and unselected.
    void editExisting(const Annotation &annotation);
    // Places the field again after the composition moved or scaled.
    void layoutField();
    // Applies the text as one undo step (or removes an emptied text); nothing when no text is
    // being typed.
    void commit();
    // Puts the clipboard's text into the field; false when no text is being typed.
    bool paste();

private:
    void showField(const Annotation &annotation);
    void cancel();
    void closeField();

    EditorModel *m_model;
    QWidget *m_canvas;
    const CanvasPoints *m_points;

    QPointer<InlineTextField> m_textField;
    std::optional<Annotation> m_template;
    std::optional<QUuid> m_editingID;
    QPointF m_origin;
};
