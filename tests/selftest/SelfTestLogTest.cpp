/*
 * Pins the exact text that SelfTestLog produces, both from its static formatting helpers and in
 * the file its notes become. The helpers run while the table of rows is being built, so formats()
 * only compares two finished strings per row. The file test adds notes, writes them to a temporary
 * folder and reads the bytes back.
 */
#include "selftest/SelfTestLog.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>

class SelfTestLogTest : public QObject {
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void fileHoldsTheLinesWithoutPrefix();
};

void SelfTestLogTest::formats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    constexpr qreal inf = std::numeric_limits<qreal>::infinity();
    QTest::newRow("true") << SelfTestLog::boolean(true) << "true";
    QTest::newRow("false") << SelfTestLog::boolean(false) << "false";
    QTest::newRow("truncated, not rounded") << SelfTestLog::whole(547.99) << "547";
    QTest::newRow("towards zero") << SelfTestLog::whole(-3.7) << "-3";
    // Truncating -0.4 in floating point gives negative zero, which would print with its sign.
    QTest::newRow("no minus zero") << SelfTestLog::whole(-0.4) << "0";
    QTest::newRow("beyond int") << SelfTestLog::whole(1e12 + 0.5) << "1000000000000";
    QTest::newRow("infinite, never cast") << SelfTestLog::whole(inf) << "inf";
    QTest::newRow("size") << SelfTestLog::size({900.6, 600.2}) << "900x600";
    QTest::newRow("point") << SelfTestLog::point(QPointF(760.9, 700)) << "760,700";
    QTest::newRow("missing point") << SelfTestLog::point(std::optional<QPointF>()) << "-";
    QTest::newRow("whole scale") << SelfTestLog::scale(1) << "1.0";
    QTest::newRow("fractional scale") << SelfTestLog::scale(1.5) << "1.5";
    QTest::newRow("scale 2") << SelfTestLog::scale(2) << "2.0";
}

void SelfTestLogTest::formats()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void SelfTestLogTest::fileHoldsTheLinesWithoutPrefix()
{
    SelfTestLog log;
    log.note(QStringLiteral("Deshacer: 16 → 15 → 16"));
    log.note(QStringLiteral("Editor abierto"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("selftest.log"));
    QVERIFY(log.writeTo(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A newline separates the notes and none follows the last; decoding as UTF-8 also checks the
    // arrows.
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("Deshacer: 16 → 15 → 16\nEditor abierto"));
    // The parent folder does not exist, so writeTo() has to report failure.
    QVERIFY(!log.writeTo(dir.filePath(QStringLiteral("missing/selftest.log"))));
}

QTEST_MAIN(SelfTestLogTest)
#include "SelfTestLogTest.moc"
