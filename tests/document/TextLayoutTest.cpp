/*
 * Checks how a text annotation is measured and broken into lines. The tests build an annotation,
 * let layOutText fill a QTextLayout to look at the lines themselves, and compare that with the
 * sizes reported by textSize and textBubble. The expected numbers rest on the metrics of
 * particular fonts, so initTestCase has to load these before anything is measured.
 */
#include "TestFonts.h"

#include "document/Annotation.h"
#include "document/Color.h"

#include <QFontMetricsF>
#include <QTest>
#include <QTextLayout>

Q_DECLARE_METATYPE(Annotation)

namespace {

// Without a box width the text takes its natural width. The position (40, 30) comes back as the
// corner of the plain bubble, and the size of 4 gives the 32 pixel font that the expected numbers
// are worked out from.
Annotation textAnnotation(const QString &text, bool filled = false, std::optional<qreal> boxWidth = {})
{
    Annotation a(AnnotationKind::text, {40, 30}, {40, 30}, QColor(0x3A, 0x86, 0xFF), 4);
    a.text = text;
    a.filled = filled;
    a.boxWidth = boxWidth;
    return a;
}

// Quicksand at 32 px has an ascent of 32 and a descent of 8: lines of 1.05 x 40.
constexpr qreal lineHeight = 42;

} // namespace

class TextLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void attributes();
    void emptyTextIsOneSpace();
    void fixedWidth_data();
    void fixedWidth();
    void naturalWidth();
    void lineBreaks_data();
    void lineBreaks();
    void linesStackWithExtraSpaceAbove();
    void handwrittenLinesAreTaller();
};

void TextLayoutTest::initTestCase()
{
    // When initTestCase fails, QTest runs none of the other tests, so a missing font shows up as
    // one clear failure and not as many wrong widths.
    QVERIFY(loadTestFonts());
}

void TextLayoutTest::attributes()
{
    const TextAttributes plain = textAnnotation("a").textAttributes();
    QCOMPARE(plain.font.family(), "Quicksand");
    QCOMPARE(plain.font.weight(), int(QFont::DemiBold));
    QCOMPARE(plain.font.pixelSize(), 32);
    QCOMPARE(plain.foreground, QColor(0x3A, 0x86, 0xFF));
    QCOMPARE(plain.lineHeightMultiple, 1.05);

    // A callout's text sits on a bubble of the annotation's colour.
    const TextAttributes bubble = textAnnotation("a", true).textAttributes();
    QCOMPARE(bubble.font.weight(), int(QFont::Bold));
    QCOMPARE(bubble.foreground, contrasting(QColor(0x3A, 0x86, 0xFF)));

    Annotation handwritten = textAnnotation("a", true);
    handwritten.handwritten = true;
    const TextAttributes hand = handwritten.textAttributes();
    QCOMPARE(hand.font.family(), "Comic Neue");
    // The product is 34.56, and a font's pixel size is a whole number, so it is rounded to 35.
    QCOMPARE(hand.font.pixelSize(), 35); // 32 x 1.08
}

void TextLayoutTest::emptyTextIsOneSpace()
{
    const Annotation plain = textAnnotation(QString());
    const QSizeF size = plain.textSize();
    QCOMPARE(size.height(), lineHeight);
    const qreal space = QFontMetricsF(plain.textAttributes().font).horizontalAdvance(u' ');
    // The width is compared with a tolerance of 1 because it is measured by the layout, while the
    // expected value comes from the font metrics.
    QVERIFY2(size.width() > 0 && qAbs(size.width() - std::ceil(space)) <= 1, qPrintable(QString::number(size.width())));
    QCOMPARE(plain.textBubble(), QRectF(QPointF(40, 30), size));

    // The callout keeps its padding around the one space.
    const Annotation callout = textAnnotation(QString(), true);
    const QSizeF inner = callout.textSize();
    QCOMPARE(inner.height(), lineHeight);
    QCOMPARE(callout.textPadding(), QSizeF(0.62 * 32, 0.3 * 32));
    // The padding is 19.84 on the left and right and 9.6 above and below. The bubble therefore
    // starts at (20.16, 20.4) and is 42 + 19.2 = 61.2 high, while the text itself stays at (40,
    // 30).
    QCOMPARE(callout.textBubble(), QRectF(40 - 0.62 * 32, 30 - 0.3 * 32, inner.width() + 1.24 * 32, lineHeight + 0.6 * 32));
}

void TextLayoutTest::fixedWidth_data()
{
    QTest::addColumn<Annotation>("annotation");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<int>("lines");
    const QString word = QStringLiteral("Supercalifragilístico");
    QTest::newRow("plain box") << textAnnotation("Hola", false, 200.0) << 200.0 << 1;
    // The box width includes the callout's padding, so 200 - 39.68 = 160.32 is left for the text.
    QTest::newRow("callout box less its padding") << textAnnotation("Hola", true, 200.0) << 200 - 1.24 * 32 << 1;
    // The text width does not go below 32, which is the font size. The same limit holds in the
    // next row, where the padding would leave only 50 - 39.68 = 10.32.
    QTest::newRow("plain box narrower than f") << textAnnotation("Hola", false, 10.0) << 32.0 << 3;
    QTest::newRow("callout box narrower than its padding") << textAnnotation("H", true, 50.0) << 32.0 << 1;
    QTest::newRow("empty text in a box") << textAnnotation("", false, 150.0) << 150.0 << 1;
    QTest::newRow("long word breaks inside") << textAnnotation(word, false, 100.0) << 100.0 << 4;
    // "uno dos" is 121.5 wide, so each word takes a line.
    QTest::newRow("words wrap") << textAnnotation("uno dos tres cuatro", false, 120.0) << 120.0 << 4;
}

