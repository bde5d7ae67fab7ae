/*
 * Drives the canvas's inline text field with key, focus and tool events and checks what reaches
 * the document, the undo history, the overlay and the keyboard focus. A test builds a CanvasWindow
 * around a capture, opens the field with beginNewText or editExistingText, types into it, and ends
 * it by Return, Escape, Tab, a tool change or a loss of focus. While the field is open its text
 * lives in the overlay's draft, and the document receives it at the commit. Part of that work
 * waits for the event loop, so settle() stands between an action and the checks that depend on it.
 */
#include "../PrivateHome.h"
#include "CanvasFixture.h"

#include "../document/TestFonts.h"
#include "document/Renderer.h"
#include "services/Settings.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <cmath>

// A namespace-scope object is constructed before the test functions run, so it is in place before
// init() first asks for the shared settings.
const PrivateHome privateHome;

namespace {

// Compared with both the draft's text and the field's placeholder, so it must match the wording in
// the canvas exactly, including the single ellipsis character.
const QString placeholder = QStringLiteral("Escribe…");

// A stored plain text, ready to be re-edited.
Annotation storedText(const QString &text, qreal fontSize = 32)
{
    // Start and end coincide: the extent of a text comes from laying it out, as textSize() does,
    // not from a dragged rectangle.
    Annotation a(AnnotationKind::text, {40, 30}, {40, 30}, QColor("#FF3B30"), 4);
    a.text = text;
    a.fontSize = fontSize;
    return a;
}

// Keys go to the field as typing sends them; letters without a key of their own (an accented
// letter from a dead key or an input method) come as text alone.
void type(InlineTextField *field, const QString &text)
{
    // The loop walks UTF-16 units, so a character that needs a surrogate pair would arrive as two
    // separate key events. Characters below 0x80 get a press and a release, the others a press
    // alone.
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(field, char(c.unicode()));
        } else {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &key);
        }
    }
}

void press(InlineTextField *field, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(field, key, modifiers);
}

} // namespace

// QTest runs the private slots in the order declared here. A slot ending in _data fills the table
// for the slot of the same name, which then runs once per row; initTestCase() runs once at the
// start and init() before every test and row.
class InlineTextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void typedTextIsPreviewedThenCommittedAsOneStep();
    void emptyFieldPreviewsThePlaceholder();
    void returnWithoutTextAddsNothing();
    void textIsTrimmed();
    void newTextStyle_data();
    void newTextStyle();
    void reEdit_data();
    void reEdit();
    void escapeChangesNothing_data();
    void escapeChangesNothing();
    void fieldFollowsTheSharedLayout_data();
    void fieldFollowsTheSharedLayout();
    void endStopsBeforeTheLineBreak_data();
    void endStopsBeforeTheLineBreak();
    void fieldFollowsTheFrame_data();
    void fieldFollowsTheFrame();
    void canvasKeysDoNotActWhileTyping();
    void toolChangeCommits();
    void bubbleCommittedByAToolChange_data();
    void bubbleCommittedByAToolChange();
    void focusElsewhereCommits();
    void windowSwitchAndPopupKeepTyping();
    void commitsOnceWhenReturnAndFocusLossMeet();
    void undoWhileTypingCommitsThenUndoes();
    void typedGlyphsStandWhereTheyAreRendered();
};

void InlineTextTest::initTestCase()
{
    // Layout sizes and rendered pixels are compared further down, so the fonts must be loaded
    // before a canvas is built; a failure here stops the whole run.
    QVERIFY(loadTestFonts());
}

void InlineTextTest::init()
{
    // The settings object lasts as long as the process. Without this reset, a row that turned the
    // callout style on would turn the plain texts of later tests into bubbles.
    Settings::shared().setCalloutText(false);
    Settings::shared().setHandwritten(false);
}

