/*
 * Builds the palette's option controls once and from then on only rearranges, shows and hides
 * them: layOut puts the same widgets into a new column or row, and sync decides from the model's
 * tool, selection and pending crop which are visible. Data runs in a loop: a click on a style
 * control calls the model, the model's changed signal comes back through the event loop, and sync
 * writes the model's values into the controls. The controls have to exist before layOut and sync
 * run, and a change of orientation needs both, in that order. The colour popover is made later, on
 * its first use.
 */
#include "editor_window/palette/ToolSections.h"

#include "document/Color.h"
#include "document/Palette.h"
#include "editor_window/bar/BarDivider.h"
#include "editor_window/popovers/ColorChooser.h"
#include "editor_window/palette/CompactPopUp.h"
#include "editor_window/bar/CropControls.h"
#include "editor_window/palette/PaletteRule.h"
#include "editor_window/popovers/Popover.h"
#include "editor_window/palette/StyleButtons.h"
#include "editor_window/SwatchButton.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int swatchDiameter = 18;
constexpr int swatchRingGap = 3;
// The swatches' squares take in their rings and the 2 between neighbours, so the swatch
// layouts add no spacing of their own.
constexpr int swatchSpacing = 0;
// With eight swatches the "Más colores" button is the ninth item and completes a grid of 3 by 3.
constexpr int gridColumns = 3;

// Two halves of one rounded control on the dark glass, the chosen half lit.
constexpr char segmentStyle[] = R"(
QPushButton { color: white; font-size: 12px; padding: 4px 0; background: rgba(255, 255, 255, 20);
              border: 1px solid rgba(255, 255, 255, 46); }
QPushButton:checked { background: rgba(255, 255, 255, 72); }
QPushButton[segment="first"] { border-top-left-radius: 6px; border-bottom-left-radius: 6px; border-right: none; }
QPushButton[segment="last"] { border-top-right-radius: 6px; border-bottom-right-radius: 6px; }
)";

// Paired with EditorModel::widths by index; the assertion below stops the build when the two
// lengths differ.
const char *const widthNames[] = {"Fino", "Medio", "Grueso"};
static_assert(std::size(widthNames) == EditorModel::widths.size());

} // namespace

