/*
 * Fixes the plain values a document is made of: the enums with their raw strings, the defaults of
 * a new annotation, the identity of copies, the image size and the equality of the beautify
 * settings. For the enums, rawValue and fromRawValue are checked as a pair in both directions, and
 * near misses must yield no value. The document tests rely on value semantics: a copy stands on
 * its own, yet its annotations keep their ids. The expected strings and defaults are written out
 * here, so changing one in the code means changing it here too.
 */
#include "document/Annotation.h"
#include "document/ArrowStyle.h"
#include "document/BeautifySettings.h"
#include "document/BlurStyle.h"
#include "document/Document.h"
#include "document/Tool.h"

#include <QSet>
#include <QTest>

class DocumentValues : public QObject {
    Q_OBJECT

private slots:
    void toolTable_data();
    void toolTable();
    void toolOrderAndShortcuts();
    void rawValuesAreExact_data();
    void rawValuesAreExact();
    void arrowStyles();
    void blurStyles();
    void annotationDefaults();
    void annotationIdentity();
    void documentImageSize_data();
    void documentImageSize();
    void beautifyDefaultsAndEquality();
};

void DocumentValues::toolTable_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QChar>("shortcut");
    QTest::addColumn<bool>("fill");
    // Keeps the rows short and names each one after the raw value. Titles are read as UTF-8
    // because some carry accents; the other texts are plain ASCII, for which Latin-1 is enough.
    auto row = [](Tool tool, const char *raw, const char *title, const char *symbol, char key, bool fill) {
        QTest::newRow(raw) << tool << QString::fromLatin1(raw) << QString::fromUtf8(title)
                           << QString::fromLatin1(symbol) << QChar::fromLatin1(key) << fill;
    };
    row(Tool::select, "select", "Seleccionar y mover", "cursorarrow", 'v', false);
    row(Tool::arrow, "arrow", "Flecha", "arrow.up.right", 'a', false);
    row(Tool::rectangle, "rectangle", "Rectángulo", "rectangle", 'r', true);
    row(Tool::ellipse, "ellipse", "Elipse", "circle", 'e', true);
    row(Tool::line, "line", "Línea", "line.diagonal", 'l', false);
    row(Tool::pen, "pen", "Lápiz", "scribble.variable", 'p', false);
    row(Tool::highlighter, "highlighter", "Resaltador", "highlighter", 'h', false);
    row(Tool::eraser, "eraser", "Borrador", "eraser", 'g', false);
    row(Tool::text, "text", "Texto", "textformat", 't', true);
    row(Tool::step, "step", "Pasos numerados", "1.circle", 'n', false);
    row(Tool::blur, "blur", "Difuminar / pixelar", "checkerboard.rectangle", 'b', false);
    row(Tool::crop, "crop", "Recortar", "crop", 'c', false);
}

void DocumentValues::toolTable()
{
    QFETCH(Tool, tool);
    QFETCH(QString, raw);
    QFETCH(QString, title);
    QFETCH(QString, symbol);
    QFETCH(QChar, shortcut);
    QFETCH(bool, fill);
    QCOMPARE(rawValue(tool), raw);
    QCOMPARE(id(tool), raw);
    // QFETCH declares a local variable called title, which hides the function; the :: reaches past
    // it. The same goes for symbol and shortcut.
    QCOMPARE(::title(tool), title);
    QCOMPARE(::symbol(tool), symbol);
    QCOMPARE(::shortcut(tool), shortcut);
    QCOMPARE(supportsFill(tool), fill);
    // The way back: the raw string must lead to the same tool, or a stored choice would be lost on
    // reading.
    QCOMPARE(fromRawValue<Tool>(raw), std::optional(tool));
}

void DocumentValues::toolOrderAndShortcuts()
{
    const QList<Tool> tools = allCases<Tool>();
    // Matches the twelve rows of toolTable, so a new tool fails here until the count, and with it
    // the table, is looked at again.
    QCOMPARE(tools.size(), 12);
    QCOMPARE(tools.first(), Tool::select);
    QCOMPARE(tools.last(), Tool::crop);
    QSet<QChar> keys;
    for (Tool tool : tools) {
        // With lower case required, two tools cannot pass as distinct by using 'a' and 'A'.
        QVERIFY(shortcut(tool).isLower());
        keys.insert(shortcut(tool));
    }
    // The set drops repeats, so equal sizes mean that no two tools share a shortcut.
    QCOMPARE(keys.size(), tools.size());
}

// Raw values are stored in the settings: anything but an exact match must be refused.
void DocumentValues::rawValuesAreExact_data()
{
    QTest::addColumn<QString>("raw");
    QTest::newRow("capitalised tool") << "Select";
    QTest::newRow("empty") << "";
    QTest::newRow("padded") << " step";
    // Differs from the raw value of ArrowStyle::sketch in its first letter alone. A row is tried
    // against all three enums, so it can aim at any one of them.
    QTest::newRow("capitalised arrow") << "Sketch";
    QTest::newRow("upper case") << "BLUR";
    // The title of Tool::arrow, which must not work in place of its raw value "arrow".
    QTest::newRow("title, not raw") << "Flecha";
}

void DocumentValues::rawValuesAreExact()
{
    QFETCH(QString, raw);
    QCOMPARE(fromRawValue<Tool>(raw), std::nullopt);
    QCOMPARE(fromRawValue<ArrowStyle>(raw), std::nullopt);
    QCOMPARE(fromRawValue<BlurStyle>(raw), std::nullopt);
}