// Follows one text from the first key to the commit: until Return it exists as a draft in the
// overlay, and afterwards as one annotation and one undo step carrying the model's current colour
// and font size.
void InlineTextTest::typedTextIsPreviewedThenCommittedAsOneStep()
{
    CanvasWindow w(makeShot(400, 300));
    QVERIFY(w.showActive());
    w.model->setTool(Tool::text);
    // A tool change commits an open text from the event loop. Letting that work run first keeps it
    // from closing the field that is opened next.
    settle();
    w.canvas->beginNewText(QPointF(50, 40));
    InlineTextField *field = w.canvas->textField();
    QVERIFY(field);
    QVERIFY(field->hasFocus());

    type(field, QStringLiteral("Hola"));
    const Renderer::Overlay overlay = w.canvas->overlay();
    QVERIFY(overlay.draft);
    QCOMPARE(overlay.draft->text, QStringLiteral("Hola"));
    QCOMPARE(overlay.draft->start, QPointF(50, 40));
    // The bubble or block is drawn; the glyphs are the field's.
    QCOMPARE(overlay.glyphlessID, overlay.draft->id);
    // A new text has no stored original, so there is nothing to hide behind the preview.
    // Re-editing is the case that sets hiddenID.
    QVERIFY(!overlay.hiddenID);
    QVERIFY(w.model->doc().annotations.isEmpty());

    press(field, Qt::Key_Return);
    settle();
    QCOMPARE(w.model->undoCount(), 1);
    QCOMPARE(w.model->doc().annotations.size(), 1);
    const Annotation &text = w.model->doc().annotations.front();
    QCOMPARE(text.kind, AnnotationKind::text);
    QCOMPARE(text.text, QStringLiteral("Hola"));
    QCOMPARE(text.start, QPointF(50, 40));
    QCOMPARE(text.color, w.model->color());
    QCOMPARE(text.fontSize, w.model->fontSize());
    // The commit has to clean up after itself: the field is gone, the overlay carries no draft
    // that would draw the text a second time, and the canvas has the keyboard again for its own
    // keys.
    QVERIFY(!w.canvas->textField());
    QVERIFY(!w.canvas->overlay().draft);
    QVERIFY(w.canvas->hasFocus());
}

// With nothing typed, the draft carries the placeholder as its text, so the preview is laid out
// around visible words. The lower bounds of 30 by 18 keep the empty field from collapsing.
void InlineTextTest::emptyFieldPreviewsThePlaceholder()
{
    CanvasWindow w(makeShot(400, 300));
    QVERIFY(w.showActive());
    w.canvas->beginNewText(QPointF(50, 40));
    QCOMPARE(w.canvas->overlay().draft->text, placeholder);
    QCOMPARE(w.canvas->textField()->placeholderText(), placeholder);
    QVERIFY(w.canvas->textField()->width() >= 30);
    QVERIFY(w.canvas->textField()->height() >= 18);
}

// Two spaces trim to an empty string, which counts as no text: Return closes the field without an
// annotation and without an undo step.
void InlineTextTest::returnWithoutTextAddsNothing()
{
    CanvasWindow w(makeShot(400, 300));
    QVERIFY(w.showActive());
    w.canvas->beginNewText(QPointF(50, 40));
    type(w.canvas->textField(), QStringLiteral("  "));
    press(w.canvas->textField(), Qt::Key_Return);
    settle();
    QVERIFY(w.model->doc().annotations.isEmpty());
    QCOMPARE(w.model->undoCount(), 0);
    QVERIFY(!w.canvas->textField());
}

// Trimming happens at the commit, not while typing. The field still holds " palabra \n" after
// Alt+Return, and the stored annotation holds "palabra", without the outer spaces and the trailing
// break.
void InlineTextTest::textIsTrimmed()
{
    CanvasWindow w(makeShot(400, 300));
    QVERIFY(w.showActive());
    w.canvas->beginNewText(QPointF(50, 40));
    InlineTextField *field = w.canvas->textField();
    type(field, QStringLiteral(" palabra "));
    // Alt+Return breaks the line instead of ending the text.
    press(field, Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(field->text(), QStringLiteral(" palabra \n"));
    press(field, Qt::Key_Return);
    settle();
    QCOMPARE(w.model->doc().annotations.size(), 1);
    QCOMPARE(w.model->doc().annotations.front().text, QStringLiteral("palabra"));
}

// The first two columns are the inputs, the last two the expected result. Either input yields a
// bubble, but the pointer comes from the callout setting and not from the fill.
void InlineTextTest::newTextStyle_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("callout");
    QTest::addColumn<bool>("bubble");
    QTest::addColumn<bool>("pointer");
    QTest::newRow("plain text") << false << false << false << false;
    QTest::newRow("callout setting: a bubble with a pointer") << false << true << true << true;
    QTest::newRow("fill: a bubble without a pointer") << true << false << true << false;
}

