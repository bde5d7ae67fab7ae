#pragma once

#include <QPointer>
#include <QWidget>

class EditorModel;
class QBoxLayout;
class QLabel;
class QPushButton;

// What the option area shows while a crop is pending: the size that will be cut, "Cancelar"
// (also Escape) and "Recortar".
class CropControls : public QWidget {
    Q_OBJECT
public:
    CropControls(EditorModel *model, QWidget *parent = nullptr);

    void setVertical(bool vertical);
    // Reads the pending crop from the model.
    void sync();

    // "W × H px" for a crop of that many whole pixels.
    static QString sizeText(QSize pixels);

    QLabel *symbol() const { return m_symbol; }
    QLabel *readout() const { return m_readout; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *cropButton() const { return m_crop; }

private:
    QPointer<EditorModel> m_model;
    QBoxLayout *m_layout;
    QLabel *m_symbol;
    QLabel *m_readout;
    QPushButton *m_cancel;
    QPushButton *m_crop;
};
