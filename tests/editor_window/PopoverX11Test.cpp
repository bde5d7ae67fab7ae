#include "editor_window/popovers/Popover.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Real clicks from the X server: only they take the path on which Qt replays the press that
// closed a popup to the window under the pointer.
class PopoverX11Test : public QObject {
    Q_OBJECT

private slots:
    void secondClickOnTheAnchorClosesIt();
};

namespace {

bool clickAt(QPoint global)
{
    return QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(global.x()),
                                                         QString::number(global.y()), "click", "1"})
           == 0;
}

} // namespace

void PopoverX11Test::secondClickOnTheAnchorClosesIt()
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto *button = new QPushButton(QStringLiteral("Color"), &window);
    button->setGeometry(20, 20, 80, 30);
    auto *content = new QLabel(QStringLiteral("contenido"));
    content->setFixedSize(120, 60);
    auto *popover = new Popover(content, button);
    connect(button, &QPushButton::clicked, popover, &Popover::toggle);
    QSignalSpy clicks(button, &QPushButton::clicked);
    auto *other = new QPushButton(QStringLiteral("Otro"), &window);
    other->setGeometry(180, 20, 80, 30);
    QSignalSpy otherClicks(other, &QPushButton::clicked);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint anchor = button->mapToGlobal(button->rect().center());

    QVERIFY(clickAt(anchor));
    QTRY_VERIFY(popover->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(popover));

    QVERIFY(clickAt(anchor));
    QTRY_VERIFY(!popover->isVisible());
    // A replayed press would click the button again and reopen it. The X server's events come
    // in order: once a later click elsewhere has arrived, a replay would have too.
    QVERIFY(clickAt(other->mapToGlobal(other->rect().center())));
    QTRY_COMPARE(otherClicks.count(), 1);
    QVERIFY(!popover->isVisible());
    QCOMPARE(clicks.count(), 1);
}

QTEST_MAIN(PopoverX11Test)
#include "PopoverX11Test.moc"
