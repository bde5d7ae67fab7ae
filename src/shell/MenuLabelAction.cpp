#include "shell/MenuLabelAction.h"

#include <QLabel>
#include <QStyle>

MenuLabelAction::MenuLabelAction(const QString &text, const QFont &font, std::optional<QColor> color,
                                 QObject *parent)
    : QWidgetAction(parent)
    , m_font(font)
    , m_color(std::move(color))
{
    setText(text);
}

QWidget *MenuLabelAction::createWidget(QWidget *parent)
{
    auto *label = new QLabel(text(), parent);
    label->setFont(m_font);
    // Plain text takes no clicks: they go on to the menu, which triggers the row. A row that can
    // be chosen lights up under the pointer as the menu's items do.
    label->setStyleSheet(QStringLiteral(
        "QLabel:enabled:hover { background-color: palette(highlight); color: palette(highlighted-text); }"));
    QPalette palette = label->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, palette.color(QPalette::Active, QPalette::WindowText));
    if (m_color)
        palette.setColor(QPalette::WindowText, *m_color);
    label->setPalette(palette);
    // The text lines up with the other items', which start past the icon column: the item's
    // frame, the icon with its padding, and a margin.
    constexpr int textAfterIcon = 11;
    constexpr int margin = 3;
    const QStyle *style = parent ? parent->style() : label->style();
    const int indent = style->pixelMetric(QStyle::PM_SmallIconSize) + textAfterIcon;
    label->setContentsMargins(indent, margin, 2 * margin, margin);
    return label;
}
