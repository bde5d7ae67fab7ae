/*
 * Pins down colour parsing, formatting and contrast, and the fixed values in Palette. Qt Test runs
 * a slot ending in _data first and then its partner once per row, so a table and its QFETCH names
 * and types must match. The accepted texts go through colorFromHex and back through hexString, and
 * the contrast rows start from colorFromHex too, so a fault in parsing shows up in several tests
 * at once. The palette tests compare exact hex strings, names and order, which means that a
 * deliberate palette change has to be made here as well.
 */
#include "document/Color.h"
#include "document/Palette.h"

#include <QSet>
#include <QTest>

// Several slots share a name with the free function they test. Inside a member body the plain name
// finds the slot, hence the leading :: on hexString, contrasting and luminance.
class ColorTest : public QObject {
    Q_OBJECT

private slots:
    void acceptedHex_data();
    void acceptedHex();
    void refusedHex_data();
    void refusedHex();
    void hexString_data();
    void hexString();
    void contrasting_data();
    void contrasting();
    void namedColors();
    void swatches();
    void gradients();
};

void ColorTest::acceptedHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("with #") << "#6E56F8" << "#6E56F8";
    QTest::newRow("without #") << "6E56F8" << "#6E56F8";
    QTest::newRow("lower case, blanks around") << " \t#6e56f8 " << "#6E56F8";
    // Blanks beyond ASCII count too: U+00A0 in front and U+2003 behind are both dropped.
    QTest::newRow("no-break and em spaces") << QString::fromUtf8("\u00A0#FF9F1C\u2003") << "#FF9F1C";
    QTest::newRow("mixed case") << "fF9f1C" << "#FF9F1C";
    QTest::newRow("black") << "#000000" << "#000000";
    QTest::newRow("white") << "ffffff" << "#FFFFFF";
}

void ColorTest::acceptedHex()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const std::optional<QColor> color = colorFromHex(text);
    QVERIFY(color);
    // QColor equality also compares the spec, and the hex string alone would not reveal a colour
    // held as HSV or CMYK.
    QCOMPARE(color->spec(), QColor::Rgb);
    QCOMPARE(color->alpha(), 255);
    QCOMPARE(::hexString(*color), expected);
    QCOMPARE(*color, QColor(expected));
}

void ColorTest::refusedHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("five digits") << "#6E56F";
    QTest::newRow("seven digits") << "#6E56F80";
    QTest::newRow("two #") << "##6E56F8";
    QTest::newRow("letter beyond F") << "#6E56G8";
    QTest::newRow("empty") << "";
    QTest::newRow("# alone") << "#";
    QTest::newRow("blanks only") << "   ";
    // Spaces and tabs around the text are dropped, but line breaks are not, so this row and the
    // next must fail although the digits are fine.
    QTest::newRow("trailing line break") << "#FF0000\n";
    QTest::newRow("leading line break") << "\r\n#FF0000";
    // Six characters that a base 16 integer parser would take, prefix included. The signs below
    // are the same trap, so the length and a successful number conversion are not enough.
    QTest::newRow("0x prefix") << "0x1234";
    QTest::newRow("plus sign") << "+12345";
    QTest::newRow("minus sign") << "-12345";
    QTest::newRow("inner space") << "12 345";
    QTest::newRow("# after blank inside") << "# 6E56F8";
    QTest::newRow("colour name") << "red";
    QTest::newRow("short form") << "#FFF";
    QTest::newRow("with alpha") << "#FF0000FF";
    // QChar::isDigit accepts these six characters, so the check has to be for ASCII hex digits.
    QTest::newRow("full-width digits") << QString::fromUtf8("１２３４５６");
}

void ColorTest::refusedHex()
{
    QFETCH(QString, text);
    QCOMPARE(colorFromHex(text), std::nullopt);
}

void ColorTest::hexString_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("expected");
    // 0.5 * 255 = 127.5 goes up to 128, which is 80 in hex.
    QTest::newRow("red half rounds up") << QColor::fromRgbF(0.5f, 0, 0) << "#800000";
    // 0.498 * 255 = 126.99 goes to the nearest whole number, 127 or 7F. Cutting off the fraction
    // would give 7E.
    QTest::newRow("just under half rounds down") << QColor::fromRgbF(0.498f, 0, 0) << "#7F0000";
    QTest::newRow("alpha ignored") << QColor(0x12, 0x34, 0x56, 0) << "#123456";
    // 1.4 is held at FF and -0.3 at 00, while 0.25 * 255 = 63.75 rounds to 64, or 40 in hex.
    QTest::newRow("extended range clamps") << QColor::fromRgbF(1.4f, -0.3f, 0.25f).toExtendedRgb() << "#FF0040";
    QTest::newRow("from HSV") << QColor::fromHsv(0, 255, 255) << "#FF0000";
    QTest::newRow("from CMYK") << QColor::fromCmyk(0, 0, 0, 0) << "#FFFFFF";
}

void ColorTest::hexString()
{
    QFETCH(QColor, color);
    QFETCH(QString, expected);
    QCOMPARE(::hexString(color), expected);
}

