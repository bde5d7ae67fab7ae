/*
 * Offers a checkable item for each palette edge and one that shows or hides the tools. Choosing an
 * item writes to the model, and sync() reads the model back whenever the menu is about to open, so
 * changes made elsewhere show up too.
 */
#include "editor_window/PalettePositionMenu.h"

#include "editor/EditorModel.h"

#include <QActionGroup>

PalettePositionMenu::PalettePositionMenu(EditorModel *model, QWidget *parent)
    : QMenu(parent)
    , m_model(model)
{
    // A disabled item rather than a section: some styles draw a section's title as a bare line.
    addAction(QStringLiteral("Posición de la paleta"))->setEnabled(false);
    // An action group is exclusive by default, so checking one edge unchecks the others.
    auto *group = new QActionGroup(this);
    for (PaletteEdge edge : allCases<PaletteEdge>()) {
        QAction *action = addAction(::title(edge));
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, edge] {
            if (m_model)
                m_model->setPaletteEdge(edge);
        });
        m_edges.append(action);
    }
    addSeparator();
    m_visibility = addAction(QString());
    connect(m_visibility, &QAction::triggered, this, [this] {
        if (m_model)
            m_model->setToolbarHidden(!m_model->toolbarHidden());
    });
    connect(this, &QMenu::aboutToShow, this, &PalettePositionMenu::sync);
    // Gives the visibility item, created with an empty text, its first label.
    sync();
}

void PalettePositionMenu::sync()
{
    if (!m_model)
        return;
    const QList<PaletteEdge> edges = allCases<PaletteEdge>();
    // The constructor appended the actions in the order of allCases, so one index fits both lists.
    for (qsizetype i = 0; i < edges.size(); ++i)
        m_edges[i]->setChecked(edges[i] == m_model->paletteEdge());
    m_visibility->setText(m_model->toolbarHidden() ? QStringLiteral("Mostrar herramientas")
                                                   : QStringLiteral("Ocultar herramientas"));
}
