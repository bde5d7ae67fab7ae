#include "../editor/ModelFixture.h"

#include "editor/EditorModel.h"
#include "editor_window/PalettePositionMenu.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

class PalettePositionMenuTest : public QObject {
    Q_OBJECT

private slots:
    void listsTheEdgesWithOneChecked_data();
    void listsTheEdgesWithOneChecked();
    void choosingMovesAndHides();

private:
    PrivateSettingsStore m_store;
};

Q_DECLARE_METATYPE(PaletteEdge)

void PalettePositionMenuTest::listsTheEdgesWithOneChecked_data()
{
    QTest::addColumn<PaletteEdge>("edge");
    QTest::addColumn<int>("checked");
    QTest::newRow("bottom") << PaletteEdge::bottom << 0;
    QTest::newRow("top") << PaletteEdge::top << 1;
    QTest::newRow("left") << PaletteEdge::left << 2;
    QTest::newRow("right") << PaletteEdge::right << 3;
}

void PalettePositionMenuTest::listsTheEdgesWithOneChecked()
{
    QFETCH(PaletteEdge, edge);
    QFETCH(int, checked);
    EditorModel model(makeShot(10, 10));
    model.setPaletteEdge(PaletteEdge::bottom);
    PalettePositionMenu menu(&model);
    // The menu reads the model when it opens, not when it was made.
    model.setPaletteEdge(edge);
    emit menu.aboutToShow();

    QStringList titles;
    for (QAction *action : menu.actions())
        titles << action->text();
    QCOMPARE(titles, QStringList({"Posición de la paleta", "Abajo", "Arriba", "Izquierda", "Derecha", "",
                                  "Ocultar herramientas"}));
    QVERIFY(!menu.actions().first()->isEnabled());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(menu.edgeActions()[i]->isChecked(), i == checked);
}

void PalettePositionMenuTest::choosingMovesAndHides()
{
    EditorModel model(makeShot(10, 10));
    model.setPaletteEdge(PaletteEdge::bottom);
    model.setToolbarHidden(false);
    PalettePositionMenu menu(&model);
    QSignalSpy edges(&model, &EditorModel::paletteEdgeChanged);

    menu.edgeActions()[2]->trigger();
    QCOMPARE(model.paletteEdge(), PaletteEdge::left);
    QCOMPARE(edges.count(), 1);

    menu.visibilityAction()->trigger();
    QVERIFY(model.toolbarHidden());
    emit menu.aboutToShow();
    QCOMPARE(menu.visibilityAction()->text(), QStringLiteral("Mostrar herramientas"));

    menu.visibilityAction()->trigger();
    QVERIFY(!model.toolbarHidden());
    emit menu.aboutToShow();
    QCOMPARE(menu.visibilityAction()->text(), QStringLiteral("Ocultar herramientas"));
}

QTEST_MAIN(PalettePositionMenuTest)
#include "PalettePositionMenuTest.moc"
