/*
 * Lays out the arrow tool's controls in a row on glass and ties them to the model. Presses and
 * drags go to the model, whose changed signal comes back to sync() to refresh the controls and
 * show or hide the bar. The swatch and style cells keep no state but read the model at each
 * redraw. Closing goes through leave(), which shares m_leaving with sync(): while it is set,
 * sync() leaves the hiding to the animation.
 */
#include "editor_window/bar/ArrowOptionsPanel.h"

#include "document/Palette.h"
#include "editor/EditorModel.h"
#include "editor_window/bar/ArrowStyleIcon.h"
#include "editor_window/popovers/ColorChooser.h"
#include "editor_window/LabelColor.h"
#include "editor_window/Motion.h"
#include "editor_window/PlainButton.h"
#include "editor_window/SymbolGlyph.h"
#include "editor_window/bar/WedgeSlider.h"
#include "services/Glass.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <memory>

namespace {

constexpr int insetX = 14;
constexpr int insetY = 8;
constexpr int spacing = 16;
constexpr QSize closeSize{26, 30};
constexpr qreal chevronSide = 16;
constexpr QSize swatchSize{30, 30};
constexpr qreal swatchRadius = 7;
constexpr QSize cellSize{38, 30};
constexpr qreal cellRadius = 8;
constexpr int groupInset = 3;
constexpr int groupSpacing = 2;
constexpr qreal groupRadius = 10;
constexpr QSize dividerSize{1, 20};
constexpr int dividerInset = 2;
constexpr int leaveMs = 150;
// How far the bar slides up as it fades out.
constexpr int leaveRise = 12;

} // namespace

ArrowOptionsPanel::ArrowOptionsPanel(EditorModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    // The bar stands on dark glass in every theme: its labels are white.
    QPalette onGlass = palette();
    onGlass.setColor(QPalette::WindowText, Qt::white);
    setPalette(onGlass);
    setFocusPolicy(Qt::NoFocus);

    // The pieces are made without a parent; adding them to the row below makes them the panel's
    // children. All must exist before sync() runs, since it uses the wedge, the swatch and the
    // cells.
    makeCloseButton();
    makeColorButton();
    m_wedge = new WedgeSlider(EditorModel::strokeRange);
    m_wedge->setToolTip(QStringLiteral("Grosor"));
    connect(m_wedge, &WedgeSlider::gestureStarted, m_model, &EditorModel::beginRestyle);
    // The wedge brackets each gesture with the model's restyle, so the whole drag is one undo
    // step, or none when the arrow ends as it began.
    connect(m_wedge, &WedgeSlider::valueEdited, this,
            [this](qreal width) { m_model->applyStrokeWidth(width, AnnotationKind::arrow); });
    connect(m_wedge, &WedgeSlider::gestureFinished, m_model, &EditorModel::endRestyle);

    buildStyleGroup();

    auto *row = new QHBoxLayout(this);
    const QMargins shadow = shapeMargins();
    row->setContentsMargins(shadow.left() + insetX, shadow.top() + insetY, shadow.right() + insetX,
                            shadow.bottom() + insetY);
    row->setSpacing(spacing);
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget *item : {static_cast<QWidget *>(m_closeButton), static_cast<QWidget *>(m_colorButton),
                          static_cast<QWidget *>(m_wedge), m_styleGroup})
        row->addWidget(item, 0, Qt::AlignVCenter);

    // Queued, so a press on the close button reaches leave() before sync() sees that the bar is
    // unwanted. Run directly from the signal, sync() could hide the bar first and leave() would
    // find nothing to fade.
    connect(m_model, &EditorModel::changed, this, &ArrowOptionsPanel::sync, Qt::QueuedConnection);
    sync();
}

void ArrowOptionsPanel::makeCloseButton()
{
    // Shared because the look must be copyable and paint() updates the glyph's cached image, which
    // a glyph captured by value in this const lambda would not allow.
    auto chevron = std::make_shared<SymbolGlyph>(QStringLiteral("chevron.left"));
    m_closeButton = new PlainButton(closeSize, QStringLiteral("Cerrar opciones de flecha"),
                                    [chevron](QPainter &painter, const PlainButton &button) {
                                        chevron->paint(painter, button.rect(), chevronSide,
                                                       LabelColor::of(button.palette(), LabelColor::secondary));
                                    });
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] {
        m_model->setShowArrowOptions(false);
        leave();
    });
}

void ArrowOptionsPanel::makeColorButton()
{
    m_colorButton = new PlainButton(swatchSize, QStringLiteral("Color de la flecha"),
                                    [this](QPainter &painter, const PlainButton &button) {
                                        const QRectF square = QRectF(button.rect()).adjusted(0.25, 0.25, -0.25, -0.25);
                                        painter.setBrush(m_model->color());
                                        painter.setPen(QPen(LabelColor::of(button.palette(), 0.25), 0.5));
                                        painter.drawRoundedRect(square, swatchRadius, swatchRadius);
                                    });
    connect(m_colorButton, &QAbstractButton::clicked, this, &ArrowOptionsPanel::toggleColorChooser);
}

