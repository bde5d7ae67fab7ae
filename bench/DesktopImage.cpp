/*
 * Paints a make-believe desktop into one image, so that benchmarks get pixels as varied as those
 * of a real screen. make() lays down the wallpaper, then has drawWindow() frame and paint five
 * widgets from back to front, and ends with the top panel. The widget builders return parentless
 * widgets, which drawWindow() renders off screen and deletes. Sizes in make() and drawWindow() are
 * logical units, which the image's device pixel ratio turns into pixels. Random content comes from
 * generators with fixed seeds, so the order of the draws is part of the result.
 */
#include "DesktopImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Feeds the lattice hash and the generators; fileList() and spreadsheet() add 1 and 2 to get
// sequences of their own. Another value changes the pixels, and with them the figures measured on
// the image.
constexpr quint32 seed = 7;

// Smooth value noise in [0, 1): a hashed lattice, interpolated with a smoothstep.
double lattice(int x, int y)
{
    // Unsigned arithmetic wraps, so large products and negative coordinates are well defined here,
    // where int could overflow.
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 16 bits, so the largest result is 65535/65536, just below 1.
    return double((h ^ (h >> 16)) & 0xffff) / 65536.0;
}

double noise(double x, double y)
{
    // floor, not a plain cast, keeps fx and fy in [0, 1) for negative coordinates too: -0.25 falls
    // in cell -1 with a fraction of 0.75.
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    // The smoothstep is flat at both ends, so neighbouring cells meet without a visible crease; a
    // fraction of 0.25 becomes 0.15625.
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double top = lattice(x0, y0) + sx * (lattice(x0 + 1, y0) - lattice(x0, y0));
    const double bottom = lattice(x0, y0 + 1) + sx * (lattice(x0 + 1, y0 + 1) - lattice(x0, y0 + 1));
    return top + sy * (bottom - top);
}

// Adds octaves of noise, each at twice the frequency and half the weight of the one before. The
// weights start at 0.5, so the sum stays below 1 - 2^-octaves: 0.96875 for five octaves.
double fractal(double x, double y, int octaves)
{
    double sum = 0;
    double weight = 0.5;
    for (int i = 0; i < octaves; ++i, x *= 2, y *= 2, weight /= 2)
        sum += weight * noise(x, y);
    return sum;
}

// Sky with clouds above rolling hills, with a camera's faint grain.
QImage photo(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // One number is drawn per pixel, row by row, so a change in the loop order moves the grain.
    QRandomGenerator grain(seed);
    // Six lattice cells span the width whatever the size, so a larger picture shows the same scene
    // in more detail. Rows use the same factor, which keeps the proportions.
    const double scale = 6.0 / size.width();
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = double(y) / size.height();
        for (int x = 0; x < size.width(); ++x) {
            const double u = double(x) / size.width();
            // Height of the skyline in this column, as a fraction from the top. It stays between
            // 0.49 and 0.73, so the division by 1 - ridge below never meets zero.
            const double ridge = 0.55 + 0.12 * fractal(u * 3, 1.7, 5) - 0.06 * std::sin(u * 5);
            double r, g, b;
            if (v < ridge) {
                // Noise up to 0.45 is clear sky and from about 0.78 solid cloud; 0.6 gives a cover
                // of 0.45. Doubling the vertical frequency makes the clouds wider than they are
                // tall.
                const double cloud = std::clamp((fractal(x * scale, y * scale * 2, 6) - 0.45) * 3, 0.0, 1.0);
                r = 90 + 80 * v + cloud * 140;
                g = 140 + 60 * v + cloud * 100;
                b = 220 - 20 * v + cloud * 30;
            } else {
                const double field = fractal(x * scale * 4, y * scale * 8, 6);
                const double depth = (v - ridge) / (1 - ridge);
                r = 50 + 70 * field + 40 * depth;
                g = 90 + 90 * field - 20 * depth;
                b = 30 + 30 * field;
            }
            // From -3 to 3, the same for the three channels, so the grain changes brightness and
            // hardly the hue. The clamp below is needed for more than grain: red in a thick cloud
            // can pass 255.
            const int n = int(grain.bounded(7)) - 3;
            row[x] = qRgb(std::clamp(int(r) + n, 0, 255), std::clamp(int(g) + n, 0, 255), std::clamp(int(b) + n, 0, 255));
        }
    }
    return image;
}