void InlineTextTest::newTextStyle()
{
    // The pointer column has no QFETCH of its own, because QTEST looks up the expected value by
    // column name.
    QFETCH(bool, filled);
    QFETCH(bool, callout);
    QFETCH(bool, bubble);
    CanvasWindow w(makeShot(400, 300));
    QVERIFY(w.showActive());
    w.model->setTool(Tool::text);
    settle();
    w.model->setFilled(filled);
    w.model->setCalloutText(callout);
    w.canvas->beginNewText(QPointF(50, 40));
    type(w.canvas->textField(), QStringLiteral("Mira"));
    // The preview already points where the finished callout will.
    QTEST(w.canvas->overlay().draft->pointer.has_value(), "pointer");
    press(w.canvas->textField(), Qt::Key_Return);
    settle();

    const Annotation &text = w.model->doc().annotations.front();
    // What makes a stored text a bubble is its filled flag. In the callout row the model's fill is
    // off, yet the annotation must come out filled.
    QCOMPARE(text.filled, bubble);
    QTEST(text.pointer.has_value(), "pointer");
    if (text.pointer)
        QCOMPARE(*text.pointer, text.suggestedPointer());
    // A bubble is selected, so its nodes show at once; a plain text is not.
    QCOMPARE(w.model->selectedID() == text.id, bubble);
}

// The text column is what the document must hold afterwards, with an empty string standing for a
// removed annotation. The steps column counts the undo steps the edit may add: an edit that
// changes nothing adds none.
void InlineTextTest::reEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("steps");
    QTest::newRow("changed") << "append" << "Hola!" << 1;
    QTest::newRow("unchanged") << "none" << "Hola" << 0;
    QTest::newRow("emptied: removed") << "erase" << "" << 1;
}

void InlineTextTest::reEdit()
{
    QFETCH(QString, edit);
    CanvasWindow w(makeShot(400, 300));
    QVERIFY(w.showActive());
    const Annotation stored = storedText(QStringLiteral("Hola"));
    w.model->add(stored);
    w.model->setTool(Tool::select);
    settle();
    w.model->setSelectedID(stored.id);
    // Taken after the stored text was added and selected, so the comparison below counts the edit
    // alone.
    const int before = w.model->undoCount();

    w.canvas->editExistingText(stored);
    InlineTextField *field = w.canvas->textField();
    QCOMPARE(field->text(), QStringLiteral("Hola"));
    // The caret opens behind the last letter, at 4 for "Hola". That is why typing "!" without
    // moving the caret gives "Hola!".
    QCOMPARE(field->cursorPosition(), 4);
    // Opening the editor drops the selection made just above.
    QVERIFY(!w.model->selectedID());
    // The stored text hides behind its preview while it is edited.
    QCOMPARE(w.canvas->overlay().hiddenID, stored.id);
    if (edit == QLatin1String("append")) {
        type(field, QStringLiteral("!"));
    } else if (edit == QLatin1String("erase")) {
        // Select everything, then delete the selection. Return then finds an empty field over an
        // existing annotation, which removes it, whereas an empty new text adds nothing.
        press(field, Qt::Key_A, Qt::ControlModifier);
        press(field, Qt::Key_Backspace);
    }
    press(field, Qt::Key_Return);
    settle();

    QFETCH(QString, text);
    QFETCH(int, steps);
    QCOMPARE(w.model->undoCount(), before + steps);
    QCOMPARE(w.model->doc().annotations.size(), text.isEmpty() ? 0 : 1);
    if (!text.isEmpty()) {
        QCOMPARE(w.model->doc().annotations.front().text, text);
        // A changed text keeps its id, so the edit counts as a change to the same annotation and
        // not as a removal followed by an addition.
        QCOMPARE(w.model->doc().annotations.front().id, stored.id);
    }
    // One undo brings the old text back.
    if (steps > 0) {
        w.model->undo();
        QCOMPARE(w.model->doc().annotations.size(), 1);
        QCOMPARE(w.model->doc().annotations.front().text, QStringLiteral("Hola"));
    }
}

