#include "platform/file/FileError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

// Failures of the file system read in Spanish in our messages, whatever Qt and the C library say.
class FileErrorTest : public QObject
{
    Q_OBJECT

private slots:
    void reasonOfAnErrorNumber_data();
    void reasonOfAnErrorNumber();
    void reasonOfAFailedOpen();
};

void FileErrorTest::reasonOfAnErrorNumber_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << ENOSPC << "no queda espacio en el disco";
    QTest::newRow("no permission") << EACCES << "no tienes permiso";
    QTest::newRow("not permitted") << EPERM << "no tienes permiso";
    QTest::newRow("read-only disk") << EROFS << "el disco es de solo lectura";
    QTest::newRow("missing") << ENOENT << "no existe el archivo o la carpeta";
    QTest::newRow("too large") << EFBIG << "el archivo es demasiado grande";
    QTest::newRow("none of ours") << EXDEV << "error del sistema de archivos";
    QTest::newRow("no number") << 0 << "error del sistema de archivos";
}

void FileErrorTest::reasonOfAnErrorNumber()
{
    QFETCH(int, code);
    QFETCH(QString, reason);
    QCOMPARE(FileError::reason(code), reason);
}

// Qt keeps a device's failure as the C library's English text; ours comes from it.
void FileErrorTest::reasonOfAFailedOpen()
{
    QTemporaryDir temp;
    QFile file(temp.filePath(QStringLiteral("nowhere.json")));
    QVERIFY(!file.open(QIODevice::ReadOnly));
    QCOMPARE(FileError::reason(file), QStringLiteral("no existe el archivo o la carpeta"));
}

QTEST_GUILESS_MAIN(FileErrorTest)
#include "FileErrorTest.moc"
