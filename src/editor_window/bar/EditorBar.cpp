/*
 * Builds the strip at the top of the editor window and keeps its controls in step with the model.
 * A row layout places the button groups, while the title stays outside that layout and is
 * positioned by hand when the bar or the title itself changes size. Clicks go either straight to
 * the model or through the bound commands to the controller, and sync() reads the model again
 * after its changed signal. The title has to be made before the row, and the buttons before the
 * first sync().
 */
#include "editor_window/bar/EditorBar.h"

#include "document/Color.h"
#include "document/Draw.h"
#include "document/Palette.h"
#include "editor/EditorModel.h"
#include "editor_window/bar/BarButton.h"
#include "editor_window/popovers/BeautifyPanel.h"
#include "editor_window/bar/BrandMark.h"
#include "editor_window/EditorWindowController.h"
#include "editor_window/bar/InfoPanel.h"
#include "editor_window/LabelColor.h"
#include "editor_window/palette/PalettePositionMenu.h"
#include "editor_window/PlainButton.h"
#include "editor_window/popovers/Popover.h"
#include "editor_window/SymbolGlyph.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int sideMargin = 12;
constexpr int rowSpacing = 4;
constexpr int groupSpacing = 2;
// Serves twice: as the preferred width of the row's spacer, and as the gap centreTitle() aims to
// keep on either side of the title.
constexpr int leastStretch = 12;
constexpr int titleSpacing = 10;
constexpr int markSpacing = 7;
constexpr int markSide = 16;
constexpr qreal glyphSide = 16;
constexpr QSize beautifySize{30, 28};
constexpr qreal beautifyRadius = 8;
constexpr QSize toggleSize{30, 26};
constexpr qreal toggleRadius = 7;
constexpr qreal savePaddingX = 12;
constexpr qreal savePaddingY = 5;

// The two tool tips of the palette toggle; sync() picks one by whether the tools are hidden.
const QString showPaletteHelp = QStringLiteral("Mostrar herramientas (Tab)");
const QString hidePaletteHelp = QStringLiteral("Ocultar herramientas (Tab)");

// A command that reaches the controller while it exists.
std::function<void()> reaching(QPointer<EditorWindowController> controller, void (EditorWindowController::*command)())
{
    // The lambda keeps its own guarded pointer, which Qt sets to null when the controller is
    // destroyed. The test therefore has to be made at the click and not when the command is built.
    return [controller, command] {
        if (controller)
            (controller.data()->*command)();
    };
}

} // namespace

// Each field becomes a closure with its own copy of the guarded pointer, so the result can be
// copied and stored long after this call.
EditorBar::Commands EditorBar::commandsOf(EditorWindowController *controller)
{
    const QPointer<EditorWindowController> held(controller);
    return {.undo = reaching(held, &EditorWindowController::editorUndo),
            .redo = reaching(held, &EditorWindowController::editorRedo),
            .copy = reaching(held, &EditorWindowController::copy),
            .quickSave = reaching(held, &EditorWindowController::quickSave),
            .insertImage = reaching(held, &EditorWindowController::editorInsertImage),
            .pin = reaching(held, &EditorWindowController::pin),
            .extractText = reaching(held, &EditorWindowController::extractText),
            .saveAs = reaching(held, &EditorWindowController::saveAs)};
}