QWidget* codeEditor()
{
    auto* editor = new QPlainTextEdit;
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPointSize(10);
    editor->setFont(mono);
    QRandomGenerator random(seed);
    const QStringList names{"width", "height", "stride", "band", "row", "filter", "level", "image", "pixels", "length"};
    QString text;
    for (int i = 0; i < 80; ++i) {
        // Both names are drawn on each pass, even for lines that use one or none; skipping a draw
        // would change the text that follows.
        const QString a = names[random.bounded(names.size())];
        const QString b = names[random.bounded(names.size())];
        switch (i % 6) {
        case 0: text += QStringLiteral("// Compute the %1 of each %2 before the next pass.\n").arg(a, b); break;
        case 1: text += QStringLiteral("const int %1 = %2 * %3 + 1;\n").arg(a, b).arg(random.bounded(100)); break;
        case 2: text += QStringLiteral("for (int i = 0; i < %1; ++i) {\n").arg(b); break;
        case 3: text += QStringLiteral("    %1[i] = std::min(%2[i], %3);\n").arg(a, b).arg(random.bounded(256)); break;
        case 4: text += QStringLiteral("}\n"); break;
        default: text += QStringLiteral("return %1.isEmpty() ? std::nullopt : %2;\n\n").arg(a, b); break;
        }
    }
    editor->setPlainText(text);
    return editor;
}

QWidget* fileList()
{
    auto* tree = new QTreeWidget;
    // Also sets the number of columns to four, which the texts set below rely on.
    tree->setHeaderLabels({"Nombre", "Tamaño", "Tipo", "Modificado"});
    tree->header()->resizeSection(0, 280);
    QRandomGenerator random(seed + 1);
    const QIcon folder = tree->style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon file = tree->style()->standardIcon(QStyle::SP_FileIcon);
    for (int i = 0; i < 60; ++i) {
        const bool isFolder = i < 12;
        // The constructor appends the item to the tree, which then owns it.
        auto* item = new QTreeWidgetItem(tree);
        item->setIcon(0, isFolder ? folder : file);
        item->setText(0, isFolder ? QStringLiteral("Proyecto %1").arg(i) : QStringLiteral("captura-%1.png").arg(1000 + i));
        item->setText(1, isFolder ? QStringLiteral("%1 elementos").arg(random.bounded(40))
                                  : QStringLiteral("%1,%2 MB").arg(random.bounded(9)).arg(random.bounded(10)));
        item->setText(2, isFolder ? QStringLiteral("Carpeta") : QStringLiteral("Imagen PNG"));
        // The minute is padded to two digits and the hour is not, as in 9:07.
        item->setText(3, QStringLiteral("%1 mar 2025, %2:%3").arg(1 + random.bounded(28)).arg(random.bounded(24))
                             .arg(random.bounded(60), 2, 10, QLatin1Char('0')));
    }
    tree->setAlternatingRowColors(true);
    return tree;
}

