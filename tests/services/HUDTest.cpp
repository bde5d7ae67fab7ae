/*
 * Shows real toasts through HUD::show and checks how long they stay, how one replaces another,
 * where they sit, what they draw and that input passes through them. The helpers find toasts among
 * the application's top-level widgets and reach their hide timer by its object name, so the tests
 * need no access to the HUD's insides. A toast outlives the test that showed it, so cleanup()
 * fades it out before the next one starts. The tests need a window system with a movable pointer,
 * and the click test also needs the xdotool program.
 */
#include "services/HUD.h"
#include "services/HUDView.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// Hidden toasts that still await deletion are left out, so a replaced toast does not count.
QList<HUDView *> visibleToasts()
{
    QList<HUDView *> toasts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *view = qobject_cast<HUDView *>(widget); view && view->isVisible())
            toasts.append(view);
    }
    return toasts;
}

// Null unless exactly one toast is visible afterwards, so checking the result also checks that the
// previous toast left the screen at once.
HUDView *showOne(const QString &message, std::optional<QColor> tint = std::nullopt)
{
    HUD::show(message, QStringLiteral("checkmark.circle.fill"), tint);
    const QList<HUDView *> toasts = visibleToasts();
    return toasts.size() == 1 ? toasts.first() : nullptr;
}

// Null if the toast has no timer of that name; renaming the timer breaks these tests.
QTimer *hideWork(HUDView *view)
{
    return view->findChild<QTimer *>(QStringLiteral("hideWork"));
}

// Fires the pending hide now instead of waiting its two seconds.
void fireHide(HUDView *view)
{
    // QTimer::timeout is a private signal that outside code cannot emit directly, so it is invoked
    // by name. In this thread the connected slots run before the call returns.
    QMetaObject::invokeMethod(hideWork(view), "timeout");
}

// A window that counts the presses the X server delivers to it.
class Beneath : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

} // namespace

class HUDTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void staysTwoSecondsThenFadesAway();
    void newToastReplacesTheCurrentOneAtOnce();
    void toastShownDuringFadeOutSurvivesIt();
    void sitsAboveTheBottomOfTheScreenUnderTheMouse_data();
    void sitsAboveTheBottomOfTheScreenUnderTheMouse();
    void neverTakesFocusOrClicks();
    void clicksReachTheWindowBeneath();
    void tintShowsADotInsteadOfTheSymbol();
    void longMessageStaysOnScreenInTwoLines();
};

// Qt Test calls this after each test function and each data row, failed ones too. It waits for the
// fade to end, since a toast still fading would be counted by the next test.
void HUDTest::cleanup()
{
    for (HUDView *view : visibleToasts())
        fireHide(view);
    QTRY_VERIFY(visibleToasts().isEmpty());
}

void HUDTest::staysTwoSecondsThenFadesAway()
{
    // QPointer turns null when the widget is deleted, which is how the end of the test tells a
    // deleted toast from a hidden one.
    QPointer<HUDView> view = showOne(QStringLiteral("Copiada"));
    QVERIFY(view);
    QTimer *timer = hideWork(view);
    QVERIFY(timer && timer->isActive() && timer->isSingleShot());
    QCOMPARE(timer->interval(), 2000);
    QTRY_COMPARE(view->windowOpacity(), 1.0);

    fireHide(view);
    QVERIFY(view->isVisible()); // fading out, not gone yet
    QTRY_VERIFY_WITH_TIMEOUT(!view, 2000);
}

void HUDTest::newToastReplacesTheCurrentOneAtOnce()
{
    QPointer<HUDView> first = showOne(QStringLiteral("Primero"));
    QVERIFY(first);
    QPointer<HUDView> second = showOne(QStringLiteral("Segundo"));
    QVERIFY(second);
    QVERIFY(second != first);
    // The old toast may be deleted already or merely hidden; either will do.
    QVERIFY(!first || !first->isVisible());
    QVERIFY(hideWork(second)->isActive());
    // The new toast gets its own full 2000 ms; the 200 ms of slack allow for a slow machine.
    QVERIFY(hideWork(second)->remainingTime() > 1800);
}

void HUDTest::toastShownDuringFadeOutSurvivesIt()
{
    QPointer<HUDView> old = showOne(QStringLiteral("Viejo"));
    // Starts the fade-out of the old toast, so that the next one appears while it is still
    // running.
    fireHide(old);
    QPointer<HUDView> fresh = showOne(QStringLiteral("Nuevo"));
    QVERIFY(fresh);
    QVERIFY(!old || !old->isVisible());
    // Waiting for the deletion comes first: only then has the end of the old fade had its chance
    // to take the new toast down too.
    QTRY_VERIFY(!old); // and its fade-out with it
    QVERIFY(fresh && fresh->isVisible());
    QVERIFY(hideWork(fresh)->isActive());
}

