/*
 * Builds the whole dialog in its constructor: a rendered icon above centred lines of text and a
 * link, stacked in one column. The labels are created without a parent and pass to the dialog when
 * the layout takes them.
 */
#include "shell/AboutDialog.h"

#include "document/Author.h"
#include "shell/AppIcon.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

constexpr int iconSide = 96;

QLabel *centred(const QString &text, int pixelSize, QFont::Weight weight)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Acerca de Vantrope"));
    // Replaces the whole set of window flags, leaving a title bar with a close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *icon = new QLabel;
    const qreal scale = devicePixelRatioF();
    // Rendered in physical pixels and then tagged with the scale: at 1.5 the picture is 144 pixels
    // wide but still takes up 96 logical ones, so it stays sharp.
    QPixmap picture = QPixmap::fromImage(AppIcon::render(qRound(iconSide * scale)));
    picture.setDevicePixelRatio(scale);
    icon->setPixmap(picture);
    icon->setAlignment(Qt::AlignCenter);

    const QString version = QApplication::applicationVersion();
    auto *link = centred(QStringLiteral("<a href=\"%1\">%2</a>").arg(Author::url().toString(), Author::website()), 11,
                         QFont::Normal);
    link->setTextFormat(Qt::RichText);
    // Without this a click would only emit linkActivated, which nothing here handles.
    link->setOpenExternalLinks(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(6);
    layout->addWidget(icon);
    layout->addWidget(centred(QStringLiteral("Vantrope"), 15, QFont::Bold));
    layout->addWidget(centred(QStringLiteral("Versión %1").arg(version.isEmpty() ? QStringLiteral("1.0") : version), 11,
                              QFont::Normal));
    layout->addSpacing(8);
    layout->addWidget(centred(Author::credit(), 11, QFont::Medium));
    layout->addWidget(link);
    layout->addSpacing(8);
    layout->addWidget(centred(QStringLiteral("© El equipo de Vantrope · %1").arg(Author::website()), 10, QFont::Normal));
    // Ties the dialog to its layout's preferred size, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
