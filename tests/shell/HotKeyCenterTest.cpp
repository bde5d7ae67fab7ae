/*
 * Exercises the bookkeeping between key registrations and the actions they run, with a fake in
 * place of the X server's grabs. A press goes in through the fake, the center queues it, and the
 * action runs once the event loop turns. Tests therefore look at the result after processEvents()
 * or a QTRY macro.
 */
#include "shell/HotKeyCenter.h"

#include "FakeKeyGrabs.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// X modifier bits: Control 4 + Shift 1 = 5; below, Alt (Mod1) 8 + Shift 1 = 9.
constexpr quint32 ctrlShift = 0x5;
constexpr quint32 altShift = 0x9;
// For a digit, the X key symbol equals its character code.
constexpr quint32 digit1 = '1';
constexpr quint32 digit2 = '2';

} // namespace

class HotKeyCenterTest : public QObject
{
    Q_OBJECT

private slots:
    void pressRunsTheActionOnTheEventLoop();
    void pressBeforeUnregisterIsDropped();
    void takenCombinationStoresNothing();
    void sameIdTwiceRunsTheLaterAction();
    void sameCombinationTwiceRunsTheLaterRegistration();
    void keyboardChangeIsAnnounced();

private:
    FakeKeyGrabs *m_grabs = nullptr;
    std::unique_ptr<HotKeyCenter> makeCenter()
    {
        auto grabs = std::make_unique<FakeKeyGrabs>();
        // Taken before the move, which empties `grabs`. The center owns the fake, so the pointer
        // must not be used after the center is gone.
        m_grabs = grabs.get();
        return std::make_unique<HotKeyCenter>(std::move(grabs));
    }
};

void HotKeyCenterTest::pressRunsTheActionOnTheEventLoop()
{
    auto center = makeCenter();
    int runs = 0;
    QVERIFY(center->registerKey(1, digit1, ctrlShift, [&runs] { ++runs; }));
    m_grabs->press(digit1, ctrlShift);
    // Zero straight after the press: the action is not called from inside the grab's callback.
    QCOMPARE(runs, 0);
    QTRY_COMPARE(runs, 1);
    m_grabs->press(digit1, altShift); // not grabbed
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

void HotKeyCenterTest::pressBeforeUnregisterIsDropped()
{
    auto center = makeCenter();
    int runs = 0;
    QVERIFY(center->registerKey(1, digit1, ctrlShift, [&runs] { ++runs; }));
    m_grabs->press(digit1, ctrlShift);
    // The press is already queued here; dropping the registration must also stop an action that
    // has not run yet.
    center->unregisterAll();
    QVERIFY(m_grabs->grabbed.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
}

void HotKeyCenterTest::takenCombinationStoresNothing()
{
    auto center = makeCenter();
    m_grabs->taken.append({digit2, ctrlShift});
    int runs = 0;
    QVERIFY(!center->registerKey(2, digit2, ctrlShift, [&runs] { ++runs; }));
    // Adds 10 rather than 1, so the total tells which of the two actions ran.
    QVERIFY(center->registerKey(1, digit1, ctrlShift, [&runs] { runs += 10; }));
    QCOMPARE(m_grabs->grabbed, (QList<FakeKeyGrabs::Combination>{{digit1, ctrlShift}}));
    m_grabs->press(digit1, ctrlShift);
    QTRY_COMPARE(runs, 10);
}

void HotKeyCenterTest::sameIdTwiceRunsTheLaterAction()
{
    auto center = makeCenter();
    QStringList runs;
    QVERIFY(center->registerKey(1, digit1, ctrlShift, [&runs] { runs.append("first"); }));
    QVERIFY(center->registerKey(1, digit2, ctrlShift, [&runs] { runs.append("second"); }));
    // Registering an id again does not release its first combination: both stay grabbed and both
    // run the later action, until unregisterAll() frees them together.
    QCOMPARE(m_grabs->grabbed.size(), 2);
    m_grabs->press(digit1, ctrlShift);
    m_grabs->press(digit2, ctrlShift);
    QTRY_COMPARE(runs, (QStringList{"second", "second"}));
    center->unregisterAll();
    QVERIFY(m_grabs->grabbed.isEmpty());
}

void HotKeyCenterTest::sameCombinationTwiceRunsTheLaterRegistration()
{
    auto center = makeCenter();
    QStringList runs;
    QVERIFY(center->registerKey(1, digit1, ctrlShift, [&runs] { runs.append("earlier"); }));
    QVERIFY(center->registerKey(2, digit1, ctrlShift, [&runs] { runs.append("later"); }));
    m_grabs->press(digit1, ctrlShift);
    QTRY_COMPARE(runs, QStringList{"later"});
}

void HotKeyCenterTest::keyboardChangeIsAnnounced()
{
    auto center = makeCenter();
    QSignalSpy changed(center.get(), &HotKeyCenter::keyboardChanged);
    m_grabs->onKeyboardChanged();
    // No waiting here: the signal is emitted within the callback.
    QCOMPARE(changed.size(), 1);
}

QTEST_GUILESS_MAIN(HotKeyCenterTest)
#include "HotKeyCenterTest.moc"
