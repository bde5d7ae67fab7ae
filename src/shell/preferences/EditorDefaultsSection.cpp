/*
 * Builds the preferences rows for the look a new editor starts with and ties them to Settings in
 * both directions. Controls write to the settings as they change, and Settings::changed runs
 * sync(), which refills them all. The constructor makes every row, with makeColorRow() and
 * makeStrokeRow() setting the members for theirs, before it calls sync() for the first time.
 * Stored values need not match what a control can show, so strokeStep() fits the width to the
 * slider, and a colour outside the swatches appears only in the well.
 */
#include "shell/preferences/EditorDefaultsSection.h"

#include "document/Color.h"
#include "document/Palette.h"
#include "editor_window/SwatchButton.h"
#include "services/Settings.h"
#include "services/SettingsRules.h"
#include "shell/preferences/ColorWell.h"
#include "shell/preferences/PreferencesDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace {

constexpr int strokeMinimum = 1;
constexpr int strokeMaximum = 20;
constexpr int strokeValueWidth = 36;
// Stored as the gradient id when "Sin fondo" is picked, so no gradient may use it as its own id.
constexpr qint64 noBackground = -1;

// The slider's position for a stored width: clamped first, so that no cast sees a value
// that is not finite or beyond the integers.
int strokeStep(double width)
{
    // The fraction is cut off, not rounded: a width of 4.8 that the clamp leaves alone gives step
    // 4.
    return int(std::trunc(SettingsRules::strokeWidth(width)));
}

} // namespace

EditorDefaultsSection::EditorDefaultsSection(Settings& settings, PreferencesDialogs& dialogs, QWidget* parent)
    : FormSection(QStringLiteral("Editor (cómo empieza cada captura)"), parent), m_settings(settings),
      m_dialogs(dialogs)
{
    addRow(QStringLiteral("Color"), makeColorRow());
    addRow(QStringLiteral("Grosor"), makeStrokeRow());
    // The index is a position in allCases<ArrowStyle>(), so the titles must keep that order; the
    // palette position below works the same way.
    m_arrowStyle = addPicker(QStringLiteral("Estilo de flecha"), titles<ArrowStyle>(), [this](int index) {
        m_settings.setArrowStyle(allCases<ArrowStyle>().value(index));
    });
    m_handwritten = addToggle(QStringLiteral("Letra manuscrita en los textos"),
                              [this](bool on) { m_settings.setHandwritten(on); });
    m_callout = addToggle(QStringLiteral("Textos tipo llamada (bocadillo con puntero)"),
                          [this](bool on) { m_settings.setCalloutText(on); });
    m_paletteEdge = addPicker(QStringLiteral("Posición de la paleta"), titles<PaletteEdge>(), [this](int index) {
        m_settings.setPaletteEdge(allCases<PaletteEdge>().value(index));
    });
    // The setting holds the opposite of the checkbox: ticking it stores toolbarHidden as false,
    // and sync() inverts it again.
    m_paletteShown = addToggle(QStringLiteral("Mostrar la paleta al abrir el editor"),
                               [this](bool on) { m_settings.setToolbarHidden(!on); });
    m_beautify = addToggle(QStringLiteral("Embellecer las capturas nuevas"),
                           [this](bool on) { m_settings.setBeautifyByDefault(on); });

    QStringList backgrounds;
    for (const Palette::Gradient& gradient : Palette::gradients())
        backgrounds.append(gradient.name);
    backgrounds.append(QStringLiteral("Sin fondo"));
    // The id stored comes from the entry's item data and not from its index, so reordering the
    // gradients does not change what a saved setting means. The lambda relies on m_background and
    // the item data, both set only after addPicker() returns.
    m_background = addPicker(QStringLiteral("Fondo"), backgrounds, [this](int index) {
        m_settings.setLastGradient(m_background->itemData(index).toLongLong());
    });
    // "Sin fondo" was appended last, so it is the one index past the gradients: with 5 gradients,
    // entries 0 to 4 get their ids and entry 5 gets noBackground.
    for (int i = 0; i < m_background->count(); ++i)
        m_background->setItemData(i, i < Palette::gradients().size() ? Palette::gradients()[i].id : noBackground);

    m_arrowStyle->setObjectName(QStringLiteral("arrowStyle"));
    m_handwritten->setObjectName(QStringLiteral("handwritten"));
    m_callout->setObjectName(QStringLiteral("calloutText"));
    m_paletteEdge->setObjectName(QStringLiteral("paletteEdge"));
    m_paletteShown->setObjectName(QStringLiteral("paletteShown"));
    m_beautify->setObjectName(QStringLiteral("beautify"));
    m_background->setObjectName(QStringLiteral("background"));

    connect(&m_settings, &Settings::changed, this, &EditorDefaultsSection::sync);
    sync();
}