void InlineTextTest::escapeChangesNothing_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("new text") << false;
    QTest::newRow("re-edited text") << true;
}

// Escape drops what was typed, both for a new text and for a stored one. In either row the
// document starts with one stored "Hola" and must end the same, with no extra undo step.
void InlineTextTest::escapeChangesNothing()
{
    QFETCH(bool, existing);
    CanvasWindow w(makeShot(400, 300));
    QVERIFY(w.showActive());
    const Annotation stored = storedText(QStringLiteral("Hola"));
    w.model->add(stored);
    const int before = w.model->undoCount();
    if (existing)
        w.canvas->editExistingText(stored);
    else
        w.canvas->beginNewText(QPointF(200, 100));
    type(w.canvas->textField(), QStringLiteral(" y adiós"));
    press(w.canvas->textField(), Qt::Key_Escape);
    settle();

    QCOMPARE(w.model->undoCount(), before);
    QCOMPARE(w.model->doc().annotations.size(), 1);
    QCOMPARE(w.model->doc().annotations.front().text, QStringLiteral("Hola"));
    QVERIFY(!w.canvas->textField());
    // If the id stayed hidden after Escape, the stored text would still be in the document but
    // would no longer be drawn.
    QVERIFY(!w.canvas->overlay().hiddenID);
    QVERIFY(w.canvas->hasFocus());
}

void InlineTextTest::fieldFollowsTheSharedLayout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("boxed");
    QTest::newRow("one word") << "Hola" << false;
    QTest::newRow("two lines") << "Hola\nmundo entero" << false;
    QTest::newRow("wrapped in a box") << "una frase que no cabe en su caja" << true;
}

// The field has to cover the same area as the text drawn by the renderer. Its expected frame is
// therefore derived from the annotation's own textSize(), scaled by the zoom, and not from numbers
// measured on the field.
void InlineTextTest::fieldFollowsTheSharedLayout()
{
    QFETCH(QString, text);
    QFETCH(bool, boxed);
    // 800 pixels shown in 400 points: a zoom of 0.5.
    CanvasWindow w(makeShot(800, 600), QSize(400, 300));
    // Without insets the 800 by 600 capture fills the 400 by 300 canvas, which gives the exact
    // scale of 0.5 that the later numbers rest on.
    w.noInsets();
    QVERIFY(w.showActive());
    QCOMPARE(w.canvas->viewScale(), 0.5);
    Annotation stored = storedText(text, 40);
    if (boxed)
        stored.boxWidth = 200;
    w.model->add(stored);
    w.canvas->editExistingText(stored);
    InlineTextField *field = w.canvas->textField();

    // The rounded face at 40 pixels, shown at half size.
    QCOMPARE(field->font().pixelSize(), 20);
    QCOMPARE(field->font().family(), stored.textAttributes().font.family());
    const QSizeF laidOut = stored.textSize();
    // An unboxed field is 10 points wider than its text; a boxed one keeps to the box and gets no
    // extra.
    const qreal slack = boxed ? 0 : 10;
    const QPointF origin = w.canvas->viewPoint(stored.start);
    // The field starts 3 points left of the text and 2 above it. The margin on both sides adds 6
    // to the width and 4 to the height, as text sizes are halved by the zoom but the margins are
    // not.
    const QRectF expected(origin - QPointF(3, 2), QSizeF(laidOut.width() * 0.5 + 6 + slack, laidOut.height() * 0.5 + 4));
    // Placed on whole points around the exact frame.
    QVERIFY(QRectF(field->geometry()).contains(expected.adjusted(0.01, 0.01, -0.01, -0.01)));
    // Rounding outward to whole points adds less than one point on either side, so two points are
    // the limit. Together with the containment check this pins the field from within and without.
    QVERIFY(field->width() <= expected.width() + 2);
    QVERIFY(field->height() <= expected.height() + 2);

    // It grows with the text.
    const int width = field->width();
    // Ctrl+End puts the caret on the last line, so in the two-line row the longer line is the one
    // that grows.
    press(field, Qt::Key_End, Qt::ControlModifier);
    type(field, QStringLiteral(" y mucho más texto"));
    // The two kinds grow in opposite directions. Unboxed text gets wider and keeps its height;
    // boxed text keeps its width and wraps onto more lines.
    QCOMPARE(field->width() > width, !boxed);
    QCOMPARE(field->height() > int(expected.height()) + 1, boxed);
}