void DocumentValues::arrowStyles()
{
    // The order counts as well, since the whole list is compared with allCases. The underscore in
    // double_ avoids the C++ keyword and does not appear in the raw value "double".
    const QList<ArrowStyle> styles = {ArrowStyle::sketch, ArrowStyle::outline, ArrowStyle::filled,
                                      ArrowStyle::line, ArrowStyle::double_};
    QCOMPARE(allCases<ArrowStyle>(), styles);
    const QStringList raws = {"sketch", "outline", "filled", "line", "double"};
    const QStringList titles = {"A mano", "Contorno", "Rellena", "Línea", "Doble punta"};
    for (int i = 0; i < styles.size(); ++i) {
        QCOMPARE(rawValue(styles[i]), raws[i]);
        QCOMPARE(id(styles[i]), raws[i]);
        QCOMPARE(title(styles[i]), titles[i]);
        QCOMPARE(fromRawValue<ArrowStyle>(raws[i]), std::optional(styles[i]));
    }
}

void DocumentValues::blurStyles()
{
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(allCases<BlurStyle>(), (QList<BlurStyle>{BlurStyle::pixelate, BlurStyle::blur}));
    QCOMPARE(rawValue(BlurStyle::pixelate), "pixelate");
    QCOMPARE(rawValue(BlurStyle::blur), "blur");
    QCOMPARE(title(BlurStyle::pixelate), "Pixelar");
    QCOMPARE(title(BlurStyle::blur), "Desenfocar");
    QCOMPARE(fromRawValue<BlurStyle>(u"blur"), std::optional(BlurStyle::blur));
}

void DocumentValues::annotationDefaults()
{
    // The constructor takes kind, start, end, colour and line width. What is checked after those
    // five comes from the member defaults.
    const Annotation a(AnnotationKind::rectangle, {1, 2}, {3, 4}, Qt::red, 5);
    QCOMPARE(a.kind, AnnotationKind::rectangle);
    QCOMPARE(a.start, QPointF(1, 2));
    QCOMPARE(a.end, QPointF(3, 4));
    QCOMPARE(a.color, QColor(Qt::red));
    QCOMPARE(a.lineWidth, 5.0);
    QVERIFY(a.points.isEmpty());
    QVERIFY(!a.filled);
    QVERIFY(a.text.isEmpty());
    QCOMPARE(a.fontSize, 32.0);
    QCOMPARE(a.number, 1);
    QCOMPARE(a.blurStyle, BlurStyle::pixelate);
    // The members tested with ! have to start out unset, not merely with a neutral value.
    QVERIFY(!a.image);
    QCOMPARE(a.arrowStyle, ArrowStyle::filled);
    QVERIFY(!a.handwritten);
    QVERIFY(!a.control);
    QVERIFY(!a.pointer);
    QVERIFY(!a.boxWidth);
    QVERIFY(!a.id.isNull());
}

void DocumentValues::annotationIdentity()
{
    const Annotation a(AnnotationKind::arrow, {0, 0}, {10, 10}, Qt::red, 4);
    const Annotation b(AnnotationKind::arrow, {0, 0}, {10, 10}, Qt::red, 4);
    // Equal arguments still give different ids, so the id tells apart two annotations that look
    // the same.
    QVERIFY(a.id != b.id);
    Annotation copy = a;
    QCOMPARE(copy.id, a.id);
    // Assignment takes over the id too; the target's earlier id is gone afterwards.
    copy = b;
    QCOMPARE(copy.id, b.id);

    // Copies of a document keep every annotation's id, so the editor finds them again.
    Document doc{QImage(4, 4, QImage::Format_ARGB32_Premultiplied), {a, b}, 2};
    const Document undoCopy = doc;
    // Removing from one document must not reach the other: undoCopy keeps both annotations while
    // doc is left with b.
    doc.annotations.removeFirst();
    QCOMPARE(undoCopy.annotations.size(), 2);
    QCOMPARE(undoCopy.annotations[0].id, a.id);
    QCOMPARE(doc.annotations[0].id, b.id);
}

void DocumentValues::documentImageSize_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<qreal>("pixelScale");
    QTest::newRow("1x1 at 1") << QSize(1, 1) << 1.0;
    QTest::newRow("1x1 at 2") << QSize(1, 1) << 2.0;
    // If the ratio leaked in, 300 x 20 at 1.5 would come out as 200 x 13.3.
    QTest::newRow("wide at 1.5") << QSize(300, 20) << 1.5;
}

void DocumentValues::documentImageSize()
{
    QFETCH(QSize, pixels);
    QFETCH(qreal, pixelScale);
    // The pixels are left uninitialised, which is fine because nothing but the size is read.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // The device pixel ratio of the image must not leak into the size in pixels.
    image.setDevicePixelRatio(pixelScale);
    const Document doc{image, {}, pixelScale};
    QCOMPARE(doc.imageSize(), QSizeF(pixels));
}

void DocumentValues::beautifyDefaultsAndEquality()
{
    const BeautifySettings defaults;
    // The values are given by position, so reordering the members of BeautifySettings would
    // silently change what this line checks.
    QCOMPARE(defaults, (BeautifySettings{false, 0, 56, 14, true, true}));

    // One copy per member, each differing from the defaults in that member alone. A member left
    // out of operator== would make its copy compare equal and fail the loop. A new member needs a
    // seventh entry.
    QList<BeautifySettings> changed(6, defaults);
    changed[0].enabled = true;
    changed[1].gradient = -1;
    changed[2].padding = 56.5;
    // Half a unit away from 56, so a comparison in whole numbers would miss it.
    changed[3].cornerRadius = 0;
    changed[4].shadow = false;
    changed[5].border = false;
    for (const BeautifySettings &other : changed)
        QVERIFY(!(other == defaults));
}

QTEST_GUILESS_MAIN(DocumentValues)
#include "DocumentValuesTest.moc"