QWidget* EditorDefaultsSection::makeColorRow()
{
    auto* colors = new QWidget(this);
    auto* row = new QHBoxLayout(colors);
    row->setContentsMargins(0, 0, 0, 0);
    // Swatches 6 apart, less the room each square leaves its ring.
    row->setSpacing(4);
    row->addStretch();
    for (const Palette::Swatch& swatch : Palette::annotation()) {
        auto* button = new SwatchButton(swatch.color, 18, 2, 0.25, colors);
        button->setToolTip(swatch.name);
        button->setAccessibleName(swatch.name);
        button->setCursor(Qt::PointingHandCursor);
        button->setObjectName(QStringLiteral("swatch-") + swatch.id);
        // The colour is captured by value, because `swatch` is a reference that ends with its turn
        // of the loop. The selection ring is not set here; sync() does that.
        connect(button, &SwatchButton::clicked, this, [this, color = swatch.color] { m_settings.setLastColor(color); });
        row->addWidget(button);
        m_swatches.append(button);
    }
    m_well = new ColorWell(colors);
    m_well->setObjectName(QStringLiteral("colorWell"));
    connect(m_well, &ColorWell::clicked, this, &EditorDefaultsSection::chooseOtherColor);
    row->addWidget(m_well);
    return colors;
}

QWidget* EditorDefaultsSection::makeStrokeRow()
{
    auto* stroke = new QWidget(this);
    auto* row = new QHBoxLayout(stroke);
    row->setContentsMargins(0, 0, 0, 0);
    m_stroke = new QSlider(Qt::Horizontal, stroke);
    m_stroke->setObjectName(QStringLiteral("strokeWidth"));
    m_stroke->setRange(strokeMinimum, strokeMaximum);
    m_stroke->setSingleStep(1);
    m_stroke->setPageStep(1);
    guardWheel(m_stroke);
    // Moving the slider stores a whole number, so it replaces any fraction the stored width had.
    connect(m_stroke, &QSlider::valueChanged, this, [this](int value) { m_settings.setStrokeWidth(value); });

    m_strokeValue = new QLabel(stroke);
    m_strokeValue->setObjectName(QStringLiteral("strokeValue"));
    m_strokeValue->setFont(font(11));
    // A fixed width keeps the slider from changing length when the text goes from "9 pt" to "10
    // pt".
    m_strokeValue->setFixedWidth(strokeValueWidth);
    m_strokeValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette secondary = m_strokeValue->palette();
    secondary.setColor(QPalette::WindowText, secondaryColor(secondary));
    m_strokeValue->setPalette(secondary);

    row->addWidget(m_stroke, 1);
    row->addWidget(m_strokeValue);
    return stroke;
}

// Goes through strokeStep() like the slider, so the text and the handle agree: a width shown at
// step 4 reads "4 pt".
QString EditorDefaultsSection::strokeLabel(double width)
{
    return QString::number(strokeStep(width)) + QStringLiteral(" pt");
}

void EditorDefaultsSection::chooseOtherColor()
{
    const std::optional<QColor> chosen = m_dialogs.color(m_settings.lastColor(), window());
    if (!chosen)
        return;
    // The chosen colour may be held in another form, such as HSV; the settings get its RGB form.
    const QColor srgb = chosen->toRgb();
    m_settings.setLastColor(srgb.isValid() ? srgb : *chosen);
}

void EditorDefaultsSection::sync()
{
    // Compared as hex text because QColor's own equality also looks at the colour model and at
    // finer component values, and could miss a swatch that looks the same. With no match, no
    // swatch is selected.
    const QString current = hexString(m_settings.lastColor());
    for (SwatchButton* swatch : std::as_const(m_swatches))
        swatch->setSelected(hexString(swatch->color()) == current);
    m_well->setColor(m_settings.lastColor());

    // Without the block on the slider, showing a stored 4.8 as 4 would emit valueChanged and write
    // 4 back, losing the fraction just by opening the preferences.
    const QSignalBlocker blockStroke(m_stroke), blockArrow(m_arrowStyle), blockEdge(m_paletteEdge),
        blockBackground(m_background);
    m_stroke->setValue(strokeStep(m_settings.strokeWidth()));
    m_strokeValue->setText(strokeLabel(m_settings.strokeWidth()));
    m_arrowStyle->setCurrentIndex(allCases<ArrowStyle>().indexOf(m_settings.arrowStyle()));
    m_handwritten->setChecked(m_settings.handwritten());
    m_callout->setChecked(m_settings.calloutText());
    m_paletteEdge->setCurrentIndex(allCases<PaletteEdge>().indexOf(m_settings.paletteEdge()));
    m_paletteShown->setChecked(!m_settings.toolbarHidden());
    m_beautify->setChecked(m_settings.beautifyByDefault());
    // findData() gives index -1 for an id that is not in the list, which leaves the picker with
    // nothing selected. The stored value noBackground is also -1, but as item data it finds the
    // "Sin fondo" entry.
    m_background->setCurrentIndex(m_background->findData(m_settings.lastGradient()));
    // The background can be picked only while beautifying is on; ticking that box brings the row
    // back through Settings::changed.
    setRowVisible(m_background, m_settings.beautifyByDefault());
}