// End stops before a line's break, whichever form of break the text holds.
void InlineTextTest::endStopsBeforeTheLineBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("line feed") << "Hola\nmundo";
    QTest::newRow("carriage return") << "Hola\rmundo";
    QTest::newRow("paragraph separator") << QStringLiteral("Hola\u2029mundo");
}

void InlineTextTest::endStopsBeforeTheLineBreak()
{
    QFETCH(QString, text);
    CanvasWindow w(makeShot(400, 300));
    QVERIFY(w.showActive());
    const Annotation stored = storedText(text);
    w.model->add(stored);
    w.canvas->editExistingText(stored);
    InlineTextField *field = w.canvas->textField();
    QVERIFY(field);
    // Starts from position 0, since the editor opens with the caret at the end. End must then stop
    // at 4, behind the "a" of "Hola" and before the break character.
    press(field, Qt::Key_Home, Qt::ControlModifier);
    press(field, Qt::Key_End);
    QCOMPARE(field->cursorPosition(), 4);
}

// While typing, the composition can grow or move (the beautify frame chosen in its popover, the
// palette docked elsewhere); the field stays over its text at the new place and zoom.
void InlineTextTest::fieldFollowsTheFrame_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("beautify frame") << "beautify";
    QTest::newRow("left inset") << "inset";
}

// Both changes leave less room per image pixel, so the zoom drops while the field is open. Field
// position, font and width must follow without another key being typed.
void InlineTextTest::fieldFollowsTheFrame()
{
    QFETCH(QString, change);
    CanvasWindow w(makeShot(800, 600), QSize(600, 500));
    QVERIFY(w.showActive());
    const QPointF origin(300, 300);
    w.canvas->beginNewText(origin);
    InlineTextField *field = w.canvas->textField();
    type(field, QStringLiteral("Hola"));
    // Kept to prove that the change did lower the zoom; without that, the position checks could
    // pass on a field that had not been updated.
    const qreal scale = w.canvas->viewScale();

    if (change == QLatin1String("beautify")) {
        BeautifySettings frame = w.model->beautify();
        frame.enabled = true;
        frame.padding = 200;
        w.model->setBeautify(frame);
    } else {
        QMarginsF insets = w.canvas->insets();
        insets.setLeft(150);
        w.canvas->setInsets(insets);
    }
    settle();
    QVERIFY(w.canvas->viewScale() < scale);
    const QPointF corner = w.canvas->viewPoint(origin) - QPointF(3, 2);
    // The field's corner lies 3 points left of and 2 above the text's origin and is rounded down
    // to a whole point: a corner at 98.4 is placed at 98.
    QCOMPARE(field->geometry().topLeft(), QPoint(int(std::floor(corner.x())), int(std::floor(corner.y()))));
    const QSizeF text = w.canvas->overlay().draft->textSize() * w.canvas->viewScale();
    // An upper bound at the new zoom: the text, 6 for the margins, one font size of extra room and
    // 2 for rounding. A field that had kept its earlier, larger width would exceed it.
    QVERIFY(field->width() < text.width() + 6 + field->font().pixelSize() + 2);
}

void InlineTextTest::canvasKeysDoNotActWhileTyping()
{
    CanvasWindow w(makeShot(400, 300));
    QVERIFY(w.showActive());
    w.model->setTool(Tool::text);
    settle();
    // Colour and toolbar state are read before typing, so that a key which also acted on the
    // canvas shows up as a difference below.
    const QColor color = w.model->color();
    const bool hidden = w.model->toolbarHidden();
    w.canvas->beginNewText(QPointF(50, 40));
    InlineTextField *field = w.canvas->textField();
    type(field, QStringLiteral("rv3f"));
    // Backspace takes the "f", Delete finds nothing behind the caret, and Left just moves it, so
    // "rv3" remains. The annotation must survive these keys as well as the letters.
    press(field, Qt::Key_Backspace);
    press(field, Qt::Key_Delete);
    press(field, Qt::Key_Left);
    settle();
    QCOMPARE(field->text(), QStringLiteral("rv3"));
    QCOMPARE(w.model->tool(), Tool::text);
    QCOMPARE(w.model->color(), color);
    QCOMPARE(w.model->toolbarHidden(), hidden);
    // Tab ends the text instead of hiding the palette.
    press(field, Qt::Key_Tab);
    settle();
    QCOMPARE(w.model->toolbarHidden(), hidden);
    QCOMPARE(w.model->doc().annotations.front().text, QStringLiteral("rv3"));
}

