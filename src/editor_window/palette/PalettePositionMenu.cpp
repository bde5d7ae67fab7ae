#include "editor_window/palette/PalettePositionMenu.h"

#include "editor/EditorModel.h"
#include "services/SymbolIcon.h"

#include <QIcon>
#include <QPixmap>

PalettePositionMenu::PalettePositionMenu(EditorModel *model, QWidget *parent)
    : QMenu(parent)
    , m_model(model)
{
    // A disabled item rather than a section: some styles draw a section's title as a bare line.
    addAction(QStringLiteral("Posición de la paleta"))->setEnabled(false);
    for (PaletteEdge edge : allCases<PaletteEdge>()) {
        QAction *action = addAction(::title(edge));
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
    sync();
}

void PalettePositionMenu::sync()
{
    if (!m_model)
        return;
    // A check mark of ours: styles draw a checked item of an exclusive group as a radio dot.
    const QIcon check(QPixmap::fromImage(SymbolIcon::tinted(QStringLiteral("checkmark"), QSize(16, 16), devicePixelRatioF(),
                                                            palette().color(QPalette::Text))));
    const QList<PaletteEdge> edges = allCases<PaletteEdge>();
    for (qsizetype i = 0; i < edges.size(); ++i)
        m_edges[i]->setIcon(edges[i] == m_model->paletteEdge() ? check : QIcon());
    m_visibility->setText(m_model->toolbarHidden() ? QStringLiteral("Mostrar herramientas")
                                                   : QStringLiteral("Ocultar herramientas"));
}
