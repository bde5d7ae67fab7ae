#include "../PrivateHome.h"
#include "platform/x11/KeyGrabs.h"
#include "services/Settings.h"
#include "shell/AppDelegate.h"
#include "shell/HotKeyCenter.h"

#include <QProcess>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

const PrivateHome privateHome;

namespace {

constexpr quint32 ctrlShift = 0x5;
constexpr uint16_t altShiftServer = XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT;
constexpr uint16_t ctrlShiftServer = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

void xdotool(const QStringList &arguments)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
}

// Another program on the same X server, to hold combinations before us.
class OtherClient
{
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr)), m_symbols(xcb_key_symbols_alloc(m_connection))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherClient()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    // Whether the server let this client have the combination (no lock held).
    bool grab(char digit, uint16_t modifiers)
    {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, xcb_keysym_t(digit));
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 0, m_root, modifiers, code, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }
    void ungrabAll()
    {
        xcb_ungrab_key(m_connection, XCB_GRAB_ANY, m_root, XCB_MOD_MASK_ANY);
        xcb_aux_sync();
    }

private:
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t *m_connection;
    xcb_key_symbols_t *m_symbols;
    xcb_window_t m_root = XCB_NONE;
};

} // namespace

// The real grabs on the X server, pressed with xdotool.
class HotKeyX11Test : public QObject
{
    Q_OBJECT

private slots:
    void pressRunsOnceInEveryLockState();
    void takenCombinationIsMarkedAndPresetChangeMovesTheGrabs();
};

void HotKeyX11Test::pressRunsOnceInEveryLockState()
{
    HotKeyCenter center(serverKeyGrabs());
    int runs = 0;
    QVERIFY(center.registerKey(1, '1', ctrlShift, [&runs] { ++runs; }));
    // Presses reach us in the order they were made: once the marker's has run, every press
    // before it has been handled.
    int marks = 0;
    QVERIFY(center.registerKey(2, '2', ctrlShift, [&marks] { ++marks; }));
    const auto pressMarker = [&marks] {
        const int before = marks;
        xdotool({"key", "ctrl+shift+2"});
        return QTest::qWaitFor([&] { return marks == before + 1; });
    };

    xdotool({"key", "ctrl+shift+1"});
    QTRY_COMPARE(runs, 1);

    xdotool({"key", "Num_Lock"});
    xdotool({"key", "ctrl+shift+1"});
    xdotool({"key", "Num_Lock"});
    QTRY_COMPARE(runs, 2);

    // Held past the server's auto-repeat delay: still one capture.
    xdotool({"keydown", "ctrl+shift+1"});
    QTest::qWait(1200);
    xdotool({"keyup", "1", "keyup", "shift", "keyup", "ctrl"});
    QTRY_COMPARE(runs, 3);
    QVERIFY(pressMarker());
    QCOMPARE(runs, 3);

    // Another digit is not ours.
    xdotool({"key", "ctrl+shift+3"});
    QVERIFY(pressMarker());
    QCOMPARE(runs, 3);
}

void HotKeyX11Test::takenCombinationIsMarkedAndPresetChangeMovesTheGrabs()
{
    OtherClient other;
    QVERIFY(other.grab('2', ctrlShiftServer));
    Settings::shared().setShortcutPreset(ShortcutPreset::controlShift);

    AppDelegate delegate(Settings::shared(), {QStringLiteral("vantrope")});
    delegate.applicationDidFinishLaunching();
    QCOMPARE(delegate.failedShortcuts(), QSet{CaptureAction::window});
    // Ours now: another client is refused.
    QVERIFY(!other.grab('1', ctrlShiftServer));

    Settings::shared().setShortcutPreset(ShortcutPreset::optionShift);
    QCOMPARE(delegate.failedShortcuts(), QSet<CaptureAction>{});
    QVERIFY(other.grab('1', ctrlShiftServer));
    QVERIFY(!other.grab('1', altShiftServer));
    other.ungrabAll();
}

QTEST_MAIN(HotKeyX11Test)
#include "HotKeyX11Test.moc"
