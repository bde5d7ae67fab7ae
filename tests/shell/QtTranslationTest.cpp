/*
 * Builds Qt's stock widgets under an English default locale and checks that the texts they show
 * are the Spanish ones. initTestCase installs the translators on the application once, and the
 * later tests rely on that state. Each data row pairs a widget kind with one text it must contain,
 * and qtTextsReadSpanish creates that widget, gathers its texts and searches them. The last test
 * checks that key names still come from m_keyNames.
 */
#include "../PrivateHome.h"
#include "shell/KeyNames.h"
#include "shell/QtTranslation.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

const PrivateHome privateHome;

namespace {

// Searches the whole tree of descendants, hidden ones included, and keeps the & mnemonic markers,
// so expected texts must carry them too.
QStringList textsOf(const QWidget &widget)
{
    QStringList texts;
    for (const QLabel *label : widget.findChildren<QLabel *>())
        texts.append(label->text());
    for (const QAbstractButton *button : widget.findChildren<QAbstractButton *>())
        texts.append(button->text());
    return texts;
}

} // namespace

// Qt's own dialogs and menus in Spanish on a system set to English, with our key names still
// winning over Qt's.
class QtTranslationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void qtTextsReadSpanish_data();
    void qtTextsReadSpanish();
    void shortcutsKeepOurKeyNames();

private:
    KeyNames m_keyNames;
};

void QtTranslationTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(QtTranslation::installSpanish(*qApp));
    // Qt asks the translator installed last first, so this must follow installSpanish for our key
    // names to win.
    QCoreApplication::installTranslator(&m_keyNames);
}

void QtTranslationTest::qtTextsReadSpanish_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("text");
    QTest::newRow("text field menu") << "line edit" << "&Copiar";
    QTest::newRow("alert button") << "buttons" << "Cancelar";
    QTest::newRow("file dialog") << "file dialog" << "&Abrir";
    QTest::newRow("colour dialog") << "colour dialog" << "Colores &básicos";
}

void QtTranslationTest::qtTextsReadSpanish()
{
    QFETCH(QString, where);
    QFETCH(QString, text);
    QStringList texts;
    if (where == u"line edit") {
        QLineEdit field;
        // The caller owns this menu; declared after the field, it is destroyed before it.
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        // Each item's text is followed by its shortcut.
        for (const QAction *action : menu->actions())
            texts.append(action->text().section(u'\t', 0, 0));
    } else if (where == u"buttons") {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        texts = textsOf(box);
    } else if (where == u"file dialog") {
        QFileDialog dialog;
        // Makes Qt build the dialog from its own widgets; a native one would leave textsOf no
        // translated children to find.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        texts = textsOf(dialog);
    } else {
        QColorDialog dialog;
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        texts = textsOf(dialog);
    }
    // Matches a whole entry, not a part of one: "Copiar" would not match "&Copiar".
    QVERIFY2(texts.contains(text), qPrintable(texts.join(u" | ")));
}

void QtTranslationTest::shortcutsKeepOurKeyNames()
{
    // NativeText goes through the translators, which is how Shift becomes Mayús here; PortableText
    // would stay English.
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1).toString(QKeySequence::NativeText),
             QStringLiteral("Ctrl+Mayús+1"));
    QCOMPARE(QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_1).toString(QKeySequence::NativeText),
             QStringLiteral("Super+Mayús+1"));
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1).toString(QKeySequence::NativeText),
             QStringLiteral("Ctrl+Alt+1"));
}

QTEST_MAIN(QtTranslationTest)
#include "QtTranslationTest.moc"