void ColorTest::contrasting_data()
{
    QTest::addColumn<QString>("background");
    QTest::addColumn<bool>("darkText");
    QTest::addColumn<double>("luminance");
    // Every swatch: only the two light ones take dark text.
    QTest::newRow("Rojo") << "#FF0000" << false << 0.2126;
    QTest::newRow("Mandarina") << "#FF9F1C" << false << 0.6665;
    QTest::newRow("Limón") << "#FFD23F" << true << 0.8194;
    QTest::newRow("Menta") << "#2BD67B" << false << 0.6709;
    QTest::newRow("Cielo") << "#3A86FF" << false << 0.4964;
    QTest::newRow("Lavanda") << "#8E6CFF" << false << 0.4935;
    QTest::newRow("Grafito") << "#1F2328" << false << 0.1353;
    QTest::newRow("Nieve") << "#FFFFFF" << true << 1.0;
    // The threshold is strict: luminance 0.74 itself keeps white text.
    QTest::newRow("grey at 0.7412") << "#BDBDBD" << true << 0.7412;
    // The three weights add up to 1, so a grey's luminance is its level over 255: 189 gives 0.7412
    // and 188 gives 0.7373. These neighbouring greys sit on either side of the threshold.
    QTest::newRow("grey at 0.7373") << "#BCBCBC" << false << 0.7373;
    // Exactly 0.74 in double precision; single-precision components put it just above.
    QTest::newRow("green at 0.74") << "#15F769" << false << 0.74;
    // 0.2126 * 55 + 0.7152 * 227 + 0.0722 * 203 = 188.7, and 188.7 / 255 = 0.74.
    QTest::newRow("aqua at 0.74") << "#37E3CB" << false << 0.74;
}

void ColorTest::contrasting()
{
    QFETCH(QString, background);
    QFETCH(bool, darkText);
    QFETCH(double, luminance);
    // value() throws on a refused text, so a background in the table must be valid hex.
    const QColor color = colorFromHex(background).value();
    // The table holds four decimals, hence the loose tolerance here; the exact check follows at
    // the end.
    QVERIFY2(qAbs(::luminance(color) - luminance) < 0.0001, qPrintable(QString::number(::luminance(color))));
    QCOMPARE(::hexString(::contrasting(color)), darkText ? "#1F2328" : "#FFFFFF");
    // The same arithmetic as the text glow's 0.62 threshold meets.
    const double exact = 0.2126 * (color.red() / 255.0) + 0.7152 * (color.green() / 255.0) + 0.0722 * (color.blue() / 255.0);
    // QCOMPARE on doubles allows a relative difference of about 1e-12, far less than
    // single-precision components would cause.
    QCOMPARE(::luminance(color), exact);
}

void ColorTest::namedColors()
{
    QCOMPARE(::hexString(Palette::brand()), "#6E56F8");
    QCOMPARE(::hexString(Palette::brandLight()), "#B9ACFF");
    QCOMPARE(::hexString(Palette::chalkWhite()), "#F4F1E8");
    QCOMPARE(::hexString(Palette::chalkYellow()), "#F5D76E");
    QCOMPARE(::hexString(Palette::boardWood()), "#C9A27A");
    QCOMPARE(Palette::brand().alpha(), 255);
}

void ColorTest::swatches()
{
    const QStringList ids = {"#FF0000", "#FF9F1C", "#FFD23F", "#2BD67B", "#3A86FF", "#8E6CFF", "#1F2328", "#FFFFFF"};
    const QStringList names = {"Rojo", "Mandarina", "Limón", "Menta", "Cielo", "Lavanda", "Grafito", "Nieve"};
    const QList<Palette::Swatch> &swatches = Palette::annotation();
    // A failed QCOMPARE leaves the function, so the loop below cannot index past the eight
    // expected entries.
    QCOMPARE(swatches.size(), 8);
    QSet<QString> distinct;
    for (int i = 0; i < swatches.size(); ++i) {
        QCOMPARE(swatches[i].id, ids[i]);
        QCOMPARE(swatches[i].name, names[i]);
        QCOMPARE(::hexString(swatches[i].color), ids[i]);
        QCOMPARE(swatches[i].color.alpha(), 255);
        distinct.insert(swatches[i].id);
    }
    // The set drops duplicates, so eight entries mean that no two swatches share an id.
    QCOMPARE(distinct.size(), 8);
}

void ColorTest::gradients()
{
    const QList<QPair<QString, QStringList>> expected = {
        {"Pizarrón", {"#16352D", "#24503F", "#3C7A5E"}},
        {"Océano", {"#1E3C72", "#2A7DE1", "#6DD5FA"}},
        {"Menta", {"#0BA360", "#3CBA92", "#9BE3C3"}},
        {"Atardecer", {"#FF7E5F", "#FEB47B"}},
        {"Durazno", {"#FBD3E9", "#FFE5C2"}},
        {"Lavanda", {"#C9D6FF", "#E2C9FF"}},
        {"Bosque", {"#134E5E", "#3E8E6E", "#71B280"}},
        {"Medianoche", {"#0F1020", "#2B2D52", "#4B3F72"}},
        {"Grafito", {"#2C2F36", "#4A4F59"}},
        {"Papel", {"#F4F1EA", "#E9E4D8"}},
    };
    const QList<Palette::Gradient> &gradients = Palette::gradients();
    QCOMPARE(gradients.size(), expected.size());
    for (int k = 0; k < gradients.size(); ++k) {
        // The id is the position in the list, so inserting or moving a gradient renumbers those
        // after it.
        QCOMPARE(gradients[k].id, k);
        QCOMPARE(gradients[k].name, expected[k].first);
        QStringList stops;
        for (const QColor &c : gradients[k].colors)
            stops.append(::hexString(c));
        // Comparing whole lists also checks the number of stops, which is two or three, and their
        // order.
        QCOMPARE(stops, expected[k].second);
    }
}

// Colours need no GUI application, so the guiless main is enough. The moc include has to come
// after the class, because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(ColorTest)
#include "ColorTest.moc"
