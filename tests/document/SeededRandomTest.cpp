/*
 * Checks that a UUID leads to a fixed, repeatable stream of numbers: table rows pin the starting
 * state and first three outputs, and the other tests compare generators with each other or check
 * the range.
 */
#include "document/SeededRandom.h"

#include <QTest>

class SeededRandomTest : public QObject {
    Q_OBJECT

private slots:
    void fixedSequences_data();
    void fixedSequences();
    void sameSeedSameSequence();
    void copyKeepsPosition();
    void valuesStayBelowOne();
};

// Seeds and outputs worked out by hand from SplitMix64 (outputs as the 53-bit integers before
// the scaling by 2^-53), so a wrong byte order, seed step or shift shows here.
void SeededRandomTest::fixedSequences_data()
{
    QTest::addColumn<QUuid>("uuid");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<QList<quint64>>("outputs");
    QTest::newRow("all zero") << QUuid() << quint64(0xedaef0fe90c1b215ull)
                              << QList<quint64>{0x56c99bbf3ce5eull, 0x1f101737847b7dull, 0x114aafedc15a31ull};
    QTest::newRow("mixed bytes") << QUuid::fromString(u"6e56f8a0-1234-4abc-8def-0123456789ab")
                                 << quint64(0xb68153f2b37b7b25ull)
                                 << QList<quint64>{0x120f5ef1441bc4ull, 0x9633ccc34422aull, 0x7ef4ff9451436ull};
    QTest::newRow("all ones") << QUuid::fromString(u"ffffffff-ffff-ffff-ffff-ffffffffffff")
                              << quint64(0x501dd00f2cf97b05ull)
                              << QList<quint64>{0x10f6c8907a1cceull, 0xfda33e95ead3eull, 0x10a93ff8d9363full};
}

void SeededRandomTest::fixedSequences()
{
    QFETCH(QUuid, uuid);
    QFETCH(quint64, seed);
    QFETCH(QList<quint64>, outputs);
    SeededRandom random(uuid);
    // Read before the first draw, so a wrong seed fails here rather than as a wrong output.
    QCOMPARE(random.state, seed);
    // Expected integers stay below 2^53, so a double holds them exactly: 0x1f101737847b7d becomes
    // about 0.9707.
    for (quint64 expected : outputs)
        QCOMPARE(random.next(), qreal(expected) / qreal(1ull << 53));
}

void SeededRandomTest::sameSeedSameSequence()
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    SeededRandom first(a), again(a), other(b);
    const qreal firstValue = first.next();
    QCOMPARE(again.next(), firstValue);
    QVERIFY(other.next() != firstValue);
    // Both generators have drawn once, so this compares draws 2 to 101.
    for (int i = 0; i < 100; ++i)
        QCOMPARE(again.next(), first.next());
}

void SeededRandomTest::copyKeepsPosition()
{
    SeededRandom random(QUuid::createUuid());
    random.next();
    // Copied after one draw: a copy restarting from the seed, or sharing state with the original,
    // would give a different value.
    SeededRandom copy = random;
    QCOMPARE(copy.next(), random.next());
}

void SeededRandomTest::valuesStayBelowOne()
{
    // Braces matter: with parentheses, this would declare a function.
    SeededRandom random{QUuid()};
    for (int i = 0; i < 100000; ++i) {
        const qreal value = random.next();
        QVERIFY(value >= 0 && value < 1);
    }
}

QTEST_GUILESS_MAIN(SeededRandomTest)
#include "SeededRandomTest.moc"
