/*
 * Lays out the top of the window as the brand mark beside three lines of text: name, version and
 * credit with a link. The smaller texts come from one helper, so they share the form's fonts and
 * secondary colour. Everything is built once in the constructor and is not updated later.
 */
#include "shell/preferences/PreferencesHeader.h"

#include "document/Author.h"
#include "editor_window/bar/BrandMark.h"
#include "shell/preferences/FormSection.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int markSide = 44;

// The label belongs to `parent`. Its own palette is copied and only the text colour replaced, so
// its other colours stay as they were.
QLabel* secondaryLabel(const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(FormSection::font(pixelSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, FormSection::secondaryColor(palette));
    label->setPalette(palette);
    return label;
}

} // namespace

PreferencesHeader::PreferencesHeader(QWidget* parent)
    : QWidget(parent)
{
    auto* name = new QLabel(QStringLiteral("Vantrope"), this);
    name->setFont(FormSection::font(20, QFont::Bold));
    QLabel* version = secondaryLabel(QStringLiteral("Capturas y anotaciones · versión ") + shortVersion(), 12, this);
    version->setObjectName(QStringLiteral("version"));

    auto* credit = new QHBoxLayout;
    credit->setSpacing(4);
    credit->addWidget(secondaryLabel(Author::credit(), 11, this));
    // Both values go in through one arg call: with chained calls, a "%20" inside the address could
    // be taken for a place marker. Escaping keeps quotes and ampersands from breaking the markup.
    QLabel* link = secondaryLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                      .arg(Author::url().toString().toHtmlEscaped(), Author::website().toHtmlEscaped()),
                                  11, this);
    link->setObjectName(QStringLiteral("website"));
    link->setTextFormat(Qt::RichText);
    // With this set, the label opens a clicked link itself through the desktop, so no signal needs
    // connecting.
    link->setOpenExternalLinks(true);
    credit->addWidget(link);
    credit->addStretch();

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(name);
    lines->addWidget(version);
    lines->addLayout(credit);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 34, 24, 8);
    layout->setSpacing(14);
    // The mark has no stretch and keeps its size, while the lines beside it take the remaining
    // width.
    layout->addWidget(new BrandMark(markSide, this), 0, Qt::AlignVCenter);
    layout->addLayout(lines, 1);
}

QString PreferencesHeader::shortVersion()
{
    // The application version has to be set before the header is built, or the fallback is what it
    // shows.
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}
