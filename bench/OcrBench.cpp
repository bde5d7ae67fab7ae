// Text recognition of a 1200x400 screen region: the first call, which starts the engine, and
// warm calls with the four languages, then what each further language costs.
#include "capture/OCR.h"
#include "platform/ocr/TextRecognizer.h"
#include "Timing.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// These strings are both what is painted and what the result is checked against, so editing one
// changes the image and the score together.
const QStringList screenLines{
    "Archivo   Edición   Ver   Ventana   Ayuda",
    "El informe trimestral está listo para su revisión.",
    "The quarterly report is ready for your review.",
    "Reunión con el equipo de diseño el jueves a las 10:30",
    "Meeting with the design team on Thursday at 10:30",
    "Enviar comentarios antes del viernes, por favor.",
    "Please send your comments before Friday.",
    "Configuración > Privacidad > Grabación de pantalla",
    "Settings > Privacy > Screen Recording",
    "Total: 1.245,50 €   Pendiente: 320,00 €",
};

// Paints one string every 36 pixels. The tenth has its baseline at 32 + 36 * 9 = 356, inside the
// height of 400; an eleventh would still fit at 392, a twelfth would not.
QImage screenRegion(const QString &family)
{
    QImage image(1200, 400, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    QFont font(family);
    // A size in pixels, not points, keeps the text the same height whatever the resolution of the
    // screen.
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    for (int i = 0; i < screenLines.size(); ++i)
        painter.drawText(QPointF(24, 32 + 36 * i), screenLines[i]);
    return image;
}

constexpr int warmCalls = 7;
// CPU time of the process during the last warm calls, per call.
double warmCpu = 0;

// The first call and the median of the warm calls after it.
std::pair<double, double> firstAndWarm(const std::function<void()> &work)
{
    const double first = Timing::millisecondsOf(work);
    std::vector<double> warm;
    // Read after the first call, so the cost of starting an engine stays out of the CPU figure.
    const double cpuBefore = Timing::processCpuMilliseconds();
    for (int i = 0; i < warmCalls; ++i)
        warm.push_back(Timing::millisecondsOf(work));
    // Each call of this function overwrites the shared value, so a caller must print it before
    // measuring the next list.
    warmCpu = (Timing::processCpuMilliseconds() - cpuBefore) / warmCalls;
    return {first, Timing::median(warm)};
}

// Lines read exactly, white space aside.
int linesReadExactly(const QString &text)
{
    // Only the expected line is simplified: "Archivo   Edición" is looked up with single spaces,
    // and the recognized line must match that exactly. The order of lines does not matter, and
    // empty text scores 0.
    const QStringList read = text.split(u'\n');
    return int(std::ranges::count_if(screenLines, [&read](const QString &line) {
        return read.contains(line.simplified());
    }));
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object exists, because its constructor loads the
    // platform plugin. A value given by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int font =
        QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (font < 0) {
        std::fprintf(stderr, "DejaVu Sans (fonts-dejavu-core) is missing\n");
        return 1;
    }
    const QImage region = screenRegion(QFontDatabase::applicationFontFamilies(font).constFirst());

    // Each language list keeps its own engines, so every list pays its own start.
    std::printf("languages         first ms   warm ms   start ms   warm +ms vs one fewer   warm CPU ms\n");
    const QStringList all{"spa", "eng", "por", "fra"};
    double previousWarm = 0;
    // Runs the first one, two and three languages. The full list is left to OCR::recognizeSync
    // below, so that its first call there still includes the start of its engines.
    for (qsizetype count = 1; count < all.size(); ++count) {
        const QStringList languages = all.first(count);
        const auto [first, warm] =
            firstAndWarm([&] { TextRecognizer::recognize(region, languages); });
        // The start cost is the first call less a warm one: 900 ms and 100 ms give 800 ms. The
        // next column is the growth over the previous row, and 0.0 in the first row, which has
        // none before it.
        std::printf("%-16s %9.1f %9.1f %10.1f %10.1f %21.1f\n", qPrintable(languages.join('+')), first,
                    warm, first - warm, count == 1 ? 0.0 : warm - previousWarm, warmCpu);
        previousWarm = warm;
    }

    QString text;
    // Every call overwrites `text`, so the lines counted at the end come from the last warm call.
    // No result becomes empty text.
    const auto [first, warm] = firstAndWarm([&] { text = OCR::recognizeSync(region).value_or(""); });
    std::printf("%-16s %9.1f %9.1f %10.1f %10.1f %21.1f   (OCR::recognizeSync)\n",
                qPrintable(all.join('+')), first, warm, first - warm, warm - previousWarm, warmCpu);

    std::printf("\n1200x400 region of 16 px text: warm %.1f ms (target <= 300 ms) with %.1f ms of CPU, "
                "%d of %lld lines read exactly\n",
                warm, warmCpu, linesReadExactly(text), qlonglong(screenLines.size()));
    return 0;
}