void ArrowOptionsPanel::buildStyleGroup()
{
    m_styleGroup = new QWidget;
    auto *cells = new QHBoxLayout(m_styleGroup);
    cells->setContentsMargins(groupInset, groupInset, groupInset, groupInset);
    cells->setSpacing(groupSpacing);
    for (ArrowStyle style : allCases<ArrowStyle>()) {
        if (style == ArrowStyle::double_) {
            // Sets the double-headed style apart from the four single-headed ones.
            m_divider = new QWidget;
            // An empty widget, 1 + 2 * 2 = 5 wide and 20 tall, that only reserves the room.
            // paintEvent() draws the line there and relies on the widget, so the double-headed
            // style has to be among the cases.
            m_divider->setFixedSize(dividerSize.width() + 2 * dividerInset, dividerSize.height());
            cells->addWidget(m_divider, 0, Qt::AlignVCenter);
        }
        PlainButton *cell = makeStyleCell(style);
        m_styleCells.append(cell);
        cells->addWidget(cell);
    }
}

PlainButton *ArrowOptionsPanel::makeStyleCell(ArrowStyle style)
{
    auto *cell = new PlainButton(cellSize, title(style), [this, style](QPainter &painter, const PlainButton &button) {
        const bool selected = m_model->arrowStyle() == style;
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::brand());
            painter.drawRoundedRect(QRectF(button.rect()), cellRadius, cellRadius);
        }
        ArrowStyleIcon{style, selected}.paint(painter, button.size(),
                                              LabelColor::of(button.palette(), LabelColor::primary));
    });
    // The cell does not mark itself: the highlight moves when sync() repaints the cells from the
    // model.
    connect(cell, &QAbstractButton::clicked, this, [this, style] { m_model->applyArrowStyle(style); });
    return cell;
}

QMargins ArrowOptionsPanel::shapeMargins()
{
    const int m = int(glassShadowMargin);
    return {m, m, m, m};
}

bool ArrowOptionsPanel::wanted(const EditorModel &model)
{
    return model.tool() == Tool::arrow && model.showArrowOptions();
}

void ArrowOptionsPanel::sync()
{
    m_wedge->setValue(m_model->strokeWidth());
    if (wanted(*m_model)) {
        // Stopping runs the fade's stateChanged handler at once, which drops the effect and puts
        // the bar back in place before it is shown.
        if (m_leaving)
            m_leaving->stop();
        show();
    } else if (!m_leaving) {
        // With no fade under way, as when another tool is picked, the bar goes at once; a running
        // fade hides it at its end.
        hide();
    }
    update();
    m_colorButton->update();
    for (PlainButton *cell : std::as_const(m_styleCells))
        cell->update();
}

// The chooser does the choosing; the swatch only shows the model's colour.
void ArrowOptionsPanel::toggleColorChooser()
{
    // Built on the first press and then reused. The guarded pointer turns null if the popover is
    // destroyed, and the next press builds a new one.
    if (!m_colorPopover) {
        auto *chooser = new ColorChooser(m_model);
        m_colorPopover = new Popover(chooser, m_colorButton, Popover::Side::below);
        connect(chooser, &ColorChooser::dismissRequested, m_colorPopover, &QWidget::close);
    }
    m_colorPopover->toggle();
}

void ArrowOptionsPanel::leave()
{
    const int duration = Motion::duration(leaveMs);
    // With a duration of zero there is no fade and hiding is left to sync(). A call during a fade
    // must not start another, or home would be read from a bar already on its way up.
    if (duration == 0 || isHidden() || m_leaving)
        return;
    auto *fade = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(fade);
    const QPoint home = pos();
    m_leaving = new QVariantAnimation(this);
    m_leaving->setDuration(duration);
    m_leaving->setEasingCurve(QEasingCurve::OutCubic);
    m_leaving->setStartValue(0.0);
    m_leaving->setEndValue(1.0);
    connect(m_leaving, &QVariantAnimation::valueChanged, this, [this, fade, home](const QVariant &progress) {
        const qreal t = progress.toReal();
        // Halfway, t = 0.5 gives opacity 0.5 and a rise of 6 pixels; at the end the bar is
        // transparent and 12 pixels up.
        fade->setOpacity(1 - t);
        move(home - QPoint(0, qRound(t * leaveRise)));
    });
    // Stopped early, when the bar is wanted again, it stays; run out, it hides.
    connect(m_leaving, &QAbstractAnimation::stateChanged, this, [this, home](QAbstractAnimation::State state) {
        if (state != QAbstractAnimation::Stopped)
            return;
        // Removing the effect also deletes it, so this has to wait until valueChanged, which uses
        // fade, no longer fires.
        setGraphicsEffect(nullptr);
        move(home);
        if (!wanted(*m_model))
            hide();
    });
    // Deletion after stopping clears m_leaving, which lets sync() hide directly and leave() run
    // again.
    m_leaving->start(QAbstractAnimation::DeleteWhenStopped);
}

void ArrowOptionsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    glassRounded(painter, QRectF(rect().marginsRemoved(shapeMargins())), cornerRadius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(LabelColor::of(palette(), 0.07));
    painter.drawRoundedRect(QRectF(m_styleGroup->geometry()), groupRadius, groupRadius);
    // The divider's geometry is relative to the group, so it is shifted into the panel's
    // coordinates before drawing.
    const QRect divider = m_divider->geometry().translated(m_styleGroup->pos());
    painter.fillRect(QRectF(divider.left() + dividerInset, divider.top(), dividerSize.width(), dividerSize.height()),
                     LabelColor::of(palette(), 0.18));
}
