// A separate program with plain windows of solid colours, so that they belong to another process.
// Arguments: groups of six: title, colour (#RRGGBB), x, y, width and height of the client area.
// Once every window has been painted it prints one line per window:
// "<window id> <x> <y> <width> <height>", the client area in root coordinates.
#include <QApplication>
#include <QPainter>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

class SolidWindow : public QWidget {
public:
    explicit SolidWindow(const QColor& colour) : m_colour(colour) {}
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), m_colour);
        painted = true;
    }

private:
    QColor m_colour;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    std::vector<std::unique_ptr<SolidWindow>> windows;
    for (qsizetype i = 0; i + 6 <= args.size(); i += 6) {
        auto window = std::make_unique<SolidWindow>(QColor::fromString(args[i + 1]));
        window->setWindowTitle(args[i]);
        window->setGeometry(args[i + 2].toInt(), args[i + 3].toInt(), args[i + 4].toInt(), args[i + 5].toInt());
        window->show();
        windows.push_back(std::move(window));
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!std::ranges::all_of(windows, [](const auto& window) { return window->painted; }))
            return;
        poll.stop();
        QTextStream out(stdout);
        for (const auto& window : windows) {
            const QPoint at = window->mapToGlobal(QPoint(0, 0));
            out << window->winId() << ' ' << at.x() << ' ' << at.y() << ' ' << window->width() << ' '
                << window->height() << Qt::endl;
        }
    });
    poll.start(20);
    return app.exec();
}
