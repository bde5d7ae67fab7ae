/*
 * Connects a column of controls to the model's BeautifySettings. The builder functions create each
 * row and record its widget next to a pointer to the settings field it stands for; a user's change
 * goes through edit, which hands a changed copy of the settings to the model, and the model's
 * changed signal leads back to sync, which writes all fields into the widgets. Handlers listen to
 * signals that only the user causes, or have them blocked during sync, so the loop ends there. The
 * default toggle is bound to the application settings instead of the frame.
 */
#include "editor_window/popovers/BeautifyPanel.h"

#include "document/Draw.h"
#include "document/Palette.h"
#include "editor/EditorModel.h"
#include "editor_window/LabelColor.h"
#include "editor_window/PlainButton.h"
#include "editor_window/popovers/SwitchButton.h"
#include "services/Settings.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int inset = 18;
constexpr int spacing = 14;
constexpr int columns = 6;
// Grid columns are 38 apart plus 8; the 42-wide cells overlap their columns by 2 on each side.
constexpr int columnPitch = 38 + 8;
constexpr int rowSpacing = 8;
constexpr QSize cellSize{42, 42};
constexpr qreal contentInset = 2;
constexpr qreal contentRadius = 10;
constexpr qreal ringRadius = 12;
constexpr int titleWidth = 64;
constexpr int readoutWidth = 28;
// The sliders are continuous; QSlider counts whole numbers, so it counts hundredths.
constexpr int sliderSteps = 100;

// The text colour is worked out once, from the palette the label has when it is made.
QLabel *label(const QString &text, qreal size, QFont::Weight weight, qreal opacity, QWidget *parent)
{
    auto *item = new QLabel(text, parent);
    item->setFont(Draw::systemFont(size, weight, parent));
    QPalette colors = item->palette();
    colors.setColor(QPalette::WindowText, LabelColor::of(colors, opacity));
    item->setPalette(colors);
    return item;
}

} // namespace

BeautifyPanel::BeautifyPanel(EditorModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setFixedWidth(panelWidth);
    setFont(Draw::systemFont(13, QFont::Normal, this));

    // Has to come first: the row builders below use m_group as the parent of what they make.
    m_group = new QWidget(this);
    auto *rows = new QVBoxLayout(m_group);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(spacing);
    rows->addWidget(label(QStringLiteral("Fondo"), 11, QFont::DemiBold, LabelColor::secondary, m_group));
    rows->addWidget(makeSwatchGrid());
    // The last argument is the largest value in the field's own units: the margin runs from 0 to
    // 160, the corners from 0 to 40.
    rows->addWidget(makeSlider(QStringLiteral("Margen"), &BeautifySettings::padding, 160));
    rows->addWidget(makeSlider(QStringLiteral("Esquinas"), &BeautifySettings::cornerRadius, 40));
    rows->addWidget(makeToggle(QStringLiteral("Sombra suave"), &BeautifySettings::shadow));
    rows->addWidget(makeToggle(QStringLiteral("Borde de luz"), &BeautifySettings::border));
    rows->addWidget(makeDefaultToggle());
    // The widget takes ownership of the effect. sync fetches it back and casts it to this type, so
    // another kind of effect here would need a change there.
    m_group->setGraphicsEffect(new QGraphicsOpacityEffect(m_group));
    // Off, the group fades by that opacity alone: its checkboxes keep their enabled colours
    // rather than also taking the theme's disabled grey.
    QPalette colors = m_group->palette();
    // Copies the active colour of each listed role into the disabled group of the palette; other
    // roles keep their disabled colours.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Base})
        colors.setColor(QPalette::Disabled, role, colors.color(QPalette::Active, role));
    m_group->setPalette(colors);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(inset, inset, inset, inset);
    stack->setSpacing(spacing);
    // The header stays outside m_group, which is disabled while the frame is off; inside it, the
    // switch could not turn the frame on again.
    stack->addWidget(makeHeader());
    stack->addWidget(m_group);

    // Queued, so the widgets are refreshed after the code that changed the model has returned.
    connect(m_model, &EditorModel::changed, this, &BeautifyPanel::sync, Qt::QueuedConnection);
    // The preferences window can change the default while the popover is open.
    connect(&m_model->settings(), &Settings::beautifyByDefaultChanged, this, &BeautifyPanel::syncDefaultToggle);
    // Reads the switch, the rows and the default toggle, so it must follow both makeHeader and the
    // rows of the group.
    sync();
}

