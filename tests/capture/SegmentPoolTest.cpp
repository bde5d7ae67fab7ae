#include "platform/x11/SegmentPool.h"

#include <QFile>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace std::chrono_literals;

namespace {

// Shared memory this process has mapped in, in bytes.
qsizetype sharedResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf("RssShmem:");
    return at < 0 ? -1 : text.mid(at + 9).trimmed().split(' ').constFirst().toLongLong() * 1024;
}

} // namespace

class SegmentPoolTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(m_connection));
    }
    void cleanupTestCase() { xcb_disconnect(m_connection); }

    // Two captures of one display that overlap (the thumbnail of the first still shows) and one
    // of another display leave one segment for each display.
    void keepsOnePerDisplay()
    {
        SegmentPool pool(m_connection, screen(), 1h);
        const qsizetype left = 1920 * 1080 * 4;
        const qsizetype right = 1280 * 1024 * 4;
        const SegmentPool::Segment first = pool.take(left);
        const SegmentPool::Segment second = pool.take(left);
        const SegmentPool::Segment other = pool.take(right);
        QVERIFY(SegmentPool::isTaken(first.memory));
        QVERIFY(SegmentPool::isTaken(second.memory + left - 1));
        pool.giveBack(first);
        QVERIFY(!SegmentPool::isTaken(first.memory));
        pool.giveBack(second);
        pool.giveBack(other);
        QCOMPARE(pool.keptCount(), 2);

        const SegmentPool::Segment next = pool.take(left);
        QCOMPARE(next.memory, first.memory);
        pool.giveBack(next);
    }

    // A while after the last capture began, what is kept goes back to the system, and so does
    // what is given back later; the next capture keeps again.
    void releasesWhenIdle()
    {
        SegmentPool pool(m_connection, screen(), 100ms);
        const qsizetype size = 16 << 20;
        const qsizetype before = sharedResident();
        const SegmentPool::Segment kept = pool.take(size);
        const SegmentPool::Segment held = pool.take(size);
        std::memset(kept.memory, 1, size_t(size));
        std::memset(held.memory, 1, size_t(size));
        QVERIFY(sharedResident() >= before + 2 * size);
        pool.giveBack(kept);
        QCOMPARE(pool.keptCount(), 1);

        QTRY_COMPARE(pool.keptCount(), 0);
        pool.giveBack(held);
        QCOMPARE(pool.keptCount(), 0);
        QVERIFY(sharedResident() < before + size);

        pool.giveBack(pool.take(size));
        QCOMPARE(pool.keptCount(), 1);
    }

    // A segment is a memory file where the server takes one, and the server's first read of it,
    // sent ahead of the capture, raises no error whatever its size.
    void freshSegmentRaisesNoError_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("4K frame") << qsizetype(3840 * 2160 * 4);
        QTest::newRow("1280x1024, whole 64 KiB rows") << qsizetype(1280 * 1024 * 4);
        QTest::newRow("odd size") << qsizetype(333 * 777 * 4 + 4);
        QTest::newRow("under 64 KiB") << qsizetype(64 * 64 * 4);
    }
    void freshSegmentRaisesNoError()
    {
        QFETCH(qsizetype, size);
        SegmentPool pool(m_connection, screen(), 1h);
        const SegmentPool::Segment segment = pool.take(size);
        QVERIFY(segment.mapped);
        // After a round trip, the errors of everything sent before it have arrived.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        int errors = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            errors += event->response_type == 0;
            std::free(event);
        }
        QCOMPARE(errors, 0);
        pool.giveBack(segment);
    }

private:
    const xcb_screen_t* screen() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data; }

    xcb_connection_t* m_connection = nullptr;
};

QTEST_GUILESS_MAIN(SegmentPoolTest)
#include "SegmentPoolTest.moc"
