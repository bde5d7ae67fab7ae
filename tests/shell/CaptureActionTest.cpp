/*
 * Pins what each CaptureAction maps to: raw string, title, symbol, key, hot key number and overlay
 * mode. The rows of table_data feed table(), which also turns the raw string back into the action,
 * and rawValuesAreExact checks that near misses are refused. An action without a row in table_data
 * has its mappings unchecked.
 */
#include "shell/CaptureAction.h"

#include <QtTest>

class CaptureActionTest : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void rawValuesAreExact_data();
    void rawValuesAreExact();
};

void CaptureActionTest::table_data()
{
    QTest::addColumn<CaptureAction>("action");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("digit");
    QTest::addColumn<int>("mode"); // -1: no overlay
    QTest::newRow("area") << CaptureAction::area << "area" << "Capturar área" << "rectangle.dashed" << "1"
                          << int(OverlayMode::area);
    QTest::newRow("window") << CaptureAction::window << "window" << "Capturar ventana" << "macwindow" << "2"
                            << int(OverlayMode::window);
    QTest::newRow("fullScreen") << CaptureAction::fullScreen << "fullScreen" << "Capturar pantalla completa"
                                << "display" << "3" << -1;
    QTest::newRow("text") << CaptureAction::text << "text" << "Copiar texto de la pantalla (OCR)"
                          << "text.viewfinder" << "4" << int(OverlayMode::text);
    QTest::newRow("color") << CaptureAction::color << "color" << "Selector de color" << "eyedropper" << "5"
                           << int(OverlayMode::color);
}

void CaptureActionTest::table()
{
    QFETCH(CaptureAction, action);
    QFETCH(QString, raw);
    QFETCH(QString, title);
    QFETCH(QString, symbol);
    QFETCH(QString, digit);
    QFETCH(int, mode);
    QCOMPARE(rawValue(action), raw);
    // The leading :: is needed because the fetched variables title and symbol hide the functions
    // of the same name.
    QCOMPARE(::title(action), title);
    QCOMPARE(::symbol(action), symbol);
    QCOMPARE(keyEquivalent(action), digit);
    QCOMPARE(hotKeyID(action), digit.toUInt());
    // Ties the digit to the order of allCases: window is at index 1 and has digit 2. An action
    // absent from the list would give -1 + 1 = 0, which matches no row.
    QCOMPARE(allCases<CaptureAction>().indexOf(action) + 1, digit.toInt());
    const std::optional<OverlayMode> overlay = overlayMode(action);
    // An empty optional becomes -1, the table's mark for an action without an overlay.
    QCOMPARE(overlay ? int(*overlay) : -1, mode);
    QCOMPARE(fromRawValue<CaptureAction>(raw), std::optional(action));
}

void CaptureActionTest::rawValuesAreExact_data()
{
    QTest::addColumn<QString>("raw");
    // Each row breaks one thing: letter case, surrounding space, missing text, or the key's digit
    // used in place of the raw string.
    QTest::newRow("capitalised") << "Area";
    QTest::newRow("lower case") << "fullscreen";
    QTest::newRow("padded") << " text";
    QTest::newRow("empty") << "";
    QTest::newRow("digit") << "1";
}

void CaptureActionTest::rawValuesAreExact()
{
    QFETCH(QString, raw);
    QCOMPARE(fromRawValue<CaptureAction>(raw), std::nullopt);
}

QTEST_MAIN(CaptureActionTest)
#include "CaptureActionTest.moc"