void TextLayoutTest::fixedWidth()
{
    QFETCH(Annotation, annotation);
    QFETCH(qreal, width);
    QFETCH(int, lines);
    QTextLayout layout;
    annotation.layOutText(layout);
    QCOMPARE(layout.lineCount(), lines);
    for (int i = 0; i < layout.lineCount(); ++i)
        QVERIFY(layout.lineAt(i).naturalTextWidth() <= width);
    // In a box the reported width is that of the box and not of the longest line, and only the
    // height follows the line count: 4 lines give 168.
    QCOMPARE(annotation.textSize(), QSizeF(width, std::ceil(lines * lineHeight)));
}

void TextLayoutTest::naturalWidth()
{
    const Annotation a = textAnnotation("Hola mundo");
    QTextLayout layout;
    const QSizeF measured = a.layOutText(layout);
    QCOMPARE(layout.lineCount(), 1);
    // layOutText returns the exact width, while textSize rounds it up to a whole number.
    QCOMPARE(measured.width(), layout.lineAt(0).naturalTextWidth());
    QCOMPARE(a.textSize(), QSizeF(std::ceil(measured.width()), lineHeight));
    // A longer text is wider by about the width of what was added.
    const QFontMetricsF metrics(a.textAttributes().font);
    const qreal longer = textAnnotation("Hola mundo, otra vez").textSize().width();
    // Both widths are rounded up, and the added text is measured apart from the text it joins, so
    // the difference may be off by a little.
    QVERIFY(qAbs(longer - a.textSize().width() - metrics.horizontalAdvance(", otra vez")) <= 2);
}

void TextLayoutTest::lineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << "Hola" << 1;
    QTest::newRow("two lines") << "Hola\nmundo" << 2;
    QTest::newRow("blank line between") << "Hola\n\nmundo" << 3;
    // A break at the end opens one more, empty line, which counts towards the height.
    QTest::newRow("trailing line break") << "Hola\n" << 2;
    // Every form of paragraph break that pasted text may carry ends a line, and a CR LF pair
    // only one.
    QTest::newRow("CR LF") << "Hola\r\nmundo" << 2;
    QTest::newRow("lone CR") << "Hola\rmundo" << 2;
    QTest::newRow("paragraph separator") << QStringLiteral("Hola\u2029mundo") << 2;
    QTest::newRow("next line") << QStringLiteral("Hola\u0085mundo") << 2;
    QTest::newRow("line separator") << QStringLiteral("Hola\u2028mundo") << 2;
}

void TextLayoutTest::lineBreaks()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    const Annotation a = textAnnotation(text);
    QTextLayout layout;
    const QSizeF measured = a.layOutText(layout);
    // For the CR LF row the count must be 2 although both characters stay in the layout's text,
    // which keeps its length of 11.
    QCOMPARE(layout.lineCount(), lines);
    QCOMPARE(a.textSize().height(), std::ceil(lines * lineHeight));
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    QCOMPARE(measured.width(), widest);
    // The breaks themselves take no width: the block is as wide as "mundo", or "Hola" alone.
    const QString widestLine = text.contains(QStringLiteral("mundo")) ? QStringLiteral("mundo") : QStringLiteral("Hola");
    QCOMPARE(a.textSize().width(), textAnnotation(widestLine).textSize().width());
    // The layout keeps the text's length, so caret positions are the text's own.
    QCOMPARE(layout.text().size(), text.size());
}

void TextLayoutTest::linesStackWithExtraSpaceAbove()
{
    const Annotation a = textAnnotation("uno\ndos\ntres");
    QTextLayout layout;
    a.layOutText(layout);
    QCOMPARE(layout.lineCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QTextLine line = layout.lineAt(i);
        QCOMPARE(line.height(), 40.0);
        // The extra 5% of a 40 high line is 2, and it goes above the line. The three lines
        // therefore start at 2, 44 and 86, and the first has the gap as well.
        QCOMPARE(line.y(), i * lineHeight + 2);
    }
}

void TextLayoutTest::handwrittenLinesAreTaller()
{
    Annotation a = textAnnotation("Hola");
    a.handwritten = true;
    const QFontMetricsF metrics(a.textAttributes().font);
    // The handwritten font has other metrics than the 42 used elsewhere, so the height is worked
    // out from the font itself.
    QCOMPARE(a.textSize().height(), std::ceil(1.05 * (metrics.ascent() + metrics.descent() + metrics.leading())));
}

QTEST_MAIN(TextLayoutTest)
#include "TextLayoutTest.moc"
