#include "AlertWatcher.h"
#include "FakePermission.h"
#include "capture/ScreenCapture.h"

#include <QtTest>

class PermissionTest : public QObject {
    Q_OBJECT

private slots:
    void ensurePermission_data();
    void ensurePermission();
    void alertOffersTheSettings_data();
    void alertOffersTheSettings();
    void x11NeverRefuses();
};

void PermissionTest::ensurePermission_data()
{
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("grantsOnRequest");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("alerts");

    QTest::newRow("granted") << true << false << true << 0 << 0;
    // The capture waits for the next action even when the prompt just granted it.
    QTest::newRow("granted in the prompt") << false << true << false << 1 << 0;
    QTest::newRow("refused") << false << false << false << 1 << 1;
}

void PermissionTest::ensurePermission()
{
    QFETCH(bool, granted);
    QFETCH(bool, grantsOnRequest);
    FakePermission permission;
    permission.granted = granted;
    permission.grantsOnRequest = grantsOnRequest;
    AlertWatcher watcher(QStringLiteral("Ahora no"));

    QTEST(ScreenCapture::ensurePermission(permission), "result");
    QTEST(permission.requests, "requests");
    QTEST(watcher.shown, "alerts");
    QCOMPARE(permission.settingsOpened, 0);
}

void PermissionTest::alertOffersTheSettings_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("settingsOpened");

    QTest::newRow("open") << QStringLiteral("Abrir Ajustes del Sistema") << 1;
    QTest::newRow("not now") << QStringLiteral("Ahora no") << 0;
    QTest::newRow("closed") << QString() << 0;
}

void PermissionTest::alertOffersTheSettings()
{
    QFETCH(QString, answer);
    FakePermission permission;
    AlertWatcher watcher(answer);

    ScreenCapture::requestPermissionInteractive(permission);

    QCOMPARE(watcher.shown, 1);
    QCOMPARE(watcher.text, QStringLiteral("Activa la Grabación de pantalla"));
    QCOMPARE(watcher.informativeText,
             QStringLiteral("Para capturar la pantalla, abre Ajustes del Sistema › Privacidad y seguridad › "
                            "Grabación de pantalla y audio del sistema, y activa «Vantrope».\n\n"
                            "Después cierra y vuelve a abrir Vantrope."));
    QCOMPARE(watcher.buttons, QStringList({"Abrir Ajustes del Sistema", "Ahora no"}));
    QCOMPARE(watcher.defaultButton, QStringLiteral("Abrir Ajustes del Sistema"));
    QTEST(permission.settingsOpened, "settingsOpened");
}

void PermissionTest::x11NeverRefuses()
{
    QVERIFY(ScreenCapture::hasPermission());
    AlertWatcher watcher(QStringLiteral("Ahora no"));
    QVERIFY(ScreenCapture::ensurePermission());
    ScreenCapture::requestPermissionInteractive();
    QCOMPARE(watcher.shown, 0);
}

QTEST_MAIN(PermissionTest)
#include "PermissionTest.moc"
