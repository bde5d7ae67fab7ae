#include "services/SymbolIcon.h"

#include <QTest>

namespace {

int coveredPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    }
    return count;
}

} // namespace

class SymbolIconTest : public QObject
{
    Q_OBJECT

private slots:
    void everyNameHasAThemeIcon_data();
    void everyNameHasAThemeIcon();
    void unknownNameHasNoIcon();
    void whiteDetailsOfColouredIconsAreCutOut();
    void successIsACheckInACircle();
};

void SymbolIconTest::everyNameHasAThemeIcon_data()
{
    QTest::addColumn<QString>("symbol");
    for (const QString &name : SymbolIcon::names())
        QTest::newRow(qPrintable(name)) << name;
}

void SymbolIconTest::everyNameHasAThemeIcon()
{
    QFETCH(QString, symbol);
    QVERIFY(!SymbolIcon::icon(symbol).isNull());

    // The template is the brush wherever it covers anything.
    const QImage image = SymbolIcon::tinted(symbol, QSize(18, 18), 2, QColor(255, 0, 0));
    QCOMPARE(image.size(), QSize(36, 36));
    QVERIFY(coveredPixels(image) > 20);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255)
                QCOMPARE(pixel, qRgb(255, 0, 0));
        }
    }
}

void SymbolIconTest::unknownNameHasNoIcon()
{
    QVERIFY(SymbolIcon::icon(QStringLiteral("no.such.symbol")).isNull());
    QVERIFY(SymbolIcon::tinted(QStringLiteral("no.such.symbol"), QSize(18, 18), 1, Qt::red).isNull());
}

// A green badge with a white tick must not turn into a plain blob.
void SymbolIconTest::whiteDetailsOfColouredIconsAreCutOut()
{
    const QString symbol = QStringLiteral("checkmark.circle.fill");
    const QImage icon = SymbolIcon::icon(symbol).pixmap(QSize(18, 18), 2).toImage();
    const QImage shape = SymbolIcon::tinted(symbol, QSize(18, 18), 2, Qt::red);
    QVERIFY(coveredPixels(shape) < coveredPixels(icon) * 0.9);
}

// The success toast's symbol: a round badge with the tick cut out of it, not a checkbox.
void SymbolIconTest::successIsACheckInACircle()
{
    const QImage shape = SymbolIcon::tinted(QStringLiteral("checkmark.circle.fill"), QSize(18, 18), 2, Qt::red);
    QCOMPARE(shape.size(), QSize(36, 36));
    for (const QPoint corner : {QPoint(3, 3), QPoint(32, 3), QPoint(3, 32), QPoint(32, 32)})
        QVERIFY2(qAlpha(shape.pixel(corner)) < 16, qPrintable(QStringLiteral("corner %1,%2").arg(corner.x()).arg(corner.y())));
    for (const QPoint rim : {QPoint(18, 3), QPoint(3, 18), QPoint(32, 18), QPoint(18, 32)})
        QVERIFY2(qAlpha(shape.pixel(rim)) > 240, qPrintable(QStringLiteral("rim %1,%2").arg(rim.x()).arg(rim.y())));
    int cut = 0;
    for (int y = 6; y < 30; ++y) {
        for (int x = 6; x < 30; ++x)
            cut += qAlpha(shape.pixel(x, y)) < 64;
    }
    QVERIFY2(cut > 40, qPrintable(QString::number(cut)));
}

QTEST_MAIN(SymbolIconTest)
#include "SymbolIconTest.moc"
