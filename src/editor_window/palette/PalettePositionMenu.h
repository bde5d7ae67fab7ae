#pragma once

#include "editor/EditorModel.h"

#include <QMenu>
#include <QPointer>

class QAction;

// The menu that docks the tool palette at a window edge or hides it: the context menu of the
// palette and of the editor bar's palette toggle. Its checks and titles follow the model each
// time it opens.
class PalettePositionMenu : public QMenu {
    Q_OBJECT
public:
    explicit PalettePositionMenu(EditorModel *model, QWidget *parent = nullptr);

    // The four edges' actions, in the order Abajo, Arriba, Izquierda, Derecha.
    QList<QAction *> edgeActions() const { return m_edges; }
    QAction *visibilityAction() const { return m_visibility; }

    // Brings the checks and the last item's title up to date with the model.
    void sync();

private:
    QPointer<EditorModel> m_model;
    QList<QAction *> m_edges;
    QAction *m_visibility;
};
