#pragma once

#include <QWidget>

class EditorModel;
class HoverInfo;
class PlainButton;
class QLabel;

// The readout in the middle of the editor bar, on a faint capsule: the image's size in pixels,
// the canvas zoom and the colour under the pointer, a dot and its hex text ("—" off the image).
// Clicking the colour copies its hex text, as Shift+C does on the canvas.
class InfoPanel : public QWidget {
    Q_OBJECT

public:
    InfoPanel(EditorModel *model, HoverInfo *hover, QWidget *parent = nullptr);

    QString sizeText() const;
    QString zoomText() const;
    QString colorText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void paintColor(QPainter &painter, const PlainButton &button) const;

    EditorModel *m_model;
    HoverInfo *m_hover;
    QLabel *m_size;
    QLabel *m_zoom;
    PlainButton *m_color;
};
