/*
 * Compares the status menu as text: describe() turns the real entries into lines, while captures()
 * and menu() build the expected lines from the modifiers, the failed digits and the permission
 * item. The other two tests look at what that text leaves out: the action and symbol a capture
 * carries, and the shortcut as the user reads it. StatusMenu::entries() is called directly with
 * plain values, so the tests need no window.
 */
#include "shell/StatusMenu.h"

#include "shell/KeyNames.h"

#include <QtTest>

namespace {

// One line per entry: its title, then its shortcut in brackets and its tooltip in braces when
// it has them; "--" for a separator.
QStringList describe(const QList<StatusMenuEntry> &entries)
{
    QStringList lines;
    for (const StatusMenuEntry &e : entries) {
        if (e.role == StatusMenuEntry::Role::separator) {
            lines.append(QStringLiteral("--"));
            continue;
        }
        QString line = e.title;
        // PortableText ignores translators and native key names, so the expected lines do not
        // change with language or system.
        if (!e.shortcut.isEmpty())
            line += QStringLiteral(" [%1]").arg(e.shortcut.toString(QKeySequence::PortableText));
        if (!e.toolTip.isEmpty())
            line += QStringLiteral(" {%1}").arg(e.toolTip);
        lines.append(line);
    }
    return lines;
}

// failedDigits counts from 1, as the shortcuts do. A failed digit swaps the shortcut for a
// tooltip: with {2} the second line becomes "Capturar ventana {El atajo…}", while the first stays
// "Capturar área [Ctrl+Shift+1]".
QStringList captures(const QString &modifiers, const QSet<int> &failedDigits = {})
{
    const QStringList titles{"Capturar área", "Capturar ventana", "Capturar pantalla completa",
                             "Copiar texto de la pantalla (OCR)", "Selector de color"};
    QStringList lines;
    // The two-string arg() fills %1 and %2 in one pass and leaves %3, the lowest marker then
    // remaining, for the digit.
    for (int i = 0; i < titles.size(); ++i)
        lines.append(failedDigits.contains(i + 1)
                         ? titles[i] + " {El atajo está en uso por otra app. Cambia la combinación en Ajustes.}"
                         : QStringLiteral("%1 [%2+%3]").arg(titles[i], modifiers).arg(i + 1));
    return lines;
}

// permissionItem is the opposite of the permission column: when the permission is granted (true)
// the menu comes without the item (false).
QStringList menu(const QStringList &captureLines, bool permissionItem)
{
    QStringList lines{"Vantrope", "--"};
    lines += captureLines;
    lines += QStringList{"--", "Abrir imagen… [Ctrl+O]", "Mostrar carpeta de capturas", "--"};
    if (permissionItem)
        lines.append("Conceder permiso de Grabación de pantalla…");
    lines += QStringList{"Ajustes… [Ctrl+,]", "Acerca de Vantrope", "Salir de Vantrope [Ctrl+Q]", "--",
                         "Hecho con cariño por el equipo de Vantrope", "vantrope.app"};
    return lines;
}

} // namespace

class StatusMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void capturesCarryTheirActionAndSymbol();
    void shortcutsReadAsOnAPcKeyboard_data();
    void shortcutsReadAsOnAPcKeyboard();
};

void StatusMenuTest::entries_data()
{
    QTest::addColumn<ShortcutPreset>("preset");
    QTest::addColumn<QSet<CaptureAction>>("failed");
    QTest::addColumn<bool>("permission");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("ctrl shift") << ShortcutPreset::controlShift << QSet<CaptureAction>{} << true
                                << menu(captures("Ctrl+Shift"), false);
    // The failed set holds actions and the expected text holds digits, so the two must be kept in
    // step: window is 2 here, area and color are 1 and 5 in the next row.
    QTest::newRow("window taken") << ShortcutPreset::controlShift << QSet{CaptureAction::window} << true
                                  << menu(captures("Ctrl+Shift", {2}), false);
    QTest::newRow("super shift, two taken") << ShortcutPreset::commandShift
                                            << QSet{CaptureAction::area, CaptureAction::color} << true
                                            << menu(captures("Meta+Shift", {1, 5}), false);
    QTest::newRow("alt shift") << ShortcutPreset::optionShift << QSet<CaptureAction>{} << true
                               << menu(captures("Alt+Shift"), false);
    QTest::newRow("ctrl alt, no permission") << ShortcutPreset::controlOption << QSet<CaptureAction>{} << false
                                             << menu(captures("Ctrl+Alt"), true);
}

void StatusMenuTest::entries()
{
    QFETCH(ShortcutPreset, preset);
    QFETCH(QSet<CaptureAction>, failed);
    QFETCH(bool, permission);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(StatusMenu::entries(preset, failed, permission)), expected);
}

void StatusMenuTest::capturesCarryTheirActionAndSymbol()
{
    QList<CaptureAction> actions;
    for (const StatusMenuEntry &e : StatusMenu::entries(ShortcutPreset::controlShift, {}, true)) {
        // Holds in both directions: a capture without an action fails, and so does any other entry
        // that has one.
        QCOMPARE(e.action.has_value(), e.role == StatusMenuEntry::Role::capture);
        if (e.action) {
            actions.append(*e.action);
            QCOMPARE(e.symbol, symbol(*e.action));
        }
    }
    // Comparing whole lists catches a missing action, a repeated one and a changed order.
    QCOMPARE(actions, allCases<CaptureAction>());
}

void StatusMenuTest::shortcutsReadAsOnAPcKeyboard_data()
{
    QTest::addColumn<ShortcutPreset>("preset");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ctrl shift") << ShortcutPreset::controlShift << "Ctrl+Mayús+1";
    QTest::newRow("alt shift") << ShortcutPreset::optionShift << "Alt+Mayús+1";
    QTest::newRow("super shift") << ShortcutPreset::commandShift << "Super+Mayús+1";
    QTest::newRow("ctrl alt") << ShortcutPreset::controlOption << "Ctrl+Alt+1";
}

void StatusMenuTest::shortcutsReadAsOnAPcKeyboard()
{
    QFETCH(ShortcutPreset, preset);
    QFETCH(QString, shown);
    KeyNames names;
    QCoreApplication::installTranslator(&names);
    // Index 2 is the first capture, after the title and a separator, hence the "+1" at the end of
    // the shown shortcut.
    const StatusMenuEntry area = StatusMenu::entries(preset, {}, true).at(2);
    // NativeText goes through the installed translator, unlike the PortableText of describe(), so
    // KeyNames must be installed before this call.
    QCOMPARE(area.shortcut.toString(QKeySequence::NativeText), shown);
    // The preferences window writes the same keys.
    QCOMPARE(shown, symbols(preset) + QStringLiteral("+1"));
    QCoreApplication::removeTranslator(&names);
}

QTEST_GUILESS_MAIN(StatusMenuTest)
#include "StatusMenuTest.moc"