// Choosing another tool ends the text, but not inside setTool(): the document is still empty
// straight after the call and gains the annotation once the event loop has run.
void InlineTextTest::toolChangeCommits()
{
    CanvasWindow w(makeShot(400, 300));
    QVERIFY(w.showActive());
    w.model->setTool(Tool::text);
    settle();
    w.canvas->beginNewText(QPointF(50, 40));
    type(w.canvas->textField(), QStringLiteral("Hola"));
    w.model->setTool(Tool::arrow);
    // After the change is announced, on the event loop.
    QVERIFY(w.model->doc().annotations.isEmpty());
    settle();
    QCOMPARE(w.model->doc().annotations.size(), 1);
    QVERIFY(!w.canvas->textField());
}

// The bubble finished by choosing another tool is selected only where that tool keeps a
// selection: a rectangle tool must not leave it selected, unseen, for the colour keys to restyle.
void InlineTextTest::bubbleCommittedByAToolChange_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<bool>("selected");
    QTest::newRow("rectangle drops selections") << Tool::rectangle << false;
    QTest::newRow("pen drops selections") << Tool::pen << false;
    QTest::newRow("arrow keeps them") << Tool::arrow << true;
    QTest::newRow("select keeps them") << Tool::select << true;
}

void InlineTextTest::bubbleCommittedByAToolChange()
{
    QFETCH(Tool, tool);
    CanvasWindow w(makeShot(400, 300));
    QVERIFY(w.showActive());
    w.model->setTool(Tool::text);
    // The callout setting makes the text a bubble, the style that selects itself when committed. A
    // plain text would be unselected under any tool and would show nothing here.
    w.model->setCalloutText(true);
    settle();
    w.canvas->beginNewText(QPointF(50, 40));
    type(w.canvas->textField(), QStringLiteral("Hola"));
    w.model->setTool(tool);
    settle();
    QCOMPARE(w.model->doc().annotations.size(), 1);
    QTEST(w.model->selectedID() == w.model->doc().annotations.front().id, "selected");
}

void InlineTextTest::focusElsewhereCommits()
{
    CanvasWindow w(makeShot(400, 300));
    auto *other = new QLineEdit(&w.window);
    // A second widget in the same window gives the focus somewhere to go, so the field loses it
    // through a real change and not through a made-up event.
    w.window.layout()->addWidget(other);
    QVERIFY(w.showActive());
    w.canvas->beginNewText(QPointF(50, 40));
    type(w.canvas->textField(), QStringLiteral("Hola"));
    other->setFocus(Qt::MouseFocusReason);
    settle();
    QCOMPARE(w.model->doc().annotations.size(), 1);
    // What took the keyboard keeps it.
    QVERIFY(other->hasFocus());
}

// Losing the focus to another window or to a popup, such as a menu, must not end the text. The
// same field has to stay open and the document empty, unlike a click into another widget.
void InlineTextTest::windowSwitchAndPopupKeepTyping()
{
    CanvasWindow w(makeShot(400, 300));
    QVERIFY(w.showActive());
    w.canvas->beginNewText(QPointF(50, 40));
    InlineTextField *field = w.canvas->textField();
    type(field, QStringLiteral("Hola"));
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        // The event is sent straight to the field, so the reason is the one thing the field can
        // judge by.
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(field, &out);
    }
    settle();
    QCOMPARE(w.canvas->textField(), field);
    QVERIFY(w.model->doc().annotations.isEmpty());
}

