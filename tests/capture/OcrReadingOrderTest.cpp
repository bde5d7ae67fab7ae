/*
 * Checks how recognised text boxes become one string: they are sorted by readsBefore, split into
 * lines, and joined with spaces inside a line and line breaks between lines. The table for text()
 * runs the whole path on hand-placed boxes, while groupedIntoLines() is given boxes in an order
 * already fixed, so the grouping is tested apart from the sort. The last two cases feed the sort
 * inputs for which the comparator gives no consistent order, and ask only that nothing is lost or
 * repeated.
 */
#include "capture/OCR.h"
#include "capture/StableSort.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using Observations = QList<TextObservation>;

namespace {

// A box in the normalised bottom-left space, placed by its left edge and vertical midpoint.
// The figures used are binary fractions, so the half-height boundary is met exactly.
TextObservation observed(std::optional<QString> text, qreal left, qreal midY,
                         qreal height = 0.125)
{
    // QRectF takes the lower edge here, as y grows upwards: a midpoint of 0.5 with the default
    // height of 0.125 gives a box from 0.4375 to 0.5625. The width is fixed, as the cases place
    // boxes by left edge and midpoint only.
    return {QRectF(left, midY - height / 2, 0.2, height), std::move(text)};
}

QStringList texts(const Observations &observations)
{
    // A missing candidate becomes an empty string instead of being skipped, so the list has one
    // entry per observation and the sizes stay comparable.
    QStringList result;
    for (const TextObservation &observation : observations)
        result.append(observation.topCandidate.value_or(QString()));
    return result;
}

} // namespace

class OcrReadingOrderTest : public QObject {
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<Observations>("observations");
        QTest::addColumn<QString>("expected");

