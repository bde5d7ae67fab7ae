#pragma once

#include "editor/EditorModel.h"

#include <QColor>
#include <QColorDialog>
#include <QObject>
#include <QPointer>
#include <QTimer>

// The link from the one system colour dialog to the editor that opened it last. The dialog is
// non-modal and reports colours live; each sets that editor's colour and restyles its
// selection. A drag in the dialog, or any run of changes without a pause, is one undo step.
// The editor is held weakly: once it is gone the dialog's changes go nowhere.
class ColorPanelBridge : public QObject {
    Q_OBJECT
public:
    // The process's bridge, made on first use and kept as long as the application object.
    static ColorPanelBridge &shared();
    ~ColorPanelBridge() override;

    // Shows the dialog preset to the model's colour, and sends its changes to that model.
    void open(EditorModel *model);

    EditorModel *model() const { return m_model; }
    // Nothing until the first open().
    QColorDialog *dialog() const { return m_dialog; }

    // The pause after which a run of changes is one finished step.
    static constexpr int quietMilliseconds = 500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ColorPanelBridge();

    QColorDialog *makeDialog();
    void colorChanged(const QColor &color);
    void endGesture();

    QPointer<EditorModel> m_model;
    QPointer<QColorDialog> m_dialog;
    QTimer m_quiet;
    bool m_inGesture = false;
};