// Return, the late focus loss and a direct commitText() each ask for a commit. The first takes
// effect; the other two must find nothing left to store, or the text would appear twice.
void InlineTextTest::commitsOnceWhenReturnAndFocusLossMeet()
{
    CanvasWindow w(makeShot(400, 300));
    QVERIFY(w.showActive());
    w.canvas->beginNewText(QPointF(50, 40));
    // A QPointer turns null when its object is deleted, which lets the test see that the field
    // lives past Return and is gone after the event loop has run.
    QPointer<InlineTextField> field = w.canvas->textField();
    type(field, QStringLiteral("Hola"));
    press(field, Qt::Key_Return);
    // The closed field still exists until the event loop runs, and may still lose the focus.
    QVERIFY(field);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(field, &out);
    w.canvas->commitText();
    settle();
    QVERIFY(!field);
    QCOMPARE(w.model->doc().annotations.size(), 1);
    QCOMPARE(w.model->undoCount(), 1);
}

void InlineTextTest::undoWhileTypingCommitsThenUndoes()
{
    CanvasWindow w(makeShot(400, 300));
    // The window's undo, as the editor window has it.
    auto *undo = new QAction(&w.window);
    undo->setShortcut(QKeySequence::Undo);
    w.window.addAction(undo);
    // The commit has to come before the undo. In the other order the undo would act on an earlier
    // step, or on none, and the typed text would be stored afterwards.
    QObject::connect(undo, &QAction::triggered, w.canvas, [&] {
        w.canvas->commitText();
        w.model->undo();
    });
    QVERIFY(w.showActive());
    w.canvas->beginNewText(QPointF(50, 40));
    type(w.canvas->textField(), QStringLiteral("Hola"));
    press(w.canvas->textField(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    QVERIFY(!w.canvas->textField());
    QVERIFY(w.model->doc().annotations.isEmpty());
    QCOMPARE(w.model->undoCount(), 0);
    // The redo step is the evidence that the text was committed and then undone. Had Ctrl+Z merely
    // discarded it, the document would be just as empty but the redo count would be 0.
    QCOMPARE(w.model->redoCount(), 1);
}

void InlineTextTest::typedGlyphsStandWhereTheyAreRendered()
{
    // A callout at a zoom of 0.5: the field's glyphs over the bubble must be the glyphs that
    // the renderer draws once the text is committed.
    QImage white(800, 600, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    CanvasWindow w(CaptureResult{white, 1, std::nullopt}, QSize(400, 300));
    w.noInsets();
    QVERIFY(w.showActive());
    w.model->setFilled(true);
    // At half size 101.5 becomes 50.75, so the text starts between whole points. Placing the
    // glyphs on the rounded corner of the field would show as a shift.
    w.canvas->beginNewText(QPointF(101.5, 90));
    InlineTextField *field = w.canvas->textField();
    type(field, QStringLiteral("Listo"));
    // Selection nodes would be drawn into the picture. A bubble also selects itself on commit, so
    // the selection is cleared again before the second grab.
    w.model->setSelectedID(std::nullopt);
    settle();
    const QImage typing = w.window.grab().toImage();
    press(field, Qt::Key_Return);
    w.model->setSelectedID(std::nullopt);
    settle();
    const QImage rendered = w.window.grab().toImage();

    const Annotation &callout = w.model->doc().annotations.front();
    // The bubble's text area, leaving out the caret after the last letter.
    const QRect glyphs = QRectF(w.canvas->viewPoint(callout.start),
                                QSizeF(callout.textSize().width() * 0.5 - 3, callout.textSize().height() * 0.5))
                             .toAlignedRect();
    int differing = 0;
    int inked = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive comparisons.
    for (int y = glyphs.top(); y <= glyphs.bottom(); ++y) {
        for (int x = glyphs.left(); x <= glyphs.right(); ++x) {
            const QRgb a = typing.pixel(x, y);
            const QRgb b = rendered.pixel(x, y);
            // Comparisons add 0 or 1. The glyphs are light on a coloured bubble, so a grey above
            // 200 counts as ink.
            inked += qGray(b) > 200;
            // The differences of the three channels are summed, and a pixel counts from 25 on: 8 +
            // 8 + 8 = 24 still passes as the same.
            differing += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
                         > 24;
        }
    }
    // Without some ink the next check would prove nothing, because two empty areas match as well.
    QVERIFY(inked > 20);
    QCOMPARE(differing, 0);
}

QTEST_MAIN(InlineTextTest)
#include "InlineTextTest.moc"