ToolSections::ToolSections(EditorModel *model, bool vertical, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_vertical(vertical)
{
    buildColorItems();
    m_rule = new PaletteRule(true, this);
    m_divider = new BarDivider(this);
    buildStyleButtons();
    buildBlurPickers();
    m_crop = new CropControls(model, this);
    layOut();
    // Queued, so sync runs from the event loop after the code that changed the model has returned,
    // not in the middle of it. The direct call below fills in the starting state, for which no
    // signal comes.
    connect(model, &EditorModel::changed, this, &ToolSections::sync, Qt::QueuedConnection);
    sync();
}

void ToolSections::buildColorItems()
{
    const QList<Palette::Swatch> &swatches = Palette::annotation();
    for (qsizetype i = 0; i < swatches.size(); ++i) {
        const Palette::Swatch &swatch = swatches[i];
        auto *button = new SwatchButton(swatch.color, swatchDiameter, swatchRingGap, 0.25, this);
        // The number counts from 1: the swatch at index 0 is labelled "(1)".
        button->setToolTip(QStringLiteral("%1 (%2)").arg(swatch.name).arg(i + 1));
        connect(button, &SwatchButton::clicked, this, [this, color = swatch.color] { m_model->applyColor(color); });
        m_swatches.append(button);
    }
    m_more = new MoreColorsButton(this);
    m_more->setToolTip(QStringLiteral("Más colores"));
    connect(m_more, &MoreColorsButton::clicked, this, &ToolSections::toggleColorChooser);
}

void ToolSections::buildStyleButtons()
{
    for (int i = 0; i < int(EditorModel::widths.size()); ++i) {
        auto *button = new WidthButton(i, this);
        button->setToolTip(QString::fromUtf8(widthNames[i]));
        connect(button, &WidthButton::clicked, this, [this, i] { m_model->applyStrokeWidth(EditorModel::widths[i]); });
        m_widths.append(button);
    }
    m_fill = new StyleToggle(QStringLiteral("square.fill"), QStringLiteral("square"), this);
    m_fill->setToolTip(QStringLiteral("Relleno (F)"));
    // The new value is the opposite of the model's, not of what the button shows; sync then brings
    // the button in line through setOn. The two toggles below work the same way.
    connect(m_fill, &StyleToggle::clicked, this, [this] { m_model->applyFilled(!m_model->filled()); });
    m_handwriting = new StyleToggle(QStringLiteral("signature"), QStringLiteral("signature"), this);
    m_handwriting->setToolTip(QStringLiteral("Letra manuscrita"));
    connect(m_handwriting, &StyleToggle::clicked, this,
            [this] { m_model->applyHandwritten(!m_model->handwritten()); });
    m_callout = new StyleToggle(QStringLiteral("bubble.left.fill"), QStringLiteral("bubble.left"), this);
    m_callout->setToolTip(QStringLiteral("Llamada: texto en un bocadillo con puntero. Arrastra el nodo para apuntar"));
    connect(m_callout, &StyleToggle::clicked, this, [this] { m_model->applyCalloutText(!m_model->calloutText()); });
}

// Makes two pickers for the one blur style: joined buttons for the row and a narrower pop-up menu
// for the column. Both are filled from the same list and carry int(style), as button id and as
// item data, so that handlers and sync can convert between control and style without relying on
// positions.
void ToolSections::buildBlurPickers()
{
    m_blurSegments = new QWidget(this);
    m_blurSegments->setFixedWidth(170);
    m_blurSegments->setStyleSheet(QLatin1String(segmentStyle));
    auto *segments = new QHBoxLayout(m_blurSegments);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_blurGroup = new QButtonGroup(this);
    m_blurMenu = new CompactPopUp(this);
    m_blurMenu->setFixedWidth(84);
    QFont menuFont = m_blurMenu->font();
    menuFont.setPixelSize(12);
    m_blurMenu->setFont(menuFont);
    const QList<BlurStyle> styles = allCases<BlurStyle>();
    for (BlurStyle style : styles) {
        auto *segment = new QPushButton(title(style), m_blurSegments);
        // Selects the rounded side in segmentStyle. Every style after the first counts as "last",
        // so the look fits exactly two styles; a third would need a middle segment.
        segment->setProperty("segment", style == styles.first() ? "first" : "last");
        segment->setCheckable(true);
        // A click leaves the keyboard focus where it was.
        segment->setFocusPolicy(Qt::NoFocus);
        segments->addWidget(segment);
        // The group is exclusive by default, so checking one segment unchecks the other.
        m_blurGroup->addButton(segment, int(style));
        m_blurMenu->addItem(title(style), int(style));
    }
    // idClicked comes from the user's clicks and not from setChecked, so sync can check a segment
    // without setting the model again.
    connect(m_blurGroup, &QButtonGroup::idClicked, this, [this](int style) {
        if (m_model)
            m_model->setBlurStyle(BlurStyle(style));
    });
    // activated likewise reports only the user's choice; setCurrentIndex in sync does not raise
    // it.
    connect(m_blurMenu, &QComboBox::activated, this, [this](int index) {
        if (m_model)
            m_model->setBlurStyle(BlurStyle(m_blurMenu->itemData(index).toInt()));
    });
}

// The sync after layOut is needed because the rule, the divider and the two blur pickers are shown
// according to the orientation.
void ToolSections::setVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    layOut();
    sync();
}

