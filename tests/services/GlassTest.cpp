#include "services/Glass.h"
#include "services/HUDView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

class GlassTest : public QObject
{
    Q_OBJECT

private slots:
    void darkGlassWithAShadowBelow();
    void opaqueToastIsCutToItsCapsule();
};

void GlassTest::darkGlassWithAShadowBelow()
{
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRectF shape(20, 20, 80, 30);
    {
        QPainter painter(&image);
        glassRounded(painter, shape, 14);
    }
    const QColor inside = image.pixelColor(60, 35);
    QVERIFY(inside.alpha() > 200);
    QVERIFY(inside.lightness() < 60);
    // The shadow falls 6 pixels down: more of it under the shape than over it.
    QVERIFY(qAlpha(image.pixel(60, 56)) > qAlpha(image.pixel(60, 14)) + 10);
    QCOMPARE(qAlpha(image.pixel(2, 2)), 0);
    // The rounded corner is outside the glass.
    QVERIFY(qAlpha(image.pixel(21, 21)) < inside.alpha());
}

void GlassTest::opaqueToastIsCutToItsCapsule()
{
    // Without a compositor the window's shape replaces transparency.
    HUDView opaque(QStringLiteral("Copiada"), QStringLiteral("checkmark.circle.fill"), std::nullopt, nullptr, false);
    const QRegion shape = opaque.mask();
    QVERIFY(!shape.isEmpty());
    QVERIFY(shape.contains(opaque.rect().center()));
    QVERIFY(!shape.contains(QPoint(17, 17)));      // the capsule's rounded corner
    QVERIFY(!shape.contains(QPoint(2, opaque.height() / 2))); // the shadow margin

    HUDView translucent(QStringLiteral("Copiada"), QStringLiteral("checkmark.circle.fill"), std::nullopt, nullptr, true);
    QVERIFY(translucent.mask().isEmpty());
    QVERIFY(translucent.testAttribute(Qt::WA_TranslucentBackground));
}

QTEST_MAIN(GlassTest)
#include "GlassTest.moc"
