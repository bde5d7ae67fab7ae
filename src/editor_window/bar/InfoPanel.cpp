/*
 * Shows three readings side by side and keeps them current. A change of the model or of the hover
 * state leads to sync(), which rewrites the two labels, fits the colour button to its text and
 * asks for a repaint. The dot's colour is read only when paintColor() runs as that button's paint
 * callback. Text is measured and painted with the panel's own font, so the two agree.
 */
#include "editor_window/bar/InfoPanel.h"

#include "document/Draw.h"
#include "editor/EditorModel.h"
#include "editor/HoverInfo.h"
#include "editor_window/LabelColor.h"
#include "editor_window/PlainButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

constexpr int spacing = 8;
constexpr int paddingX = 9;
constexpr int paddingY = 3;
constexpr qreal dotSide = 9;
constexpr qreal dotSpacing = 4;
constexpr qreal capsuleOpacity = 0.06;

} // namespace

InfoPanel::InfoPanel(EditorModel *model, HoverInfo *hover, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_hover(hover)
{
    setFont(Draw::systemFont(10.5, QFont::Medium, this));
    // Set on the panel, the dimmed text colour passes to the two labels by inheritance, and
    // paintColor() reads it from the same palette.
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, LabelColor::of(colors, LabelColor::secondary));
    setPalette(colors);

    m_size = new QLabel(this);
    m_zoom = new QLabel(this);
    // The 1×1 size is a placeholder until sync(), at the end of the constructor, fits the button
    // to its text.
    m_color = new PlainButton(QSize(1, 1), QStringLiteral("Color bajo el cursor. Mayús+C o clic para copiarlo"),
                              [this](QPainter &painter, const PlainButton &button) { paintColor(painter, button); },
                              this);
    connect(m_color, &QAbstractButton::clicked, m_hover, &HoverInfo::copyHex);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    row->setSpacing(spacing);
    // The panel takes the size of its contents, and the title group around it in the bar follows
    // in turn.
    row->setSizeConstraint(QLayout::SetFixedSize);
    row->addWidget(m_size);
    row->addWidget(m_zoom);
    row->addWidget(m_color);

    connect(m_model, &EditorModel::changed, this, &InfoPanel::sync, Qt::QueuedConnection);
    connect(m_hover, &HoverInfo::changed, this, &InfoPanel::sync, Qt::QueuedConnection);
    sync();
}

QString InfoPanel::sizeText() const
{
    const QSize size = m_model->doc().image.size();
    return QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
}

// The zoom is printed as it comes, so it has to be a percentage already: 150 gives "150 %".
QString InfoPanel::zoomText() const { return QString::number(m_hover->zoom()) + QStringLiteral(" %"); }

QString InfoPanel::colorText() const { return m_hover->hex().value_or(QStringLiteral("—")); }

void InfoPanel::sync()
{
    m_size->setText(sizeText());
    m_zoom->setText(zoomText());
    // Measures the very text paintColor() will draw. For a text 45.2 wide the button needs 9 + 4 +
    // 45.2 = 58.2, rounded up to 59 so that the end is not cut.
    const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(colorText());
    m_color->setFixedSize(int(std::ceil(dotSide + dotSpacing + textWidth)), m_size->sizeHint().height());
    m_color->update();
}

void InfoPanel::paintColor(QPainter &painter, const PlainButton &button) const
{
    const QRectF bounds = button.rect();
    // The outline is 0.5 wide and centred on the ellipse's edge, so a dot starting at 0.25 with a
    // side of 8.5 covers 0 to 9 across.
    const QRectF dot(0.25, (bounds.height() - dotSide) / 2, dotSide - 0.5, dotSide - 0.5);
    // With no colour to show the fill is transparent and just the ring remains.
    painter.setBrush(m_hover->color().value_or(Qt::transparent));
    painter.setPen(QPen(LabelColor::of(palette(), 0.3), 0.5));
    painter.drawEllipse(dot);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(bounds.adjusted(dotSide + dotSpacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, colorText());
}

void InfoPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(LabelColor::of(palette(), capsuleOpacity));
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}