// m_commands is filled in the initialiser list because the make functions below read it.
// makeButton() copies a command into its click handler as the button is built, so one assigned
// later would not reach those buttons.
EditorBar::EditorBar(EditorModel *model, HoverInfo *hover, Commands commands, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_commands(std::move(commands))
{
    setFixedHeight(barHeight);
    setFocusPolicy(Qt::NoFocus);
    // Made first, so the controls lie above it where a narrow window makes them meet.
    m_title = makeTitle(hover);

    // The order of the addWidget calls is the order from left to right. The title is left out of
    // the row, since it is centred on the whole bar and not on the space between the groups.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(sideMargin, 0, sideMargin, 0);
    row->setSpacing(rowSpacing);
    m_history = makeHistoryGroup();
    m_actions = makeActionGroup();
    row->addWidget(m_history);
    // The only item asked to expand: it takes the spare width and so holds the history group at
    // the left and the rest at the right.
    row->addSpacerItem(new QSpacerItem(leastStretch, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(m_actions);
    row->addWidget(makeSaveButton());
    row->addWidget(makePaletteToggle());

    // Queued, so sync() runs from the event loop, after the code that changed the model has
    // returned, and reads the finished state. The direct call that follows sets the first state,
    // which no signal has announced.
    connect(m_model, &EditorModel::changed, this, &EditorBar::sync, Qt::QueuedConnection);
    sync();
}

// Nests one row in another, so that the mark and the name sit 7 apart while the name and the
// readout sit 10 apart.
QWidget *EditorBar::makeTitle(HoverInfo *hover)
{
    auto *title = new QWidget(this);
    auto *name = new QLabel(QStringLiteral("Vantrope"), title);
    name->setFont(Draw::systemFont(12.5, QFont::DemiBold, name));

    auto *mark = new QHBoxLayout;
    mark->setSpacing(markSpacing);
    mark->addWidget(new BrandMark(markSide, title));
    mark->addWidget(name);

    auto *group = new QHBoxLayout(title);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(titleSpacing);
    // Ties the title's size to what its contents ask for. When the readout grows or shrinks the
    // title is resized with it, and that resize is the event eventFilter() waits for.
    group->setSizeConstraint(QLayout::SetFixedSize);
    group->addLayout(mark);
    group->addWidget(new InfoPanel(m_model, hover, title), 0, Qt::AlignVCenter);
    // The readout's width follows its texts; the group stays centred.
    title->installEventFilter(this);
    return title;
}

// Clearing goes straight to the model, while undo and redo go through the commands. The three
// pointers are kept because sync() enables and disables these buttons.
QWidget *EditorBar::makeHistoryGroup()
{
    auto *group = new QWidget(this);
    auto *buttons = new QHBoxLayout(group);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(groupSpacing);
    m_undo = makeButton(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Deshacer (Ctrl+Z)"), m_commands.undo);
    m_redo = makeButton(QStringLiteral("arrow.uturn.forward"), QStringLiteral("Rehacer (Ctrl+Mayús+Z)"),
                        m_commands.redo);
    m_clear = makeButton(QStringLiteral("trash"), QStringLiteral("Borrar todas las anotaciones"),
                         [this] { m_model->clearAnnotations(); });
    // makeButton() gives the buttons the bar as their parent; adding them to this layout moves
    // them into the group, which then owns them.
    for (BarButton *button : {m_undo, m_redo, m_clear})
        buttons->addWidget(button);
    return group;
}

// Apart from beautify, these buttons show no state of the model, so no pointers to them are kept.
QWidget *EditorBar::makeActionGroup()
{
    auto *group = new QWidget(this);
    auto *buttons = new QHBoxLayout(group);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(groupSpacing);
    buttons->addWidget(
        makeButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copiar al portapapeles (Ctrl+C)"), m_commands.copy));
    buttons->addWidget(makeButton(QStringLiteral("tray.and.arrow.down"),
                                  QStringLiteral("Guardar en la carpeta de capturas (Ctrl+Mayús+S)"),
                                  m_commands.quickSave));
    buttons->addWidget(makeButton(
        QStringLiteral("photo.badge.plus"),
        QStringLiteral("Agregar imagen (Ctrl+Mayús+I) · también puedes pegarla con Ctrl+V o arrastrarla"),
        m_commands.insertImage));
    buttons->addWidget(
        makeButton(QStringLiteral("pin"), QStringLiteral("Fijar en pantalla, siempre visible"), m_commands.pin));
    buttons->addWidget(makeButton(QStringLiteral("text.viewfinder"), QStringLiteral("Copiar el texto de la imagen (OCR)"),
                                  m_commands.extractText));
    buttons->addWidget(makeBeautifyButton());
    return group;
}

// Takes the action by reference but captures a copy, so a caller may pass a temporary, as
// makeHistoryGroup() does with its lambda.
BarButton *EditorBar::makeButton(const QString &symbol, const QString &help, const std::function<void()> &action)
{
    auto *button = new BarButton(symbol, help, this);
    connect(button, &QAbstractButton::clicked, this, [action] {
        // Calling an empty std::function throws, so a command left unset makes the click do
        // nothing instead.
        if (action)
            action();
    });
    return button;
}

// Filled with the first background gradient while the frame is on, whichever gradient the frame
// itself uses: the button stands for beautifying, not for the chosen background.
PlainButton *EditorBar::makeBeautifyButton()
{
    // Shared, so that copies of the paint callback use the same glyph, which lives as long as the
    // last of them.
    auto glyph = std::make_shared<SymbolGlyph>(QStringLiteral("sparkles"));
    m_beautifyButton = new PlainButton(
        beautifySize, QStringLiteral("Embellecer: fondo con degradado, esquinas y sombra"),
        [this, glyph](QPainter &painter, const PlainButton &button) {
            const QRectF bounds = button.rect();
            // Read at paint time and not captured, so sync() only has to call update() for a
            // change to show.
            const bool on = m_model->beautify().enabled;
            if (on) {
                painter.setPen(Qt::NoPen);
                // Relies on the palette holding at least one gradient.
                painter.setBrush(Draw::diagonalGradient(Palette::gradients().first().colors, bounds));
                painter.drawRoundedRect(bounds, beautifyRadius, beautifyRadius);
            }
            glyph->paint(painter, bounds, glyphSide,
                         on ? QColor(Qt::white) : LabelColor::of(button.palette(), LabelColor::primary));
        },
        this);
    connect(m_beautifyButton, &QAbstractButton::clicked, this, &EditorBar::toggleBeautify);
    return m_beautifyButton;
}

// Sizes the button from its text, measured with the same font the callback paints with, so the two
// must stay together. An advance of 71.3 gives 71.3 + 24 = 95.3, rounded up to 96; rounding down
// could clip the text.
PlainButton *EditorBar::makeSaveButton()
{
    const QString text = QStringLiteral("Guardar PNG");
    const QFont font = Draw::systemFont(12, QFont::DemiBold, this);
    const QFontMetricsF metrics(font);
    const QSize size(int(std::ceil(metrics.horizontalAdvance(text) + 2 * savePaddingX)),
                     int(std::ceil(metrics.height() + 2 * savePaddingY)));
    auto *button = new PlainButton(size, QStringLiteral("Guardar como… (Ctrl+S)"),
                                   [text, font](QPainter &painter, const PlainButton &button) {
                                       const QRectF bounds = button.rect();
                                       QLinearGradient fill(bounds.topLeft(), bounds.topRight());
                                       fill.setColorAt(0, Palette::brand());
                                       fill.setColorAt(1, *colorFromHex(QStringLiteral("#9A5CF2")));
                                       painter.setPen(Qt::NoPen);
                                       painter.setBrush(fill);
                                       // Half the height makes both ends semicircles: a button 25
                                       // high gets a radius of 12.5.
                                       const qreal radius = bounds.height() / 2;
                                       painter.drawRoundedRect(bounds, radius, radius);
                                       painter.setPen(Qt::white);
                                       painter.setFont(font);
                                       painter.drawText(bounds, Qt::AlignCenter, text);
                                   },
                                   this);
    // Unlike the handlers from makeButton(), this one looks the command up in m_commands at the
    // click.
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (m_commands.saveAs)
            m_commands.saveAs();
    });
    return button;
}

// One glyph serves both states, its symbol being set again in each paint. Hidden tools give a
// ground tinted with the brand colour, shown tools a faint ground and the filled symbol.
PlainButton *EditorBar::makePaletteToggle()
{
    auto glyph = std::make_shared<SymbolGlyph>();
    // The tool tip given here is just a starting value; sync() sets the one that fits before the
    // constructor ends.
    m_paletteToggle = new PlainButton(
        toggleSize, hidePaletteHelp,
        [this, glyph](QPainter &painter, const PlainButton &button) {
            const bool hidden = m_model->toolbarHidden();
            QColor fill = Palette::brand();
            fill.setAlphaF(0.18f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(hidden ? fill : LabelColor::of(button.palette(), 0.06));
            painter.drawRoundedRect(QRectF(button.rect()), toggleRadius, toggleRadius);
            glyph->setSymbol(hidden ? QStringLiteral("paintpalette") : QStringLiteral("paintpalette.fill"));
            glyph->paint(painter, button.rect(), glyphSide, LabelColor::of(button.palette(), LabelColor::primary));
        },
        this);
    connect(m_paletteToggle, &QAbstractButton::clicked, this,
            [this] { m_model->setToolbarHidden(!m_model->toolbarHidden()); });

    // Without this policy Qt would not emit customContextMenuRequested. The signal's position is
    // in the button's own coordinates, so it is mapped to the screen before the menu opens there.
    m_paletteToggle->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new PalettePositionMenu(m_model, m_paletteToggle);
    connect(m_paletteToggle, &QWidget::customContextMenuRequested, menu,
            [this, menu](QPoint at) { menu->popup(m_paletteToggle->mapToGlobal(at)); });
    return m_paletteToggle;
}

// Builds the popover at the first click and reuses it after that. m_beautifyPopover is a QPointer,
// so if the popover is deleted in the meantime it reads as null and the next click builds another.
void EditorBar::toggleBeautify()
{
    if (!m_beautifyPopover)
        m_beautifyPopover = new Popover(new BeautifyPanel(m_model), m_beautifyButton, Popover::Side::below);
    m_beautifyPopover->toggle();
}

// Reads the state afresh, so it can run any number of times and need not know what changed. It
// uses the buttons without checking them, so they must exist first.
void EditorBar::sync()
{
    m_undo->setEnabled(m_model->undoCount() > 0);
    m_redo->setEnabled(m_model->redoCount() > 0);
    m_clear->setEnabled(!m_model->doc().annotations.isEmpty());
    m_paletteToggle->setToolTip(m_model->toolbarHidden() ? showPaletteHelp : hidePaletteHelp);
    // These two buttons paint from the model themselves; without a repaint they would go on
    // showing the old state.
    m_beautifyButton->update();
    m_paletteToggle->update();
}

// Centred in the bar; in a window too narrow for that, moved left just clear of the actions
// (the interface font here is wider than the one the bar was laid out for).
void EditorBar::centreTitle()
{
    // Both limits are positions for the title's left edge. With a title 300 wide, a bar 900 wide
    // and actions starting at 560, centring asks for 300, but clearRight is 560 - 12 - 300 = 248,
    // so the title goes to 248.
    const int clearRight = m_actions->x() - leastStretch - m_title->width();
    // QRect::right() is the last column inside the rectangle, one less than its true edge, hence
    // the + 1.
    const int clearLeft = m_history->geometry().right() + 1 + leastStretch;
    // The outer max lets the left limit win when both cannot be met: with a history group ending
    // at 100, x does not fall below 112, and the title may then run beneath the actions.
    const int x = std::max(clearLeft, std::min((width() - m_title->width()) / 2, clearRight));
    m_title->move(x, (height() - m_title->height()) / 2);
}

// Qt lets a widget's layout handle a resize before this handler runs, so the history and action
// groups already have their new places when the title is centred.
void EditorBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centreTitle();
}

// Catches the title's own resize, which leaves the bar's size alone and so brings no resizeEvent()
// here. The base class's answer lets the event go on to the title.
bool EditorBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title && event->type() == QEvent::Resize)
        centreTitle();
    return QWidget::eventFilter(watched, event);
}

void EditorBar::paintEvent(QPaintEvent *)
{
    // A hairline along the bottom edge, half a point high: on a screen of scale 1 it covers
    // half a pixel, which only antialiasing draws at all.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In a bar 40 high this runs from 39.5 to 40, exactly one row of pixels at scale 2.
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), LabelColor::of(palette(), 0.08));
}
