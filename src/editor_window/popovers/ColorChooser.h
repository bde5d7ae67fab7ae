#pragma once

#include "editor/EditorModel.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class SwatchButton;

// The content of an editor's colour popover: a grid of 45 swatches (eight hues in five shades
// and a column of greys), a preview of the current colour beside a "#RRGGBB" field, and "Más
// colores…", which hands over to the system colour dialog. Every pick sets the editor's colour
// and restyles the selected annotation.
class ColorChooser : public QWidget {
    Q_OBJECT
public:
    explicit ColorChooser(EditorModel *model, QWidget *parent = nullptr);

    // The grid's colours row by row, left to right, with their names.
    struct Entry {
        QString name;
        QColor color;
    };
    static QList<Entry> gridColors();

    QList<SwatchButton *> swatches() const { return m_swatches; }
    QLineEdit *field() const { return m_field; }

    // Makes `color` the editor's colour, restyles the selection and shows its hex.
    void pick(const QColor &color);

signals:
    // The host should close the popover.
    void dismissRequested();
    // The field held no colour; the system beep sounded.
    void hexRefused();

protected:
    void showEvent(QShowEvent *event) override;

private:
    class Preview;

    void submitHex();
    void openColorDialog();
    void sync();

    QPointer<EditorModel> m_model;
    QList<SwatchButton *> m_swatches;
    Preview *m_preview;
    QLineEdit *m_field;
};
