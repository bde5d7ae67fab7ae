/*
 * Pins the raw strings, Spanish texts and modifier masks of three setting enums. The presets run
 * as one data row each, while the other two enums are walked through allCases(), so a case added,
 * dropped or moved there fails a list comparison. Parsing a raw value is expected to be
 * case-sensitive and to give no value for a near miss.
 */
#include "services/AfterCapture.h"
#include "services/PaletteEdge.h"
#include "services/ShortcutPreset.h"

#include <QTest>

// The raw values are what the store and the settings file hold: a change breaks old files.
class SettingEnumsTest : public QObject
{
    Q_OBJECT

private slots:
    void shortcutPresets_data();
    void shortcutPresets();
    void paletteEdges();
    void afterCapture();
};

void SettingEnumsTest::shortcutPresets_data()
{
    QTest::addColumn<ShortcutPreset>("preset");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("label");
    QTest::addColumn<uint>("x11Mask");
    QTest::addColumn<Qt::KeyboardModifiers>("qtModifiers");

    // The masks add up X11 modifier bits: Shift is 0x1, Control 0x4, Mod1 0x8 and Mod4 0x40.
    // Control with Shift is therefore 0x5, and Mod4 with Shift 0x41.
    QTest::newRow("controlShift") << ShortcutPreset::controlShift << "controlShift" << "Ctrl+Mayús + número" << 0x5u
                                  << (Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("optionShift") << ShortcutPreset::optionShift << "optionShift" << "Alt+Mayús + número" << 0x9u
                                 << (Qt::AltModifier | Qt::ShiftModifier);
    QTest::newRow("commandShift") << ShortcutPreset::commandShift << "commandShift" << "Super+Mayús + número" << 0x41u
                                  << (Qt::MetaModifier | Qt::ShiftModifier);
    QTest::newRow("controlOption") << ShortcutPreset::controlOption << "controlOption" << "Ctrl+Alt + número" << 0xCu
                                   << (Qt::ControlModifier | Qt::AltModifier);
}

void SettingEnumsTest::shortcutPresets()
{
    QFETCH(ShortcutPreset, preset);
    QFETCH(QString, raw);
    QFETCH(QString, label);
    QFETCH(uint, x11Mask);
    QFETCH(Qt::KeyboardModifiers, qtModifiers);

    QCOMPARE(rawValue(preset), raw);
    QCOMPARE(fromRawValue<ShortcutPreset>(raw), preset);
    QCOMPARE(fromRawValue<ShortcutPreset>(raw.toUpper()), std::nullopt);
    // The :: reaches the function, which the fetched string of the same name hides.
    QCOMPARE(::label(preset), label);
    // The added space makes the symbols end where a word of the label ends: "Ctrl+Mayús" fits
    // "Ctrl+Mayús + número", a shorter "Ctrl+May" does not.
    QVERIFY(label.startsWith(symbols(preset) + QLatin1Char(' ')));
    QCOMPARE(carbonModifiers(preset), x11Mask);
    QCOMPARE(modifierFlags(preset), qtModifiers);
}

void SettingEnumsTest::paletteEdges()
{
    QCOMPARE(allCases<PaletteEdge>(),
             (QList<PaletteEdge>{PaletteEdge::bottom, PaletteEdge::top, PaletteEdge::left, PaletteEdge::right}));
    QStringList raws, titles;
    QList<bool> vertical;
    // The three lists are filled in the order of allCases(), so position matters below: left and
    // right come third and fourth and are the vertical ones.
    for (PaletteEdge edge : allCases<PaletteEdge>()) {
        raws.append(rawValue(edge));
        titles.append(title(edge));
        vertical.append(isVertical(edge));
    }
    QCOMPARE(raws, (QStringList{"bottom", "top", "left", "right"}));
    QCOMPARE(titles, (QStringList{"Abajo", "Arriba", "Izquierda", "Derecha"}));
    QCOMPARE(vertical, (QList<bool>{false, false, true, true}));
}

void SettingEnumsTest::afterCapture()
{
    QStringList raws, titles;
    for (AfterCapture value : allCases<AfterCapture>()) {
        raws.append(rawValue(value));
        titles.append(title(value));
    }
    QCOMPARE(raws, (QStringList{"editor", "thumbnail", "copyOnly"}));
    QCOMPARE(titles, (QStringList{"Abrir el editor directamente", "Mostrar miniatura flotante",
                                  "Solo copiar (y guardar si está activado)"}));
    QCOMPARE(fromRawValue<AfterCapture>(u"Thumbnail"), std::nullopt);
}

QTEST_MAIN(SettingEnumsTest)
#include "SettingEnumsTest.moc"
