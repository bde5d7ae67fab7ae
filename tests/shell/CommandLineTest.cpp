/*
 * Checks two CommandLine helpers with table-driven tests: each _data() function fills a table and
 * QtTest runs the function of the same name once per row. One table feeds argument lists to
 * valueAfter and compares the optional that comes back. The other feeds raw bytes to fileUrl,
 * sends the URL through text and back, and compares the bytes of the path.
 */
#include "shell/CommandLine.h"

#include <QtTest>

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void valueAfter_data();
    void valueAfter();
    void fileUrlKeepsTheNamesBytes_data();
    void fileUrlKeepsTheNamesBytes();
};

void CommandLineTest::valueAfter_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    const QString icon = QStringLiteral("--render-icon");
    QTest::newRow("absent") << QStringList{"vantrope"} << icon << false << QString();
    QTest::newRow("with path") << QStringList{"vantrope", icon, "out"} << icon << true << "out";
    QTest::newRow("last argument") << QStringList{"vantrope", "x", icon} << icon << false << QString();
    QTest::newRow("first occurrence") << QStringList{"vantrope", icon, "a", icon, "b"} << icon << true << "a";
    // The flag at index 1 has a value, so the trailing flag without one must not turn the result
    // into "not found".
    QTest::newRow("first is last-but-not") << QStringList{"vantrope", icon, "a", icon} << icon << true << "a";
    QTest::newRow("with equals") << QStringList{"vantrope", icon + "=/x"} << icon << false << QString();
    QTest::newRow("other case") << QStringList{"vantrope", "--Render-Icon", "x"} << icon << false << QString();
    QTest::newRow("value is a flag") << QStringList{"vantrope", icon, "--selftest", "d"} << icon << true
                                     << "--selftest";
    // Index 0 is searched like the rest; the program name gets no special treatment.
    QTest::newRow("as argument 0") << QStringList{icon, "x"} << icon << true << "x";
    QTest::newRow("selftest") << QStringList{"vantrope", "--open", "f", "--selftest", "d"} << "--selftest" << true
                              << "d";
    // An empty argument is still a value: the optional must hold an empty string, unlike the
    // "absent" row, where it holds nothing.
    QTest::newRow("open empty value") << QStringList{"vantrope", "--open", ""} << "--open" << true << QString("");
}

void CommandLineTest::valueAfter()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, flag);
    QFETCH(bool, found);
    QFETCH(QString, value);
    const auto result = CommandLine::valueAfter(arguments, flag);
    QCOMPARE(result.has_value(), found);
    // Dereferencing an empty optional is undefined, so the value column counts only in rows with
    // found set.
    if (found)
        QCOMPARE(*result, value);
}

void CommandLineTest::fileUrlKeepsTheNamesBytes_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("fileName");
    const QByteArray here = QDir::currentPath().toUtf8();
    QTest::newRow("absolute") << QByteArray("/tmp/captura.png") << QByteArray("/tmp/captura.png");
    // The name is resolved against the current directory and ".." is folded away, so "fotos" need
    // not exist.
    QTest::newRow("relative") << QByteArray("fotos/../captura.png") << here + "/captura.png";
    // Neither \xe9 nor \xff is valid UTF-8 here, so decoding the name as UTF-8 on the way would
    // lose these bytes.
    QTest::newRow("Latin-1, not UTF-8") << QByteArray("/tmp/caf\xe9 \xff.png") << QByteArray("/tmp/caf\xe9 \xff.png");
    // Left unescaped, "#" would start a fragment and "?" a query, cutting the path short.
    QTest::newRow("URL characters") << QByteArray("/tmp/50% #1?.png") << QByteArray("/tmp/50% #1?.png");
}

void CommandLineTest::fileUrlKeepsTheNamesBytes()
{
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, fileName);
    const QUrl url = CommandLine::fileUrl(argument);
    QVERIFY(url.isLocalFile());
    // The form the URL travels in, read back as a receiver does.
    const QUrl received(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    // The fully encoded path is plain ASCII, so toLatin1() loses nothing, and undoing the escapes
    // gives raw bytes: %E9 becomes 0xE9.
    QCOMPARE(QByteArray::fromPercentEncoding(received.path(QUrl::FullyEncoded).toLatin1()), fileName);
}

QTEST_APPLESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