// The same child widgets in the layouts of the orientation; the old layouts go, the widgets stay.
void ToolSections::layOut()
{
    // A widget holds one layout at a time, so the old one must go before the new one can be
    // installed. Its nested layouts go with it. On the first call there is none, and deleting null
    // does nothing.
    delete layout();
    const auto direction = m_vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    auto *stack = new QBoxLayout(direction, this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(m_vertical ? 10 : 8);
    // Ties the widget's size to the layout's size hint, so the section grows and shrinks as sync
    // shows and hides controls.
    stack->setSizeConstraint(QLayout::SetFixedSize);

    QList<QWidget *> colorItems(m_swatches.cbegin(), m_swatches.cend());
    colorItems.append(m_more);
    // Just one blur picker gets a place in the layout. The other stays a child without one, as
    // does the unused one of rule and divider, and sync must keep it hidden or it would lie over
    // the rest.
    QList<QWidget *> extras = {m_fill, m_handwriting, m_callout, m_vertical ? static_cast<QWidget *>(m_blurMenu)
                                                                             : m_blurSegments};
    if (m_vertical) {
        auto *grid = new QGridLayout;
        grid->setSpacing(swatchSpacing);
        // Fills row by row: item 7 goes to row 7 / 3 = 2, column 7 % 3 = 1.
        for (qsizetype i = 0; i < colorItems.size(); ++i)
            grid->addWidget(colorItems[i], int(i / gridColumns), int(i % gridColumns), Qt::AlignCenter);
        stack->addLayout(grid);
        stack->addWidget(m_rule, 0, Qt::AlignCenter);
        auto *style = new QVBoxLayout;
        style->setSpacing(4);
        auto *widths = new QHBoxLayout;
        widths->setSpacing(0);
        for (WidthButton *button : std::as_const(m_widths))
            widths->addWidget(button);
        // Hidden widgets take no room in a box layout, so the toggles and the blur menu can share
        // this line, though sync shows only those that apply.
        auto *toggles = new QHBoxLayout;
        toggles->setSpacing(0);
        for (QWidget *extra : extras)
            toggles->addWidget(extra);
        style->addLayout(widths);
        style->addLayout(toggles);
        style->setAlignment(widths, Qt::AlignCenter);
        style->setAlignment(toggles, Qt::AlignCenter);
        stack->addLayout(style);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(swatchSpacing);
        for (QWidget *item : colorItems)
            row->addWidget(item);
        stack->addLayout(row);
        stack->addWidget(m_divider, 0, Qt::AlignCenter);
        auto *style = new QHBoxLayout;
        style->setSpacing(2);
        for (WidthButton *button : std::as_const(m_widths))
            style->addWidget(button);
        for (QWidget *extra : extras)
            style->addWidget(extra);
        stack->addLayout(style);
    }
    stack->addWidget(m_crop, 0, Qt::AlignCenter);
    m_crop->setVertical(m_vertical);
}

// False when the selected ID finds no annotation. It uses the model unchecked, so callers must
// make sure first that the model still exists, as sync does.
bool ToolSections::selectedIsText() const
{
    const Annotation *selected = m_model->doc().find(m_model->selectedID());
    return selected && selected->kind == AnnotationKind::text;
}

void ToolSections::sync()
{
    if (!m_model)
        return;
    const Tool tool = m_model->tool();
    // The crop tool alone is not enough: until there is a crop rectangle, the style controls stay
    // visible.
    const bool cropping = tool == Tool::crop && m_model->cropRect();
    const bool styles = !cropping;
    // A selected text keeps its toggles available under other tools too, so it can be restyled
    // without going back to the text tool.
    const bool textToggles = styles && (tool == Tool::text || selectedIsText());
    const bool blur = styles && tool == Tool::blur;

    for (SwatchButton *swatch : std::as_const(m_swatches))
        swatch->setVisible(styles);
    m_more->setVisible(styles);
    m_rule->setVisible(styles && m_vertical);
    m_divider->setVisible(styles && !m_vertical);
    for (WidthButton *button : std::as_const(m_widths))
        button->setVisible(styles);
    // The select tool shows the fill toggle whatever is selected, or with nothing selected.
    m_fill->setVisible(styles && (supportsFill(tool) || tool == Tool::select));
    m_handwriting->setVisible(textToggles);
    m_callout->setVisible(textToggles);
    m_blurSegments->setVisible(blur && !m_vertical);
    m_blurMenu->setVisible(blur && m_vertical);
    m_crop->setVisible(cropping);

    // Colours are compared by their hex text because QColor's own equality also tells apart colour
    // specs, such as RGB and HSV, that give the same visible colour.
    const QString current = hexString(m_model->color());
    for (SwatchButton *swatch : std::as_const(m_swatches))
        swatch->setSelected(hexString(swatch->color()) == current);
    m_more->setCurrent(m_model->color());
    for (int i = 0; i < int(m_widths.size()); ++i)
        m_widths[i]->setSelected(m_model->strokeWidth() == EditorModel::widths[i]);
    m_fill->setOn(m_model->filled());
    m_handwriting->setOn(m_model->handwritten());
    m_callout->setOn(m_model->calloutText());
    const int style = int(m_model->blurStyle());
    // Both pickers are set, also the hidden one, so neither shows an outdated style when it
    // becomes visible.
    m_blurGroup->button(style)->setChecked(true);
    m_blurMenu->setCurrentIndex(m_blurMenu->findData(style));
    if (cropping)
        m_crop->sync();
}

// The first click makes the chooser and its popover; later clicks open and close the same one.
void ToolSections::toggleColorChooser()
{
    if (!m_popover) {
        auto *chooser = new ColorChooser(m_model);
        m_popover = new Popover(chooser, m_more);
        connect(chooser, &ColorChooser::dismissRequested, m_popover, &Popover::close);
    }
    // Away from the docked edge, into the window.
    switch (m_model ? m_model->paletteEdge() : PaletteEdge::bottom) {
    // Also used when the model is gone.
    case PaletteEdge::bottom:
        m_popover->setSide(Popover::Side::above);
        break;
    case PaletteEdge::top:
        m_popover->setSide(Popover::Side::below);
        break;
    case PaletteEdge::left:
        m_popover->setSide(Popover::Side::trailing);
        break;
    case PaletteEdge::right:
        m_popover->setSide(Popover::Side::leading);
        break;
    }
    // The side is chosen again on each click, since the palette may have moved to another edge,
    // and before the toggle, so that it holds when the popover opens.
    m_popover->toggle();
}

