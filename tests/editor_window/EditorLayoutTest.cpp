/*
 * Checks the pure geometry of the editor window with table-driven Qt tests: content size, window
 * size, canvas insets, the places of the palette and the arrow options bar, and the edge nearest
 * the mouse. Each slot reads the rows that its _data twin set up and compares one computed result
 * with literal numbers. No widget is created and no state passes from one row to the next, so the
 * order of the slots does not matter.
 */
#include "editor_window/EditorLayout.h"

#include <QtTest>

using namespace EditorLayout;

class EditorLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void windowSize_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRectF>("visible");
        QTest::addColumn<QSizeF>("expected");
        const QRectF laptop(0, 25, 1440, 900);
        // On a 1440 x 900 area the upper limits are 94 % of the width and 90 % of the height:
        // 1353.6 x 810. A 100 x 100 image falls back to the lower bounds of 1380 x 620, and the
        // width limit then wins over 1380.
        QTest::newRow("small image at scale 2") << QSize(100, 100) << 2.0 << laptop << QSizeF(1353.6, 620);
        QTest::newRow("larger than the screen") << QSize(4000, 3000) << 1.0 << laptop << QSizeF(1353.6, 810);
        QTest::newRow("room around the image") << QSize(1200, 500) << 1.0 << QRectF(0, 0, 2560, 1400)
                                               << QSizeF(1380, 672);
        // 3000 x 1200 pixels at scale 2 are 1500 x 600 points; with 80 added to the width and 172
        // to the height that makes 1580 x 772. In the row before, 1200 + 80 stays under 1380, so
        // the lower bound decides the width.
        QTest::newRow("pixels count as points at scale 2") << QSize(3000, 1200) << 2.0 << QRectF(0, 0, 2560, 1400)
                                                           << QSizeF(1580, 772);
        QTest::newRow("small screen") << QSize(800, 600) << 1.0 << QRectF(0, 0, 800, 600) << QSizeF(752, 540);
        QTest::newRow("no pixel scale counts as 1") << QSize(1200, 500) << 0.0 << QRectF(0, 0, 2560, 1400)
                                                   << QSizeF(1380, 672);
    }
    void windowSize()
    {
        QFETCH(QSize, pixels);
        QFETCH(qreal, scale);
        QFETCH(QRectF, visible);
        QFETCH(QSizeF, expected);
        const QSizeF size = contentSize(pixels, scale, visible);
        // Limits such as 1440 * 0.94 are not exact in floating point, so the sides are compared
        // with a relative tolerance.
        QVERIFY2(qFuzzyCompare(size.width(), expected.width()) && qFuzzyCompare(size.height(), expected.height()),
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }

    void windowAroundTheContent_data()
    {
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<int>("menuBar");
        QTest::addColumn<QSize>("expected");
        // The menu bar adds its height to the content: 746 + 24 = 770. The later rows cover the
        // whole-number width (1353.6 gives 1354), the cap (880 + 24 = 904 is cut to 900) and the
        // 900 x 560 minimum.
        QTest::newRow("the menu bar above the content") << QSizeF(1380, 746) << 24 << QSize(1380, 770);
        QTest::newRow("no menu bar in the window") << QSizeF(1353.6, 620) << 0 << QSize(1354, 620);
        QTest::newRow("no higher than the usable area") << QSizeF(1300, 880) << 24 << QSize(1300, 900);
        QTest::newRow("at least the minimum size") << QSizeF(700, 500) << 24 << QSize(900, 560);
    }
    void windowAroundTheContent()
    {
        QFETCH(QSizeF, content);
        QFETCH(int, menuBar);
        QFETCH(QSize, expected);
        // The qualifier is needed: inside the class, plain windowSize finds the test slot without
        // parameters and hides the function of the namespace.
        QCOMPARE(EditorLayout::windowSize(content, menuBar, QRectF(0, 25, 1440, 900)), expected);
    }

    void insets_data()
    {
        QTest::addColumn<PaletteEdge>("edge");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QMarginsF>("expected");
        const QSizeF row(700, 52);
        // The palette's edge gets the palette's thickness plus 14 plus that side's plain margin:
        // 52 + 14 + 18 = 84 at the top, 80 + 14 + 28 = 122 at the left. Hidden, the plain margins
        // 28, 18, 28, 22 remain.
        QTest::newRow("top") << PaletteEdge::top << false << QMarginsF(28, 84, 28, 22);
        QTest::newRow("bottom") << PaletteEdge::bottom << false << QMarginsF(28, 18, 28, 88);
        QTest::newRow("left") << PaletteEdge::left << false << QMarginsF(122, 18, 28, 22);
        QTest::newRow("right") << PaletteEdge::right << false << QMarginsF(28, 18, 122, 22);
        for (PaletteEdge edge : allCases<PaletteEdge>())
            QTest::addRow("hidden at %s", qPrintable(rawValue(edge))) << edge << true << QMarginsF(28, 18, 28, 22);
    }
    void insets()
    {
        QFETCH(PaletteEdge, edge);
        QFETCH(bool, hidden);
        QFETCH(QMarginsF, expected);
        // A row palette 700 x 52 at the top and bottom, a column 80 x 500 at the sides.
        const QSizeF fitting = isVertical(edge) ? QSizeF(80, 500) : QSizeF(700, 52);
        QCOMPARE(canvasInsets(edge, hidden, fitting), expected);
    }

    void placement_data()
    {
        QTest::addColumn<PaletteEdge>("edge");
        QTest::addColumn<QRectF>("palette");
        QTest::addColumn<QRectF>("arrowOptions");
        // Content 1000 x 700 under a 40-high bar; palette 600 x 50 or 80 x 400, arrow bar 300 x 40.
        QTest::newRow("bottom") << PaletteEdge::bottom << QRectF(200, 636, 600, 50) << QRectF(350, 586, 300, 40);
        // The palette starts 10 under the bar, at 40 + 10 = 50, and the arrow bar 10 under the
        // palette, at 50 + 50 + 10 = 110. At the sides the palette is centred in the 660 below the
        // bar: 40 + (660 - 400) / 2 = 170.
        QTest::newRow("top") << PaletteEdge::top << QRectF(200, 50, 600, 50) << QRectF(350, 110, 300, 40);
        QTest::newRow("left") << PaletteEdge::left << QRectF(14, 170, 80, 400) << QRectF(350, 50, 300, 40);
        QTest::newRow("right") << PaletteEdge::right << QRectF(906, 170, 80, 400) << QRectF(350, 50, 300, 40);
    }
    void placement()
    {
        QFETCH(PaletteEdge, edge);
        QFETCH(QRectF, palette);
        QFETCH(QRectF, arrowOptions);
        const QRectF content(0, 0, 1000, 700);
        const QSizeF fitting = isVertical(edge) ? QSizeF(80, 400) : QSizeF(600, 50);
        const QRectF placed = paletteRect(edge, content, 40, fitting);
        QCOMPARE(placed, palette);
        QCOMPARE(arrowOptionsRect(edge, content, 40, placed, QSizeF(300, 40)), arrowOptions);
    }

    void dockEdge_data()
    {
        QTest::addColumn<QPointF>("mouse");
        QTest::addColumn<PaletteEdge>("expected");
        // Distances are shares of the width or height: 500 / 1000 and 350 / 700 are both 0.5, so
        // the tie order decides. Measured in points, top and bottom would win here with 350.
        QTest::newRow("centre: all equal, left first") << QPointF(500, 350) << PaletteEdge::left;
        QTest::newRow("bottom-left corner: left before bottom") << QPointF(0, 700) << PaletteEdge::left;
        QTest::newRow("top-right corner: right before top") << QPointF(1000, 0) << PaletteEdge::right;
        QTest::newRow("bottom-right corner") << QPointF(1000, 700) << PaletteEdge::right;
        QTest::newRow("near the bottom") << QPointF(500, 690) << PaletteEdge::bottom;
        QTest::newRow("near the top") << QPointF(500, 10) << PaletteEdge::top;
        QTest::newRow("near the right") << QPointF(990, 350) << PaletteEdge::right;
        QTest::newRow("relative, not absolute, distance") << QPointF(100, 50) << PaletteEdge::top;
        QTest::newRow("outside the window") << QPointF(-50, 350) << PaletteEdge::left;
    }
    void dockEdge()
    {
        QFETCH(QPointF, mouse);
        QFETCH(PaletteEdge, expected);
        QCOMPARE(nearestEdge(mouse, QSizeF(1000, 700)), expected);
    }
};

QTEST_GUILESS_MAIN(EditorLayoutTest)
#include "EditorLayoutTest.moc"
