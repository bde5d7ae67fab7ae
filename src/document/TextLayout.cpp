#include "document/TextLayout.h"

#include <QTextOption>

#include <algorithm>

namespace TextLayout {

QSizeF layOut(QTextLayout &layout, const QString &text, const TextAttributes &attributes, QSizeF limit)
{
    // QTextLayout breaks lines only at the Unicode line separator; it keeps the text's length,
    // so caret positions stay those of the text.
    QString laidOut = text;
    laidOut.replace(u'\n', QChar::LineSeparator);
    layout.setText(laidOut);
    layout.setFont(attributes.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Fractional advances, so a block wraps the same at every zoom of the canvas.
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);

    qreal width = 0;
    qreal top = 0;
    layout.beginLayout();
    while (top < limit.height()) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(limit.width());
        // QTextLine::height() rounds up; the font's own line height does not.
        const qreal natural = line.ascent() + line.descent() + line.leading();
        const qreal lineHeight = natural * attributes.lineHeightMultiple;
        line.setPosition(QPointF(0, top + lineHeight - natural));
        top += lineHeight;
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(width, top);
}

} // namespace TextLayout
