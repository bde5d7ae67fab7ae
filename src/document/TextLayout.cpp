#include "document/TextLayout.h"

#include <QTextOption>

#include <algorithm>

namespace TextLayout {

QSizeF layOut(QTextLayout &layout, const QString &text, const TextAttributes &attributes, QSizeF limit)
{
    // QTextLayout breaks lines only at the Unicode line separator, so every paragraph break that
    // pasted text may carry becomes one; the CR of a CR LF pair stays, as a character without
    // width. The text keeps its length, so caret positions stay those of the text.
    QString laidOut = text;
    for (qsizetype i = 0; i < laidOut.size(); ++i) {
        const QChar c = laidOut.at(i);
        const bool crBeforeLf = c == u'\r' && i + 1 < laidOut.size() && laidOut.at(i + 1) == u'\n';
        if ((c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0x85)) && !crBeforeLf)
            laidOut[i] = QChar::LineSeparator;
    }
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
