/*
 * Offers a colour in three ways: a computed grid of swatches, a hex field and a separate colour
 * panel. Grid and field both end in pick, which applies the colour to the model and refreshes the
 * controls at once; the panel is given the model and opened after this popover is asked to close.
 * Changes made elsewhere arrive through the model's queued signal in sync, which marks the
 * matching swatch and the preview but leaves the field's text alone, so typing is not overwritten.
 */
#include "editor_window/popovers/ColorChooser.h"

#include "document/Color.h"
#include "editor/EditorModel.h"
#include "editor_window/popovers/ColorPanelBridge.h"
#include "editor_window/SwatchButton.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row of the grid: the saturation and brightness that all hues share there.
struct Shade {
    qreal saturation;
    qreal brightness;
};

constexpr Shade shades[] = {{0.28, 1}, {0.58, 1}, {0.78, 0.96}, {0.85, 0.75}, {0.85, 0.5}};
// Read with the row index of `shades`, so it needs at least as many entries; both have five.
constexpr qreal grays[] = {1, 0.82, 0.6, 0.38, 0.12};

struct Hue {
    const char *name;
    qreal hue;
};

// Each hue is a fraction of the colour circle, as QColor::fromHsvF expects: 0.6 is 216 degrees.
constexpr Hue hues[] = {{"Rojo", 0},     {"Naranja", 0.07}, {"Amarillo", 0.13}, {"Verde", 0.37},
                        {"Turquesa", 0.48}, {"Azul", 0.6},     {"Violeta", 0.73},  {"Rosa", 0.9}};

// Eight hues and the column of greys make nine.
constexpr int columns = int(std::size(hues)) + 1;
constexpr int swatchDiameter = 22;
constexpr int swatchRingGap = 3;
// Swatches 6 apart. The ring reaches 1 further than half of that, into the neighbour's square,
// where that neighbour draws nothing: the squares overlap, which no layout does.
constexpr int swatchPitch = swatchDiameter + 6;
constexpr int swatchOverlap = SwatchButton::side(swatchDiameter, swatchRingGap) - swatchPitch;

// The font comes in by value, so the caller's own is left unchanged.
QFont pixelFont(int size, QFont::Weight weight = QFont::Normal, QFont font = QFont())
{
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

} // namespace

// The current colour in a rounded rectangle.
class ColorChooser::Preview : public QWidget {
public:
    explicit Preview(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(26, 22);
    }

    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Inset by half the outline's width of 0.5, so the stroke is not cut off at the widget's
        // edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
        painter.fillPath(shape, m_color);
        QColor outline = palette().color(QPalette::WindowText);
        outline.setAlphaF(0.2);
        painter.strokePath(shape, QPen(outline, 0.5));
    }

private:
    QColor m_color;
};

// Lists the colours row by row, each row ending in its grey: index 8 is the first grey and index 9
// the red of the second row. The constructor finds positions by dividing by `columns`, so this
// order and that count must agree.
QList<ColorChooser::Entry> ColorChooser::gridColors()
{
    QList<Entry> entries;
    for (int row = 0; row < int(std::size(shades)); ++row) {
        for (const Hue &hue : hues)
            entries.append({QString::fromUtf8(hue.name),
                            QColor::fromHsvF(hue.hue, shades[row].saturation, shades[row].brightness)});
        entries.append({QStringLiteral("Gris"), QColor::fromRgbF(grays[row], grays[row], grays[row])});
    }
    return entries;
}

ColorChooser::ColorChooser(EditorModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    auto *title = new QLabel(QStringLiteral("Color"), this);
    title->setFont(pixelFont(13, QFont::DemiBold));
    column->addWidget(title);

    const QList<Entry> entries = gridColors();
    // 45 entries in 9 columns give 5 rows.
    const int rows = int(entries.size()) / columns;
    auto *grid = new QWidget(this);
    // The pitch counts only up to where the next square would start, so the overlap is added once
    // for the part of the last square that reaches beyond it.
    grid->setFixedSize(columns * swatchPitch + swatchOverlap, rows * swatchPitch + swatchOverlap);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        auto *swatch = new SwatchButton(entry.color, swatchDiameter, swatchRingGap, 0.2, grid);
        swatch->setToolTip(entry.name + u' ' + hexString(entry.color));
        connect(swatch, &SwatchButton::clicked, this, [this, color = entry.color] { pick(color); });
        // Index 10 is column 1 of row 1, at (28, 28).
        swatch->move(int(i % columns) * swatchPitch, int(i / columns) * swatchPitch);
        m_swatches.append(swatch);
    }
    column->addWidget(grid);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_preview = new Preview(this);
    row->addWidget(m_preview);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("#RRGGBB"));
    m_field->setFont(pixelFont(12, QFont::Normal, QFontDatabase::systemFont(QFontDatabase::FixedFont)));
    m_field->setFixedWidth(96);
    connect(m_field, &QLineEdit::returnPressed, this, &ColorChooser::submitHex);
    row->addWidget(m_field);
    row->addStretch(1);
    auto *more = new QPushButton(QStringLiteral("Más colores…"), this);
    more->setObjectName(QStringLiteral("moreColors"));
    more->setFont(pixelFont(11));
    // The button does not take the keyboard focus from the hex field when clicked.
    more->setFocusPolicy(Qt::NoFocus);
    connect(more, &QPushButton::clicked, this, &ColorChooser::openColorDialog);
    row->addWidget(more);
    column->addLayout(row);

    if (model)
        connect(model, &EditorModel::changed, this, &ColorChooser::sync, Qt::QueuedConnection);
    sync();
}

void ColorChooser::sync()
{
    if (!m_model)
        return;
    const QString current = hexString(m_model->color());
    for (SwatchButton *swatch : std::as_const(m_swatches))
        swatch->setSelected(hexString(swatch->color()) == current);
    m_preview->setColor(m_model->color());
}

// Puts the current colour into the field each time the chooser is shown, replacing text that was
// typed but not submitted.
void ColorChooser::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_model)
        m_field->setText(hexString(m_model->color()));
    sync();
}

// The field is rewritten in the form hexString gives, whatever way the colour was entered. Calling
// sync directly updates the swatches without waiting for the queued signal.
void ColorChooser::pick(const QColor &color)
{
    if (!m_model)
        return;
    m_model->applyColor(color);
    m_field->setText(hexString(color));
    sync();
}

// Text that is no colour changes nothing: it stays in the field to be corrected, with a beep and
// hexRefused as the notice.
void ColorChooser::submitHex()
{
    if (const std::optional<QColor> color = colorFromHex(m_field->text())) {
        pick(*color);
        return;
    }
    QApplication::beep();
    emit hexRefused();
}

void ColorChooser::openColorDialog()
{
    // Sent before the panel opens, so that the popover is asked to close first.
    emit dismissRequested();
    if (m_model)
        ColorPanelBridge::shared().open(m_model);
}
