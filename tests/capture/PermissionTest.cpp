/*
 * Checks how ScreenCapture asks for the screen recording permission and how it reports failures. A
 * FakePermission supplies the system's answer and counts the requests and the visits to the
 * settings, while an AlertWatcher answers the alert and records what it said. The table-driven
 * tests set up both, make one call and compare the counters with the row. x11NeverRefuses() leaves
 * the fake out and uses the default permission of the platform.
 */
#include "AlertWatcher.h"
#include "FakePermission.h"
#include "ToastText.h"
#include "capture/CaptureError.h"
#include "capture/ScreenCapture.h"
#include "platform/x11/X11Error.h"

#include <QtTest>

#include <functional>

namespace {

using Failure = std::function<void()>;

} // namespace

// Lets a test table carry the closures, so that report_data() can name a failure and report() can
// throw it later. The macro has to stand outside any namespace, hence its place after the closing
// brace.
Q_DECLARE_METATYPE(Failure)

class PermissionTest : public QObject {
    Q_OBJECT

private slots:
    void ensurePermission_data();
    void ensurePermission();
    void alertOffersTheSettings_data();
    void alertOffersTheSettings();
    void x11NeverRefuses();
    void report_data();
    void report();
    void cleanup();
};

void PermissionTest::ensurePermission_data()
{
    // The first two columns set up the fake; the other three are what the call must return and
    // leave in the counters.
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("grantsOnRequest");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("alerts");

    QTest::newRow("granted") << true << false << true << 0 << 0;
    // The capture waits for the next action even when the prompt just granted it.
    QTest::newRow("granted in the prompt") << false << true << false << 1 << 0;
    // One request, then one alert: the alert comes only after the request has been turned down. In
    // the row above, the request succeeds and no alert follows, yet the result is still false.
    QTest::newRow("refused") << false << false << false << 1 << 1;
}

void PermissionTest::ensurePermission()
{
    QFETCH(bool, granted);
    QFETCH(bool, grantsOnRequest);
    FakePermission permission;
    permission.granted = granted;
    permission.grantsOnRequest = grantsOnRequest;
    // Has to exist before the call, because the alert appears and is answered while the call runs.
    AlertWatcher watcher(QStringLiteral("Ahora no"));

    QTEST(ScreenCapture::ensurePermission(permission), "result");
    QTEST(permission.requests, "requests");
    QTEST(watcher.shown, "alerts");
    // The watcher answers "not now", so even the refused row must leave the settings closed.
    QCOMPARE(permission.settingsOpened, 0);
}

void PermissionTest::alertOffersTheSettings_data()
{
    // The label of the button to press. Only the first row presses the one that opens the
    // settings.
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

    // Called directly, without ensurePermission() in front of it, so one alert is expected
    // whatever the fake would say to a request.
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

// With no argument the calls use the platform's own permission. On X11 it must count as granted,
// and even the explicit request must raise no alert.
void PermissionTest::x11NeverRefuses()
{
    QVERIFY(ScreenCapture::hasPermission());
    AlertWatcher watcher(QStringLiteral("Ahora no"));
    QVERIFY(ScreenCapture::ensurePermission());
    ScreenCapture::requestPermissionInteractive();
    QCOMPARE(watcher.shown, 0);
}

void PermissionTest::report_data()
{
    QTest::addColumn<Failure>("failure");
    // What the fake says while the failure is reported. It decides between the two "no display"
    // rows: granted gives a toast with the error, refused gives a permission request and no toast.
    QTest::addColumn<bool>("granted");
    QTest::addColumn<int>("requests");
    // The whole text, made of a fixed opening and the error's own message. toastText() returns an
    // empty string when no toast is visible.
    QTest::addColumn<QString>("toast");

    const Failure declined = [] { throw DeclinedError(); };
    const Failure noDisplay = [] { throw CaptureError(CaptureError::noDisplay); };
    const Failure permissionDenied = [] { throw CaptureError(CaptureError::permissionDenied); };
    const Failure windowGone = [] { throw X11Error(3); };
    const Failure fileError = [] { throw std::runtime_error("No se pudo leer «a.png»."); };

    // A declined capture asks again even when the system says it is granted now.
    QTest::newRow("declined") << declined << true << 1 << QString();
    QTest::newRow("no display") << noDisplay << true << 0
                                << QStringLiteral("No se pudo capturar: No se encontró ninguna pantalla para capturar.");
    QTest::newRow("no display, refused") << noDisplay << false << 1 << QString();
    QTest::newRow("permission denied")
        << permissionDenied << true << 0
        << QStringLiteral("No se pudo capturar: Vantrope necesita el permiso de Grabación de pantalla.");
    // Only the engine's own errors stand for a missing permission.
    QTest::newRow("window gone, refused") << windowGone << false << 0
                                          << QStringLiteral("No se pudo capturar: La ventana ya no existe.");
    // An error from outside the capture code keeps its what() text, here behind the same opening
    // as the others.
    QTest::newRow("file error") << fileError << true << 0
                                << QStringLiteral("No se pudo capturar: No se pudo leer «a.png».");
}

void PermissionTest::report()
{
    QFETCH(Failure, failure);
    QFETCH(bool, granted);
    FakePermission permission;
    permission.granted = granted;
    // The refused rows that make a request can lead on to an alert, which would otherwise wait for
    // a user.
    AlertWatcher watcher(QStringLiteral("Ahora no"));

    try {
        // Thrown and caught rather than passed in directly. The reference keeps the error's real
        // type, which report() needs to tell a declined capture from a missing display or a file
        // error.
        failure();
    } catch (const std::exception& error) {
        ScreenCapture::report(error, permission);
    }

    QTEST(permission.requests, "requests");
    QTEST(toastText(), "toast");
}

// Runs after each row. toastText() finds any visible toast, so one left by "no display" would fail
// the next row, which expects none.
void PermissionTest::cleanup()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<HUDView*>(widget))
            widget->hide();
}

QTEST_MAIN(PermissionTest)
#include "PermissionTest.moc"