QWidget *BeautifyPanel::makeHeader()
{
    auto *header = new QWidget(this);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(label(QStringLiteral("Embellecer captura"), 13, QFont::DemiBold, LabelColor::primary, header));
    texts->addWidget(
        label(QStringLiteral("Fondo, margen, esquinas y sombra"), 11, QFont::Normal, LabelColor::secondary, header));

    m_switch = new SwitchButton(header);
    // clicked is raised by the user and not by setChecked, so sync can move the switch without
    // causing an edit.
    connect(m_switch, &QAbstractButton::clicked, this,
            [this](bool on) { edit([on](BeautifySettings &b) { b.enabled = on; }); });

    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(texts, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    return header;
}

QWidget *BeautifyPanel::makeSwatchGrid()
{
    auto *grid = new QWidget(m_group);
    auto *cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    // The gap is what remains of the pitch beside a cell: 46 - 42 = 4.
    cells->setHorizontalSpacing(columnPitch - cellSize.width());
    cells->setVerticalSpacing(rowSpacing);

    const QList<Palette::Gradient> &gradients = Palette::gradients();
    for (const Palette::Gradient &g : gradients) {
        // Copied because the paint function below lives as long as its swatch, well past this
        // loop.
        const QList<QColor> colors = g.colors;
        m_swatches.append(makeSwatch(g.name, g.id, [colors](QPainter &painter, const QRectF &area) {
            painter.fillRect(area, Draw::diagonalGradient(colors, area));
        }));
    }
    // The id -1 stands for no background; pickGradient relies on it being negative. The red stroke
    // runs from corner to corner of the painted area, which is 42 - 2 * 2 = 38 on a side, stopping
    // 4 short at each end.
    m_swatches.append(makeSwatch(QStringLiteral("Sin fondo (transparente)"), -1, [](QPainter &painter, const QRectF &area) {
        painter.fillRect(area, Qt::white);
        const QPointF origin = area.topLeft();
        painter.setPen(QPen(QColor::fromRgbF(1, 0, 0, 0.8f), 1.5));
        painter.drawLine(origin + QPointF(4, 34), origin + QPointF(34, 4));
    }));
    // Six to a row, in the order they were appended: index 7 lands in row 1, column 1, and the
    // swatch without background comes last.
    for (qsizetype i = 0; i < m_swatches.size(); ++i)
        cells->addWidget(m_swatches[i], int(i / columns), int(i % columns), Qt::AlignLeft);
    // Index 6 is the empty column after the used ones, 0 to 5. It takes up spare width, so the
    // cells stay together at the left.
    cells->setColumnStretch(columns, 1);
    return grid;
}

// Builds a button that paints `content` clipped to a rounded square and, when its id is the
// model's current gradient, a ring around it. The id is compared at paint time, so a swatch stores
// no selected state and needs only a repaint when the model changes.
PlainButton *BeautifyPanel::makeSwatch(const QString &help, qint64 gradient,
                                       std::function<void(QPainter &, const QRectF &)> content)
{
    auto *swatch = new PlainButton(
        cellSize, help, [this, gradient, content = std::move(content)](QPainter &painter, const PlainButton &button) {
            const QRectF cell = button.rect();
            const QRectF area = cell.adjusted(contentInset, contentInset, -contentInset, -contentInset);
            QPainterPath shape;
            shape.addRoundedRect(area, contentRadius, contentRadius);
            // The clip applies to the content alone; restoring the painter first lets the outline
            // and the ring be drawn in full.
            painter.save();
            painter.setClipPath(shape);
            content(painter, area);
            painter.restore();
            painter.strokePath(shape, QPen(LabelColor::of(button.palette(), 0.15), 0.5));
            if (m_model->beautify().gradient == gradient) {
                const QRectF ring = cell.adjusted(1, 1, -1, -1);
                painter.setPen(QPen(Palette::brand(), 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(ring, ringRadius, ringRadius);
            }
        });
    connect(swatch, &QAbstractButton::clicked, this, [this, gradient] { pickGradient(gradient); });
    return swatch;
}

// The pointer to member lets one function serve any qreal field. The readout starts empty and gets
// its text from sync.
QWidget *BeautifyPanel::makeSlider(const QString &title, qreal BeautifySettings::*field, qreal maximum)
{
    auto *row = new QWidget(m_group);
    auto *items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, 0, 0);
    QLabel *name = label(title, 12, QFont::Normal, LabelColor::primary, row);
    name->setFixedWidth(titleWidth);
    auto *slider = new QSlider(Qt::Horizontal, row);
    // In hundredths: a maximum of 160 gives a range of 0 to 16000.
    slider->setRange(0, qRound(maximum * sliderSteps));
    slider->setFocusPolicy(Qt::NoFocus);
    QLabel *readout = label(QString(), 11, QFont::Normal, LabelColor::secondary, row);
    readout->setFont(Draw::systemFont(11, QFont::Normal, row, QFontDatabase::FixedFont));
    // A fixed width keeps the slider's length steady while the number gains or loses digits.
    readout->setFixedWidth(readoutWidth);
    readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    items->addWidget(name);
    items->addWidget(slider, 1);
    items->addWidget(readout);

    // Raised for each new value while dragging, but also by setValue in code, which is why sync
    // blocks it. A count of 1234 is stored as 12.34.
    connect(slider, &QSlider::valueChanged, this, [this, field](int steps) {
        edit([&](BeautifySettings &b) { b.*field = qreal(steps) / sliderSteps; });
    });
    m_sliders.append({slider, readout, field});
    return row;
}

// The counterpart of makeSlider for bool fields. clicked keeps setChecked in sync from editing the
// model.
QCheckBox *BeautifyPanel::makeToggle(const QString &title, bool BeautifySettings::*field)
{
    auto *box = new QCheckBox(title, m_group);
    box->setFocusPolicy(Qt::NoFocus);
    connect(box, &QAbstractButton::clicked, this,
            [this, field](bool on) { edit([&](BeautifySettings &b) { b.*field = on; }); });
    m_toggles.append({box, field});
    return box;
}

// Kept out of m_toggles because its value is not a field of the frame: it is written to the
// settings and read back by syncDefaultToggle.
QCheckBox *BeautifyPanel::makeDefaultToggle()
{
    m_defaultToggle = new QCheckBox(QStringLiteral("Embellecer siempre las capturas nuevas"), m_group);
    m_defaultToggle->setFont(Draw::systemFont(11, QFont::Normal, m_defaultToggle));
    m_defaultToggle->setFocusPolicy(Qt::NoFocus);
    connect(m_defaultToggle, &QAbstractButton::clicked, this,
            [this](bool on) { m_model->settings().setBeautifyByDefault(on); });
    return m_defaultToggle;
}

// Changes a copy and hands it over whole, so the fields that `change` leaves alone keep their
// values. The function is run before edit returns, so callers may capture their locals by
// reference.
void BeautifyPanel::edit(const std::function<void(BeautifySettings &)> &change)
{
    BeautifySettings frame = m_model->beautify();
    change(frame);
    m_model->setBeautify(frame);
}

// Only a background is remembered for the next editors; no background is this editor's alone.
void BeautifyPanel::pickGradient(qint64 gradient)
{
    edit([gradient](BeautifySettings &b) { b.gradient = gradient; });
    // An id of 0 is a background and is remembered; -1 is not.
    if (gradient >= 0)
        m_model->settings().setLastGradient(gradient);
}

void BeautifyPanel::sync()
{
    const BeautifySettings &frame = m_model->beautify();
    m_switch->setChecked(frame.enabled);
    m_group->setEnabled(frame.enabled);
    static_cast<QGraphicsOpacityEffect *>(m_group->graphicsEffect())->setOpacity(frame.enabled ? 1 : offOpacity);
    for (const SliderRow &row : std::as_const(m_sliders)) {
        const qreal value = frame.*row.field;
        // Without the blocker, setValue would raise valueChanged and write the rounded value back
        // to the model: 12.344 becomes 1234 steps and would return as 12.34.
        const QSignalBlocker quiet(row.slider);
        row.slider->setValue(qRound(value * sliderSteps));
        // Cut off, not rounded: 12.99 reads 12.
        row.readout->setText(QString::number(qint64(std::trunc(value))));
    }
    for (const Toggle &toggle : std::as_const(m_toggles))
        toggle.box->setChecked(frame.*toggle.field);
    // Moves the ring, since each swatch looks up the current gradient as it paints.
    for (PlainButton *swatch : std::as_const(m_swatches))
        swatch->update();
    syncDefaultToggle();
}

// Separate from sync so that a change of the default made elsewhere refreshes this one checkbox.
void BeautifyPanel::syncDefaultToggle() { m_defaultToggle->setChecked(m_model->settings().beautifyByDefault()); }
