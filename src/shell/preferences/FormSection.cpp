/*
 * Builds one titled group of the preferences form: a header, a painted card with a form layout
 * inside it and a footer that starts hidden. Subclasses fill the card through the row helpers,
 * which end in QFormLayout::addRow. Toggles and pickers hand a user's action to the `write`
 * callback, while values set from code do not reach it. One wheel filter, owned by the section,
 * serves the controls passed to guardWheel.
 */
#include "shell/preferences/FormSection.h"

#include "editor_window/LabelColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal cardRadius = 8;

// The rounded background of a section's rows, a little apart from the window's.
class FormCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::Base);
        fill.setAlphaF(0.6f);
        QColor rim = palette().color(QPalette::WindowText);
        rim.setAlphaF(0.1f);
        painter.setPen(QPen(rim, 1));
        painter.setBrush(fill);
        // A one-pixel pen is centred on the path, so the rectangle is inset by half a pixel on
        // each side. Without that, half of the rim would fall outside the widget and be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
    }
};

// Refuses the wheel to a control without focus. The refused event goes on to the parents,
// so the form scrolls instead.
class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type is tested before the cast, so focus is only looked up for wheel events. The
        // cast needs the watched object to be a widget, which guardWheel ensures by taking a
        // QWidget.
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        // Both steps are needed: returning true keeps the event from the control, and ignoring it
        // leaves it unhandled for the parents.
        event->ignore();
        return true;
    }
};

} // namespace

FormSection::FormSection(const QString& header, QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(header, this);
    title->setFont(font(13, QFont::DemiBold));

    auto* card = new FormCard(this);
    m_form = new QFormLayout(card);
    m_form->setContentsMargins(14, 10, 14, 10);
    m_form->setHorizontalSpacing(12);
    m_form->setVerticalSpacing(8);
    m_form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->setRowWrapPolicy(QFormLayout::DontWrapRows);

    m_wheelGuard = new WheelGuard(this);

    m_footer = new QLabel(this);
    m_footer->setFont(font(11));
    m_footer->setWordWrap(true);
    QPalette footerPalette = m_footer->palette();
    // Only the text colour changes; the rest of the palette stays as the label had it.
    footerPalette.setColor(QPalette::WindowText, secondaryColor(footerPalette));
    m_footer->setPalette(footerPalette);
    m_footer->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(title);
    layout->addWidget(card);
    layout->addWidget(m_footer);
}

QFont FormSection::font(int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QColor FormSection::secondaryColor(const QPalette& palette)
{
    return LabelColor::of(palette, LabelColor::secondary);
}

void FormSection::addRow(const QString& label, QWidget* field)
{
    m_form->addRow(label, field);
}

void FormSection::addRow(QWidget* wide)
{
    m_form->addRow(wide);
}

QCheckBox* FormSection::addToggle(const QString& text, std::function<void(bool)> write)
{
    auto* toggle = new QCheckBox(text, this);
    // QCheckBox emits clicked for user actions but not for setChecked, so a section can show a
    // stored value without writing it back.
    connect(toggle, &QCheckBox::clicked, this, std::move(write));
    addRow(toggle);
    return toggle;
}

QComboBox* FormSection::addPicker(const QString& label, const QStringList& items, std::function<void(int)> write)
{
    auto* picker = new QComboBox(this);
    picker->addItems(items);
    // QComboBox emits activated when the user picks an item, even the current one, and not when
    // setCurrentIndex is called.
    connect(picker, &QComboBox::activated, this, std::move(write));
    guardWheel(picker);
    // The control was made as a child of the section; adding it to the form layout moves it under
    // the card, which then owns it.
    addRow(label, picker);
    return picker;
}

void FormSection::setRowVisible(QWidget* field, bool visible)
{
    // The field identifies its row, so it must already have been added. A label on its left is
    // hidden with it.
    m_form->setRowVisible(field, visible);
}

void FormSection::guardWheel(QWidget* control)
{
    // StrongFocus takes focus by Tab and click but not by wheel. With WheelFocus the wheel would
    // focus the control first, and the guard would then let the event through.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(m_wheelGuard);
}

void FormSection::setFooter(const QString& text)
{
    m_footer->setText(text);
    // An empty text hides the footer, so the layout keeps no space for it.
    m_footer->setVisible(!text.isEmpty());
}
