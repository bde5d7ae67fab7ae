// A separate program showing two lines of large black text on white, for text capture.
// Arguments: x y width height, then the lines. Once painted it prints
// "<window id> <x> <y> <width> <height>", its client area in root coordinates.
#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QTextStream>
#include <QWidget>

class TextWindow : public QWidget {
public:
    explicit TextWindow(QStringList lines) : m_lines(std::move(lines)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(32);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < m_lines.size(); ++i)
            painter.drawText(QPointF(30, 60 + i * 56), m_lines[i]);
        if (!m_reported) {
            m_reported = true;
            const QPoint at = mapToGlobal(QPoint(0, 0));
            QTextStream(stdout) << winId() << ' ' << at.x() << ' ' << at.y() << ' ' << width() << ' ' << height()
                                << Qt::endl;
        }
    }

private:
    QStringList m_lines;
    bool m_reported = false;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5)
        return 2;
    TextWindow window(args.mid(4));
    window.setWindowTitle(QStringLiteral("Texto"));
    window.setGeometry(args[0].toInt(), args[1].toInt(), args[2].toInt(), args[3].toInt());
    window.show();
    return app.exec();
}