        QTest::newRow("nothing") << Observations{} << QString();
        // The midpoints differ by 1/32, less than half the height (1/16), so both words are on one
        // line and the left edge decides, although "mundo" sits slightly higher.
        QTest::newRow("words out of order on one line")
            << Observations{observed("mundo", 0.5, 0.5 + 1.0 / 32), observed("Hola", 0.1, 0.5)}
            << "Hola mundo";
        QTest::newRow("lower line reported first")
            << Observations{observed("abajo", 0.1, 0.25), observed("arriba", 0.1, 0.75)}
            << "arriba\nabajo";
        QTest::newRow("side-by-side blocks read across")
            << Observations{observed("Nombre:", 0.1, 0.75), observed("Ciudad:", 0.1, 0.5),
                            observed("Ana", 0.6, 0.75), observed("Lima", 0.6, 0.5)}
            << "Nombre: Ana\nCiudad: Lima";
        // Half the smaller height (0.125) apart: one line to the comparator, which puts the
        // lower but further-left one first; two lines to the grouping.
        QTest::newRow("midpoints exactly half the smaller height apart")
            << Observations{observed("alto", 0.5, 0.5, 0.25), observed("bajo", 0.1, 0.4375)}
            << "bajo\nalto";
        QTest::newRow("identical boxes keep the reported order")
            << Observations{observed("uno", 0.1, 0.5), observed("dos", 0.1, 0.5),
                            observed("tres", 0.1, 0.5)}
            << "uno dos tres";
        QTest::newRow("line without candidate between lines")
            << Observations{observed("tres", 0.1, 0.25), observed(std::nullopt, 0.1, 0.5),
                            observed("uno", 0.1, 0.75)}
            << "uno\n\ntres";
        QTest::newRow("lines without candidate at the start and the end")
            << Observations{observed(std::nullopt, 0.1, 0.75), observed("dos", 0.1, 0.5),
                            observed(std::nullopt, 0.1, 0.25)}
            << "dos";
        // The empty observation adds no second space: the result is "a b" with a single one.
        QTest::newRow("observation without candidate inside a line")
            << Observations{observed("a", 0.1, 0.5), observed(std::nullopt, 0.3, 0.5),
                            observed("b", 0.5, 0.5)}
            << "a b";
        // Trimming applies to the joined text and not to its lines, so the space after "mundo"
        // stays, being followed by the line break.
        QTest::newRow("outer white space trimmed, inner kept")
            << Observations{observed(" \n Hola  mundo ", 0.1, 0.75), observed("adiós\n ", 0.1, 0.5)}
            << "Hola  mundo \nadiós";
    }

    void text()
    {
        QFETCH(Observations, observations);
        QFETCH(QString, expected);
        QCOMPARE(OCR::text(observations), expected);
    }

    void groupedIntoLines_data()
    {
        QTest::addColumn<Observations>("sorted");
        QTest::addColumn<QList<int>>("lineSizes");

        QTest::newRow("nothing") << Observations{} << QList<int>{};
        QTest::newRow("one line") << Observations{observed("a", 0.1, 0.5), observed("b", 0.4, 0.5)}
                                  << QList<int>{2};
        // Each midpoint is 3/64 above the last, under the half height of 1/16, while the first
        // and the third are 6/64 apart: the line grows from its last observation.
        QTest::newRow("each compared with the line's last observation")
            << Observations{observed("a", 0.1, 0.5), observed("b", 0.3, 0.5 + 3.0 / 64),
                            observed("c", 0.5, 0.5 + 6.0 / 64)}
            << QList<int>{3};
        QTest::newRow("exactly half the smaller height opens a new line")
            << Observations{observed("bajo", 0.1, 0.4375), observed("alto", 0.5, 0.5, 0.25)}
            << QList<int>{1, 1};
        QTest::newRow("a line returned to later opens a new one")
            << Observations{observed("a", 0.1, 0.75), observed("b", 0.1, 0.5),
                            observed("c", 0.5, 0.75)}
            << QList<int>{1, 1, 1};
    }

    // The rows are passed on in the order given, without sorting. Besides the line sizes, the
    // lines laid end to end must repeat the input, which shows that grouping neither drops nor
    // reorders an observation.
    void groupedIntoLines()
    {
        QFETCH(Observations, sorted);
        QFETCH(QList<int>, lineSizes);
        const QList<Observations> lines = OCR::groupedIntoLines(sorted);
        QList<int> sizes;
        Observations flattened;
        for (const Observations &line : lines) {
            sizes.append(int(line.size()));
            flattened.append(line);
        }
        QCOMPARE(sizes, lineSizes);
        QCOMPARE(texts(flattened), texts(sorted));
    }

    // a before b and b before c on one line by their left edges, while c stands higher than a:
    // a cycle, which the sort must survive in every input order.
    void sortSurvivesACyclicComparator()
    {
        Observations cycle{observed("a", 0.1, 0.5), observed("b", 0.3, 0.5 + 3.0 / 64),
                           observed("c", 0.5, 0.5 + 6.0 / 64)};
        QVERIFY(OCR::readsBefore(cycle[0], cycle[1]));
        QVERIFY(OCR::readsBefore(cycle[1], cycle[2]));
        QVERIFY(OCR::readsBefore(cycle[2], cycle[0]));
        // next_permutation visits all six orders only when it starts from the lowest one, and it
        // reports found as false once it wraps round. This sort and the loop condition must
        // therefore use the same key, the left edge.
        std::ranges::sort(cycle, {}, [](const TextObservation &o) { return o.boundingBox.left(); });
        do {
            // No order is right for a cycle, so the result is put in alphabetical order and only
            // its contents are checked.
            QStringList sorted = texts(stableSorted(cycle, OCR::readsBefore));
            sorted.sort();
            QCOMPARE(sorted, (QStringList{"a", "b", "c"}));
        } while (std::ranges::next_permutation(cycle, {}, [](const TextObservation &o) {
                     return o.boundingBox.left();
                 }).found);
    }

    void sortOfOverlappingBoxesIsAPermutation()
    {
        // The fixed seed gives the same sequence of numbers on each run, so a failure can be
        // repeated.
        QRandomGenerator random(8);
        Observations observations;
        for (int i = 0; i < 300; ++i)
            observations.append(observed(QString::number(i), random.bounded(1.0),
                                         random.bounded(1.0), 0.01 + random.bounded(0.2)));
        // The texts are the distinct numbers 0 to 299, so a lost or doubled observation shows up
        // once both lists are sorted as strings.
        QStringList sorted = texts(stableSorted(observations, OCR::readsBefore));
        QStringList original = texts(observations);
        sorted.sort();
        original.sort();
        QCOMPARE(sorted, original);
    }
};

QTEST_GUILESS_MAIN(OcrReadingOrderTest)
#include "OcrReadingOrderTest.moc"