void HUDTest::sitsAboveTheBottomOfTheScreenUnderTheMouse_data()
{
    QTest::addColumn<int>("screenIndex");
    QTest::newRow("first screen") << 0;
    QTest::newRow("second screen") << 1;
}

void HUDTest::sitsAboveTheBottomOfTheScreenUnderTheMouse()
{
    QFETCH(int, screenIndex);
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screenIndex >= screens.size())
        QSKIP("the X server shows one monitor");
    const QRect visible = screens[screenIndex]->availableGeometry();
    QCursor::setPos(visible.center());
    // The pointer has to have arrived before the toast is shown, as its position decides the
    // screen.
    QTRY_COMPARE(QCursor::pos(), visible.center());

    HUDView *view = showOne(QStringLiteral("Guardado"));
    QVERIFY(view);
    const QRect frame = view->frameGeometry();
    // QRect::center() rounds to whole pixels, so an odd and an even width can differ by one.
    QVERIFY(qAbs(frame.center().x() - visible.center().x()) <= 1);
    // For an available area whose last row is 1079, the toast's last row is 1023.
    QCOMPARE(frame.bottom(), visible.bottom() - 56);
}

void HUDTest::neverTakesFocusOrClicks()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    // The window must hold the focus first, or the final comparison would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    HUDView *view = showOne(QStringLiteral("Copiada"));
    QVERIFY(view);
    QVERIFY(view->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(view->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Until the toast is on screen it has had no chance to take the focus.
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QCOMPARE(QApplication::activeWindow(), &window);
}

void HUDTest::clicksReachTheWindowBeneath()
{
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    QCursor::setPos(visible.center());
    Beneath window;
    // Without a frame the window's own area fills the whole rectangle, so no title bar can swallow
    // the click.
    window.setWindowFlags(Qt::FramelessWindowHint);
    // The lower half of the screen, where the toast will lie over it.
    window.setGeometry(visible.adjusted(0, visible.height() / 2, 0, 0));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    HUDView *view = showOne(QStringLiteral("Copiada"));
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    const QPoint target = view->frameGeometry().center();
    // A separate program sends the click through the X server, which then picks the window;
    // QTest::mouseClick would hand the event straight to a widget. A missing xdotool gives a
    // non-zero result and fails here.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("mousemove"), QString::number(target.x()), QString::number(target.y()),
                                QStringLiteral("click"), QStringLiteral("1")}),
             0);
    QTRY_COMPARE(window.presses, 1);
    QVERIFY(view->isVisible());
}

void HUDTest::tintShowsADotInsteadOfTheSymbol()
{
    const QColor tint(0x2B, 0xD6, 0x7B);
    HUDView *dotted = showOne(QStringLiteral("#2BD67B"), tint);
    QVERIFY(dotted);
    const QImage withDot = dotted->grab().toImage();
    // The grabbed image is in device pixels: at a ratio of 2 the dot's logical x of 42 is found at
    // 84.
    const qreal ratio = withDot.devicePixelRatio();
    // The dot's centre: 16 margin + 18 padding + 8 into the 16-wide dot, vertically centred.
    const QPoint dotCentre = (QPointF(16 + 18 + 8, dotted->height() / 2.0) * ratio).toPoint();
    QCOMPARE(withDot.pixelColor(dotCentre).rgb(), tint.rgb());

    // The same message again, so that the tint is the one thing that changes between the two
    // pictures.
    HUDView *symbol = showOne(QStringLiteral("#2BD67B"));
    const QImage withSymbol = symbol->grab().toImage();
    QVERIFY(withSymbol.pixelColor(dotCentre).rgb() != tint.rgb());
}

void HUDTest::longMessageStaysOnScreenInTwoLines()
{
    const QRect visible = QGuiApplication::screenAt(QCursor::pos())->availableGeometry();
    // Each ten x's become a ten-character word ending in a space: 150 words that can wrap, still
    // 1500 characters.
    HUDView *view = showOne(QStringLiteral("No se pudo guardar: ") + QString(1500, QLatin1Char('x')).replace(
                                QLatin1String("xxxxxxxxxx"), QLatin1String("/carpeta/ ")));
    QVERIFY(view);
    QVERIFY(view->width() <= visible.width());
    QVERIFY(visible.contains(view->frameGeometry()));
    QCOMPARE(view->lines().size(), 2);
    // U+2026 is the ellipsis that marks the cut text.
    QVERIFY(view->lines().last().endsWith(QChar(0x2026)));

    // Explicit line breaks count towards the two lines as well: the third is dropped and the
    // second gets the ellipsis.
    view = showOne(QStringLiteral("uno\ndos\ntres"));
    QCOMPARE(view->lines(), (QStringList{QStringLiteral("uno"), QStringLiteral("dos") + QChar(0x2026)}));
}

QTEST_MAIN(HUDTest)
#include "HUDTest.moc"