QWidget* settingsForm()
{
    // Layouts hand the widgets added to them to the form or its group boxes, so deleting the form
    // frees the lot.
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    auto* general = new QGroupBox(QStringLiteral("General"));
    auto* fields = new QFormLayout(general);
    fields->addRow(QStringLiteral("Nombre:"), new QLineEdit(QStringLiteral("Estación de trabajo")));
    auto* theme = new QComboBox;
    theme->addItems({"Claro", "Oscuro", "Automático"});
    fields->addRow(QStringLiteral("Tema:"), theme);
    auto* size = new QSpinBox;
    size->setValue(12);
    fields->addRow(QStringLiteral("Tamaño de letra:"), size);
    auto* volume = new QSlider(Qt::Horizontal);
    volume->setValue(70);
    fields->addRow(QStringLiteral("Volumen:"), volume);
    column->addWidget(general);
    auto* options = new QGroupBox(QStringLiteral("Opciones"));
    auto* checks = new QVBoxLayout(options);
    checks->addWidget(new QCheckBox(QStringLiteral("Abrir al iniciar sesión")));
    auto* sound = new QCheckBox(QStringLiteral("Reproducir sonido al capturar"));
    sound->setChecked(true);
    checks->addWidget(sound);
    auto* always = new QRadioButton(QStringLiteral("Guardar siempre"));
    always->setChecked(true);
    checks->addWidget(always);
    checks->addWidget(new QRadioButton(QStringLiteral("Preguntar antes de guardar")));
    column->addWidget(options);
    // Takes up the spare height, which keeps the buttons at the bottom.
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(new QPushButton(QStringLiteral("Cancelar")));
    buttons->addWidget(new QPushButton(QStringLiteral("Aceptar")));
    column->addLayout(buttons);
    return form;
}

QWidget* spreadsheet()
{
    auto* table = new QTableWidget(40, 8);
    table->setHorizontalHeaderLabels({"Mes", "Ventas", "Costes", "Margen", "Clientes", "Pedidos", "Media", "Δ"});
    QRandomGenerator random(seed + 2);
    for (int row = 0; row < 40; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Semana %1").arg(row + 1)));
        // Seven amounts per row with two padded decimals, such as 1234,05. The table owns its
        // items.
        for (int column = 1; column < 8; ++column)
            table->setItem(row, column, new QTableWidgetItem(QStringLiteral("%1,%2").arg(random.bounded(50000))
                                                                 .arg(random.bounded(100), 2, 10, QLatin1Char('0'))));
    }
    return table;
}

QWidget* photoViewer(QSize size, qreal scale)
{
    auto* label = new QLabel;
    // Rendered in device pixels and then tagged with the scale, so the grain is not blurred by
    // enlarging: a logical 653x389 at scale 2 is made as 1306x778.
    QPixmap picture = QPixmap::fromImage(photo(size * scale));
    picture.setDevicePixelRatio(scale);
    label->setPixmap(picture);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette dark = label->palette();
    dark.setColor(QPalette::Window, QColor(32, 32, 32));
    label->setPalette(dark);
    return label;
}

// A window as a window manager frames it: a soft shadow, a title bar with its buttons, then
// the widget's own pixels, drawn at the desktop's scale.
void drawWindow(QPainter& painter, QWidget* content, const QRect& frame, const QString& title, qreal scale)
{
    const int bar = 36;
    // Twelve nested, nearly transparent rectangles add up to a shadow, about 21% black near the
    // window and 2% at the rim. It sits 6 units low, so it reaches 18 below the frame and 6 above.
    for (int i = 1; i <= 12; ++i)
        painter.fillRect(frame.adjusted(-i, -i + 6, i, i + 6), QColor(0, 0, 0, 5));
    QPainterPath top;
    // Ten units taller than the bar, so the rounded lower corners lie under the content and just
    // the upper ones show.
    top.addRoundedRect(QRectF(frame.left(), frame.top(), frame.width(), bar + 10), 10, 10);
    painter.fillPath(top, QColor(236, 236, 238));
    painter.setPen(QColor(40, 40, 44));
    QFont font = painter.font();
    font.setPointSizeF(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(frame.left(), frame.top(), frame.width(), bar), Qt::AlignCenter, title);
    const QColor buttons[] = {QColor("#FF5F57"), QColor("#FEBC2E"), QColor("#28C840")};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(buttons[i]);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(frame.left() + 20 + i * 22, frame.top() + bar / 2.0), 6.5, 6.5);
    }
    content->resize(frame.width(), frame.height() - bar);
    // Has to be set before show(), which would otherwise open a real window on the display.
    content->setAttribute(Qt::WA_DontShowOnScreen);
    content->show();
    // Has the device resolution, so text is rendered sharp at scale 2 and drawImage() below copies
    // it without resampling.
    QImage pixels((content->size() * scale), QImage::Format_ARGB32_Premultiplied);
    pixels.setDevicePixelRatio(scale);
    pixels.fill(Qt::white);
    content->render(&pixels);
    painter.drawImage(QRect(frame.left(), frame.top() + bar, frame.width(), frame.height() - bar), pixels);
    // The content belongs to this function from the call on; callers must not use it afterwards.
    delete content;
}

} // namespace

