/*
 * Checks the menu that picks the palette's edge and hides or shows the tools, always against a
 * real EditorModel. Two tests never open it: they emit aboutToShow() by hand, the moment at which
 * the menu takes over the model's state, and trigger its actions directly. The third opens it and
 * examines the drawn pixels, because a null or non-null icon says nothing of the mark's shape.
 * Edges are addressed by their index in edgeActions(): bottom 0, top 1, left 2, right 3.
 */
#include "../PrivateHome.h"
#include "../editor/ModelFixture.h"

#include "editor/EditorModel.h"
#include "editor_window/palette/PalettePositionMenu.h"
#include "services/Settings.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

// Built before main(), ahead of the first use of the shared settings.
const PrivateHome privateHome;

class PalettePositionMenuTest : public QObject {
    Q_OBJECT

private slots:
    void listsTheEdgesWithOneChecked_data();
    void listsTheEdgesWithOneChecked();
    void currentEdgeShowsACheckMark();
    void choosingMovesAndHides();
};

// Lets the data table store the enum in a QVariant. It stands before the first addColumn or QFETCH
// that uses the type.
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
    EditorModel model(makeShot(10, 10), Settings::shared());
    // A known starting edge. In the "left" row, a menu that read the model only in its constructor
    // would still mark index 0 instead of 2.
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
    // The heading is an ordinary action in the list, disabled so that it cannot be chosen.
    QVERIFY(!menu.actions().first()->isEnabled());
    // The mark is an icon, so the current edge has one and the other three must have a null icon.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(!menu.edgeActions()[i]->icon().isNull(), i == checked);
}

// The mark before the current edge is a tick: ink along its upper right, little at its upper
// left, where a radio dot would be round.
void PalettePositionMenuTest::currentEdgeShowsACheckMark()
{
    EditorModel model(makeShot(10, 10), Settings::shared());
    model.setPaletteEdge(PaletteEdge::left);
    PalettePositionMenu menu(&model);
    menu.popup(QPoint(20, 20));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    const QImage image = menu.grab().toImage();
    // actionGeometry() gives logical coordinates, used below as pixel indices. At a ratio of 2,
    // position 10 would be pixel 20 and the wrong area would be read.
    QCOMPARE(image.devicePixelRatio(), 1.0);

    for (int i = 0; i < 4; ++i) {
        const QRect row = menu.actionGeometry(menu.edgeActions()[i]);
        // Sampled near the right end of the same row, so each row is compared with its own
        // background even if one is highlighted.
        const QColor background = image.pixelColor(row.right() - 2, row.center().y());
        // The leading square of the row, where styles put checks and icons, inside the menu's frame.
        const QRect lead(row.left() + 3, row.top() + 1, row.height() - 3, row.height() - 2);
        QList<QPoint> ink;
        for (int y = lead.top(); y <= lead.bottom(); ++y) {
            for (int x = lead.left(); x <= lead.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Sums the difference over the three channels, so faint smoothing is ignored. A
                // pixel 50 darker in each gives 150 and does not count; 51 gives 153 and does.
                if (std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
                        + std::abs(pixel.blue() - background.blue()) > 150)
                    ink.append(QPoint(x, y));
            }
        }
        // Index 2 is the left edge set above; the other rows must have no ink in the leading
        // square.
        if (i != 2) {
            QVERIFY2(ink.isEmpty(), qPrintable(menu.edgeActions()[i]->text()));
            continue;
        }
        // Enough pixels for the comparison of the two quarters to mean something, and at least one
        // for ink.first().
        QVERIFY(ink.size() > 12);
        QRect box(ink.first(), QSize(1, 1));
        for (const QPoint &p : ink)
            box |= QRect(p, QSize(1, 1));
        // QRectF keeps the true centre where QRect would round it. Columns 10 to 15 have their
        // centre at 13.0, and adding 0.5 to each pixel puts three columns on either side.
        const QPointF middle = QRectF(box).center();
        int upperLeft = 0;
        int upperRight = 0;
        for (const QPoint &p : ink) {
            if (p.y() + 0.5 < middle.y())
                ++(p.x() + 0.5 < middle.x() ? upperLeft : upperRight);
        }
        // The right quarter needs more than four times the ink of the left: 3 against 13 passes, 3
        // against 12 does not.
        QVERIFY2(upperLeft * 4 < upperRight, qPrintable(QStringLiteral("%1 %2").arg(upperLeft).arg(upperRight)));
    }
}

void PalettePositionMenuTest::choosingMovesAndHides()
{
    EditorModel model(makeShot(10, 10), Settings::shared());
    // Both values are set outright because the tests share one Settings object. The edge must also
    // differ from left, or choosing left would be no change to signal.
    model.setPaletteEdge(PaletteEdge::bottom);
    model.setToolbarHidden(false);
    PalettePositionMenu menu(&model);
    QSignalSpy edges(&model, &EditorModel::paletteEdgeChanged);

    menu.edgeActions()[2]->trigger();
    QCOMPARE(model.paletteEdge(), PaletteEdge::left);
    QCOMPARE(edges.count(), 1);

    menu.visibilityAction()->trigger();
    QVERIFY(model.toolbarHidden());
    // The label is checked after the menu's opening signal, which is when it has to match the
    // model.
    emit menu.aboutToShow();
    QCOMPARE(menu.visibilityAction()->text(), QStringLiteral("Mostrar herramientas"));

    menu.visibilityAction()->trigger();
    QVERIFY(!model.toolbarHidden());
    emit menu.aboutToShow();
    QCOMPARE(menu.visibilityAction()->text(), QStringLiteral("Ocultar herramientas"));
}

QTEST_MAIN(PalettePositionMenuTest)
#include "PalettePositionMenuTest.moc"
