#pragma once

#include <QColor>
#include <QFont>
#include <QWidgetAction>

#include <optional>

// A row of the tray menu drawn as text in a font and colour of its own, which a plain menu item
// cannot carry: the menu's semibold header, and the web site in the brand colour. An enabled row
// is chosen like any item (the menu triggers it on a click); a disabled one is still drawn in its
// own colour, not greyed out.
class MenuLabelAction : public QWidgetAction
{
    Q_OBJECT

public:
    // Without a colour the row takes the menu's text colour.
    MenuLabelAction(const QString &text, const QFont &font, std::optional<QColor> color, QObject *parent);

protected:
    QWidget *createWidget(QWidget *parent) override;

private:
    QFont m_font;
    std::optional<QColor> m_color;
};