namespace DesktopImage {

QImage make(QSize size)
{
    // A 4K screen runs at double size, as desktops set it up.
    const qreal scale = size.height() >= 1800 ? 2 : 1;
    // size is in device pixels. 3840x2160 at scale 2 and 1920x1080 at scale 1 share the logical
    // size 1920x1080, so both get the same layout. The ratio is set before the painter starts, so
    // that it paints in logical units.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    const QSizeF logical = QSizeF(size) / scale;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wallpaper(0, 0, logical.width(), logical.height());
    wallpaper.setColorAt(0, QColor(36, 52, 104));
    wallpaper.setColorAt(0.6, QColor(112, 78, 140));
    wallpaper.setColorAt(1, QColor(214, 120, 110));
    painter.fillRect(QRectF(QPointF(), logical), wallpaper);
    QRadialGradient glow(logical.width() * 0.7, logical.height() * 0.3, logical.width() * 0.5);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(QPointF(), logical), glow);

    const qreal w = logical.width();
    const qreal h = logical.height();
    // Turns fractions of the desktop into a whole-number rectangle: (0.42, 0.08, 0.4, 0.5) on
    // 1920x1080 gives 768x540 at (806, 86).
    const auto at = [&](qreal x, qreal y, qreal width, qreal height) {
        return QRectF(x * w, y * h, width * w, height * h).toRect();
    };
    // The order of these calls is the stacking order, with the photo viewer at the back and the
    // settings in front.
    drawWindow(painter, photoViewer(at(0, 0, 0.34, 0.36).size(), scale), at(0.6, 0.52, 0.36, 0.42),
               QStringLiteral("Colinas.jpg — Visor de imágenes"), scale);
    drawWindow(painter, spreadsheet(), at(0.42, 0.08, 0.4, 0.5), QStringLiteral("Ventas 2025.ods"), scale);
    drawWindow(painter, fileList(), at(0.04, 0.44, 0.42, 0.5), QStringLiteral("Imágenes — Archivos"), scale);
    drawWindow(painter, codeEditor(), at(0.03, 0.06, 0.44, 0.44), QStringLiteral("PngEncoder.cpp — Editor"), scale);
    drawWindow(painter, settingsForm(), at(0.72, 0.12, 0.24, 0.36), QStringLiteral("Preferencias"), scale);

    painter.fillRect(QRectF(0, 0, w, 28), QColor(24, 24, 28, 235));
    painter.setPen(QColor(235, 235, 240));
    // The painter still holds the bold font that drawWindow() set, so the panel text is bold as
    // well.
    QFont font = painter.font();
    font.setPointSizeF(10);
    painter.setFont(font);
    painter.drawText(QRectF(16, 0, 600, 28), Qt::AlignVCenter, QStringLiteral("Actividades    Archivos    Editar    Ver    Ayuda"));
    painter.drawText(QRectF(0, 0, w - 16, 28), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("mar 18  09:41"));
    painter.end();
    // Back to 1, so that callers see one unit per pixel; a 4K result would otherwise be drawn at
    // half its size.
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace DesktopImage
