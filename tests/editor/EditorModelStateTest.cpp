/*
 * Checks the state an editor model keeps beside its document: what it copies from the shared
 * settings when built, what it writes back, which signals it sends, and the sizes and step numbers
 * it derives. Most tests read a table row, build a model from a made-up shot and
 * Settings::shared(), drive its setters and compare the getters. That settings object lives as
 * long as the process, so a value one test stores is what the next model starts from. A test that
 * depends on a stored value therefore has to set it before building its model.
 */
#include "../PrivateHome.h"
#include "ModelFixture.h"

#include "editor/EditorModel.h"
#include "editor/HoverInfo.h"
#include "services/Settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

// Built before main runs, as a namespace-scope object, so the directory is in place before a test
// slot touches the shared settings. Its storePath() is also where storedValue() reads the file.
const PrivateHome privateHome;

// The test tables carry these enums inside QVariant, so addColumn and QFETCH need them declared as
// metatypes.
Q_DECLARE_METATYPE(Tool)
Q_DECLARE_METATYPE(AnnotationKind)

class EditorModelStateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void startsFromTheSettings();
    void frameFromTheSettings_data();
    void frameFromTheSettings();
    void toolRule_data();
    void toolRule();
    void styleIsWrittenBack_data();
    void styleIsWrittenBack();
    void otherStateTouchesNoSetting();
    void everyAssignmentIsAnnounced();
    void sizesForNewAnnotations_data();
    void sizesForNewAnnotations();
    void nextStepNumber_data();
    void nextStepNumber();
    void hoverAnnouncesEverySet();
    void pixelScaleIsKeptSane_data();
    void pixelScaleIsKeptSane();
    void styleRuleRestylesTheSelection_data();
    void styleRuleRestylesTheSelection();

private:
    // The value under `key` in the settings file, in text.
    QString storedValue(const QString& key) const;
};

// Qt Test calls this slot before the others and runs none of them if it fails, so no test goes on
// without the private directory.
void EditorModelStateTest::initTestCase()
{
    QVERIFY(QDir(privateHome.path()).exists());
}

// The kept range is 0.25 to 16, and values outside it move to the nearer end: 4000 gives 16 and
// 1e-9 gives 0.25. Zero and not-a-number are no scale at all and become 1 instead, so zero must be
// told apart from a value that is merely tiny.
void EditorModelStateTest::pixelScaleIsKeptSane_data()
{
    QTest::addColumn<qreal>("captured");
    QTest::addColumn<qreal>("kept");
    QTest::newRow("2") << 2.0 << 2.0;
    QTest::newRow("0") << 0.0 << 1.0;
    QTest::newRow("not a number") << qQNaN() << 1.0;
    QTest::newRow("thousands") << 4000.0 << 16.0;
    QTest::newRow("infinite") << qInf() << 16.0;
    QTest::newRow("tiny") << 1e-9 << 0.25;
}

// Every size the editor derives (lines, text, the frame and its shadow) grows with the scale.
void EditorModelStateTest::pixelScaleIsKeptSane()
{
    QFETCH(qreal, captured);
    QFETCH(qreal, kept);
    // The scale is corrected while the model is built, so the const model already shows the kept
    // value. A NaN fails every ordered comparison, which is why a plain clamp would not be enough
    // for that row.
    const EditorModel model(makeShot(40, 30, captured), Settings::shared());
    QCOMPARE(model.doc().pixelScale, kept);
}

QString EditorModelStateTest::storedValue(const QString& key) const
{
    // Opens the file afresh on each call, so the answer comes from disk and not from the Settings
    // object. An unopened file or a missing key gives an empty string.
    QFile file(privateHome.storePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Going through QVariant turns booleans into "true" or "false" and numbers into digits, the
    // same text form that StyleCase uses.
    return QJsonDocument::fromJson(file.readAll()).object().value(key).toVariant().toString();
}

// The settings are filled before the model is built, because the model copies them in its
// constructor; the last lines show that a later change does not reach it.
void EditorModelStateTest::startsFromTheSettings()
{
    Settings& settings = Settings::shared();
    settings.setLastColor(QColor("#00FF00"));
    settings.setStrokeWidth(7);
    settings.setArrowStyle(ArrowStyle::outline);
    settings.setHandwritten(false);
    settings.setCalloutText(false);
    settings.setPaletteEdge(PaletteEdge::left);
    settings.setToolbarHidden(true);

    CaptureResult shot = makeShot(30, 20, 2);
    shot.suggestedName = QStringLiteral("Terminal — bash");
    EditorModel model(shot, Settings::shared());

    QCOMPARE(model.color(), QColor("#00FF00"));
    QCOMPARE(model.strokeWidth(), 7.0);
    QCOMPARE(model.arrowStyle(), ArrowStyle::outline);
    QCOMPARE(model.handwritten(), false);
    QCOMPARE(model.calloutText(), false);
    QCOMPARE(model.paletteEdge(), PaletteEdge::left);
    QCOMPARE(model.toolbarHidden(), true);

    // Equal cache keys mean that both images share the same pixel data, which is stricter than
    // having equal pixels.
    QCOMPARE(model.doc().image.cacheKey(), shot.image.cacheKey());
    QCOMPARE(model.doc().pixelScale, 2.0);
    QVERIFY(model.doc().annotations.empty());
    QCOMPARE(model.suggestedName(), shot.suggestedName);
    // Nothing was stored for the values from here on: the model starts with the arrow tool and its
    // options open, no fill, no selection, no crop and an empty history.
    QCOMPARE(model.tool(), Tool::arrow);
    QCOMPARE(model.showArrowOptions(), true);
    QCOMPARE(model.filled(), false);
    QCOMPARE(model.blurStyle(), BlurStyle::pixelate);
    QVERIFY(!model.selectedID());
    QVERIFY(!model.cropRect());
    QCOMPARE(model.undoCount(), 0);
    QCOMPARE(model.redoCount(), 0);

    // A running model never reads the settings again.
    settings.setStrokeWidth(2);
    QCOMPARE(model.strokeWidth(), 7.0);
}

// Only the upper end of the gradient is limited: 12 becomes 9, the last index. Negative numbers
// pass through unchanged, so -7 stays -7 and is not folded into the -1 of "no background".
void EditorModelStateTest::frameFromTheSettings_data()
{
    QTest::addColumn<bool>("byDefault");
    QTest::addColumn<int>("lastGradient");
    QTest::addColumn<int>("gradient");

    QTest::newRow("in range") << true << 3 << 3;
    QTest::newRow("no background") << false << -1 << -1;
    QTest::newRow("past the list") << true << 12 << 9;
    QTest::newRow("other negative kept") << false << -7 << -7;
}

void EditorModelStateTest::frameFromTheSettings()
{
    QFETCH(bool, byDefault);
    QFETCH(int, lastGradient);
    QFETCH(int, gradient);
    Settings::shared().setBeautifyByDefault(byDefault);
    Settings::shared().setLastGradient(lastGradient);

    EditorModel model(makeShot(10, 10), Settings::shared());

    // Starts from the default frame and replaces two fields, so the comparison also requires the
    // model to leave the remaining fields at their defaults.
    BeautifySettings expected;
    expected.enabled = byDefault;
    expected.gradient = gradient;
    QVERIFY(model.beautify() == expected);
}

// The rows spell out three rules. A pending crop survives only a switch to the crop tool. The
// selection survives a switch to select, line, text or arrow, but not to crop, rectangle or blur.
// The arrow options open when another tool gives way to arrow, and stay closed when arrow is
// chosen again.
void EditorModelStateTest::toolRule_data()
{
    QTest::addColumn<Tool>("from");
    QTest::addColumn<Tool>("to");
    QTest::addColumn<bool>("keepsCrop");
    QTest::addColumn<bool>("keepsSelection");
    QTest::addColumn<bool>("opensArrowOptions");

    QTest::newRow("crop to select") << Tool::crop << Tool::select << false << true << false;
    QTest::newRow("crop to crop") << Tool::crop << Tool::crop << true << false << false;
    QTest::newRow("select to line") << Tool::select << Tool::line << false << true << false;
    QTest::newRow("select to rectangle") << Tool::select << Tool::rectangle << false << false << false;
    QTest::newRow("select to text") << Tool::select << Tool::text << false << true << false;
    QTest::newRow("step to blur") << Tool::step << Tool::blur << false << false << false;
    QTest::newRow("arrow to arrow") << Tool::arrow << Tool::arrow << false << true << false;
    QTest::newRow("line to arrow") << Tool::line << Tool::arrow << false << true << true;
    QTest::newRow("crop to arrow") << Tool::crop << Tool::arrow << false << true << true;
}

void EditorModelStateTest::toolRule()
{
    QFETCH(Tool, from);
    QFETCH(Tool, to);
    QFETCH(bool, keepsCrop);
    QFETCH(bool, keepsSelection);
    QFETCH(bool, opensArrowOptions);

    EditorModel model(makeShot(100, 100), Settings::shared());
    // The starting tool goes first because setTool() itself may drop the crop and the selection;
    // set later, it would wipe the state under test.
    model.setTool(from);
    const QUuid id = QUuid::createUuid();
    // A new random id that no annotation has, so the selection is kept or dropped by the choice of
    // tool alone.
    model.setSelectedID(id);
    model.setCropRect(QRectF(1, 2, 30, 40));
    // Closed by hand, so that open options afterwards can only come from the second setTool().
    model.setShowArrowOptions(false);

    model.setTool(to);

    QCOMPARE(model.tool(), to);
    QCOMPARE(model.cropRect().has_value(), keepsCrop);
    // An empty optional compares unequal to any id, so a dropped selection gives false here
    // without being read.
    QCOMPARE(model.selectedID() == id, keepsSelection);
    QCOMPARE(model.showArrowOptions(), opensArrowOptions);
}

// One style property: its key in the settings file, how to give the model one of two values,
// and that value as the settings and the model hold it, in text.
struct StyleCase {
    QString key;
    // False must set the value described by `first`, true the one described by `second`.
    std::function<void(EditorModel&, bool second)> set;
    // Asks the Settings object in memory; the file itself is checked through `key` and
    // storedValue().
    std::function<QString(const Settings&)> stored;
    std::function<QString(const EditorModel&)> held;
    // Both texts must match exactly what `stored` and `held` return, and must differ from each
    // other, or a missed change would go unnoticed.
    QString first;
    QString second;
};
Q_DECLARE_METATYPE(StyleCase)

void EditorModelStateTest::styleIsWrittenBack_data()
{
    QTest::addColumn<StyleCase>("style");

    // QColor::name() returns lower-case hex, so "#FF0000" goes in and "#ff0000" is expected back.
    QTest::newRow("color") << StyleCase{"lastColor",
        [](EditorModel& m, bool second) { m.setColor(QColor(second ? "#123456" : "#FF0000")); },
        [](const Settings& s) { return s.lastColor().name(); },
        [](const EditorModel& m) { return m.color().name(); }, "#ff0000", "#123456"};
    QTest::newRow("strokeWidth") << StyleCase{"strokeWidth",
        [](EditorModel& m, bool second) { m.setStrokeWidth(second ? 7 : 3); },
        [](const Settings& s) { return QString::number(s.strokeWidth()); },
        [](const EditorModel& m) { return QString::number(m.strokeWidth()); }, "3", "7"};
    // The enumerator has a trailing underscore because double is a C++ keyword; its stored text is
    // plain "double".
    QTest::newRow("arrowStyle") << StyleCase{"arrowStyle",
        [](EditorModel& m, bool second) { m.setArrowStyle(second ? ArrowStyle::double_ : ArrowStyle::sketch); },
        [](const Settings& s) { return rawValue(s.arrowStyle()); },
        [](const EditorModel& m) { return rawValue(m.arrowStyle()); }, "sketch", "double"};
    // The flag is negated so that the first value is true and the second false, as the two texts
    // at the end of the row say.
    QTest::newRow("handwritten") << StyleCase{"handwritten",
        [](EditorModel& m, bool second) { m.setHandwritten(!second); },
        [](const Settings& s) { return QVariant(s.handwritten()).toString(); },
        [](const EditorModel& m) { return QVariant(m.handwritten()).toString(); }, "true", "false"};
    QTest::newRow("calloutText") << StyleCase{"calloutText",
        [](EditorModel& m, bool second) { m.setCalloutText(!second); },
        [](const Settings& s) { return QVariant(s.calloutText()).toString(); },
        [](const EditorModel& m) { return QVariant(m.calloutText()).toString(); }, "true", "false"};
    QTest::newRow("paletteEdge") << StyleCase{"paletteEdge",
        [](EditorModel& m, bool second) { m.setPaletteEdge(second ? PaletteEdge::right : PaletteEdge::bottom); },
        [](const Settings& s) { return rawValue(s.paletteEdge()); },
        [](const EditorModel& m) { return rawValue(m.paletteEdge()); }, "bottom", "right"};
    QTest::newRow("toolbarHidden") << StyleCase{"toolbarHidden",
        [](EditorModel& m, bool second) { m.setToolbarHidden(second); },
        [](const Settings& s) { return QVariant(s.toolbarHidden()).toString(); },
        [](const EditorModel& m) { return QVariant(m.toolbarHidden()).toString(); }, "false", "true"};
}

// Each style change reaches the settings at once, and only an editor made later starts from it.
void EditorModelStateTest::styleIsWrittenBack()
{
    QFETCH(StyleCase, style);

    // Three models show when settings are read. `first` makes both changes, `running` is built
    // between them, and `later` is built after both.
    EditorModel first(makeShot(10, 10), Settings::shared());
    style.set(first, false);
    QCOMPARE(style.stored(Settings::shared()), style.first);

    EditorModel running(makeShot(10, 10), Settings::shared());
    style.set(first, true);
    QCOMPARE(style.stored(Settings::shared()), style.second);
    // `running` was built while the first value was stored, so it has to keep that value although
    // the settings have moved on.
    QCOMPARE(style.held(running), style.first);
    // No event loop runs between the setter and this read, so the value must already be in the
    // file. Lowering both sides makes the letter case of the stored text irrelevant.
    QCOMPARE(storedValue(style.key).toLower(), style.second.toLower());

    EditorModel later(makeShot(10, 10), Settings::shared());
    QCOMPARE(style.held(later), style.second);
}

void EditorModelStateTest::otherStateTouchesNoSetting()
{
    EditorModel model(makeShot(10, 10), Settings::shared());
    // The spy is created after the model, so only signals caused by the setters below are counted.
    QSignalSpy settingsChanged(&Settings::shared(), &Settings::changed);

    model.setFilled(true);
    model.setBlurStyle(BlurStyle::blur);
    model.setShowArrowOptions(false);
    BeautifySettings frame;
    frame.enabled = true;
    frame.gradient = 5;
    model.setBeautify(frame);
    model.setTool(Tool::pen);
    model.setSelectedID(QUuid::createUuid());
    model.setCropRect(QRectF(0, 0, 5, 5));

    QCOMPARE(settingsChanged.count(), 0);
}

// Each setter is handed the value the model already holds, so the counts show that a signal is
// sent even when nothing differs.
void EditorModelStateTest::everyAssignmentIsAnnounced()
{
    EditorModel model(makeShot(10, 10), Settings::shared());
    QSignalSpy changed(&model, &EditorModel::changed);
    QSignalSpy edgeChanged(&model, &EditorModel::paletteEdgeChanged);
    QSignalSpy hiddenChanged(&model, &EditorModel::toolbarHiddenChanged);

    model.setFilled(model.filled());
    QCOMPARE(changed.count(), 1);
    model.setPaletteEdge(model.paletteEdge());
    QCOMPARE(edgeChanged.count(), 1);
    model.setToolbarHidden(model.toolbarHidden());
    QCOMPARE(hiddenChanged.count(), 1);
    // One for the fill, one for the edge and one for the toolbar: the two special signals come in
    // addition to the general one, not in its place.
    QCOMPARE(changed.count(), 3);
}

// Lines are the stroke width times the pixel scale, so 4 at scale 2 gives 8. Text scales the same
// way, 25.4 to 50.8, but stops growing with the stroke: width 12 at scale 2 gives 82, which is 41
// per unit of scale, the same as width 10 at scale 1.
void EditorModelStateTest::sizesForNewAnnotations_data()
{
    QTest::addColumn<qreal>("strokeWidth");
    QTest::addColumn<qreal>("pixelScale");
    QTest::addColumn<qreal>("lineWidth");
    QTest::addColumn<qreal>("fontSize");

    QTest::newRow("width 4, scale 1") << 4.0 << 1.0 << 4.0 << 25.4;
    QTest::newRow("width 4, scale 2") << 4.0 << 2.0 << 8.0 << 50.8;
    QTest::newRow("width 12, scale 2") << 12.0 << 2.0 << 24.0 << 82.0;
    QTest::newRow("width 10, scale 1") << 10.0 << 1.0 << 10.0 << 41.0;
}

void EditorModelStateTest::sizesForNewAnnotations()
{
    QFETCH(qreal, strokeWidth);
    QFETCH(qreal, pixelScale);
    QFETCH(qreal, lineWidth);
    QFETCH(qreal, fontSize);

    EditorModel model(makeShot(10, 10, pixelScale), Settings::shared());
    // Set here because the model starts with whatever width the shared settings hold at that
    // moment. QCOMPARE on the results is a fuzzy comparison, so rounding in products such as 25.4
    // does no harm.
    model.setStrokeWidth(strokeWidth);
    QCOMPARE(model.lineWidth(), lineWidth);
    QCOMPARE(model.fontSize(), fontSize);
}

// The next number is the largest one plus 1. For 1, 2, 5 that is 6, neither the gap at 3 nor the
// count plus 1; for 7, 3 it is 8, so the order of adding does not matter.
void EditorModelStateTest::nextStepNumber_data()
{
    QTest::addColumn<QList<qint64>>("steps");
    QTest::addColumn<qint64>("next");

    QTest::newRow("no steps") << QList<qint64>{} << qint64(1);
    QTest::newRow("1, 2, 5") << QList<qint64>{1, 2, 5} << qint64(6);
    QTest::newRow("out of order") << QList<qint64>{7, 3} << qint64(8);
}

// Only steps count: the document also holds a rectangle whose number is larger.
void EditorModelStateTest::nextStepNumber()
{
    QFETCH(QList<qint64>, steps);
    QFETCH(qint64, next);

    EditorModel model(makeShot(50, 50), Settings::shared());
    Annotation other = makeRect({1, 1});
    // If the rectangle were counted, each row would give 100.
    other.number = 99;
    model.add(other);
    for (qint64 n : steps)
        model.add(makeStep(n));
    QCOMPARE(model.nextStepNumber(), next);
}

// The hex text and the colour are optional and start empty, while the zoom starts at 100. Setting
// the zoom to 100 again must still send the third signal.
void EditorModelStateTest::hoverAnnouncesEverySet()
{
    HoverInfo hover;
    QVERIFY(!hover.hex());
    QVERIFY(!hover.color());
    QCOMPARE(hover.zoom(), 100);

    QSignalSpy changed(&hover, &HoverInfo::changed);
    hover.setHex(QStringLiteral("#102030"));
    hover.setColor(QColor(0x10, 0x20, 0x30));
    hover.setZoom(100);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(hover.hex(), std::optional<QString>("#102030"));
    QCOMPARE(hover.color(), std::optional(QColor(0x10, 0x20, 0x30)));
}

// The field names select a branch in the test below, and a name it does not know ends in the
// callout branch, so a new field needs a branch of its own. The two line rows differ only in the
// control used: a plain width restyles a line, an arrow width does not.
void EditorModelStateTest::styleRuleRestylesTheSelection_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<AnnotationKind>("selected");
    QTest::addColumn<bool>("restyled");
    QTest::newRow("colour") << "colour" << AnnotationKind::rectangle << true;
    QTest::newRow("width") << "width" << AnnotationKind::line << true;
    QTest::newRow("arrow width on a line") << "arrowWidth" << AnnotationKind::line << false;
    QTest::newRow("arrow width on an arrow") << "arrowWidth" << AnnotationKind::arrow << true;
    QTest::newRow("fill") << "fill" << AnnotationKind::ellipse << true;
    QTest::newRow("handwriting on a shape") << "handwriting" << AnnotationKind::rectangle << false;
    QTest::newRow("handwriting on a text") << "handwriting" << AnnotationKind::text << true;
    QTest::newRow("callout on a text") << "callout" << AnnotationKind::text << true;
}

// Every style control sets the value for new annotations, then restyles the selection where the
// field applies, as one undo step; colours are kept as plain sRGB whatever colour model they came in.
void EditorModelStateTest::styleRuleRestylesTheSelection()
{
    QFETCH(QString, field);
    QFETCH(AnnotationKind, selected);
    EditorModel model(makeShot(200, 100), Settings::shared());
    // Red and a width of 1 differ from the cyan and the 7 applied below, so a restyle that takes
    // effect is visible.
    Annotation a(selected, {10, 10}, {90, 60}, QColor(Qt::red), 1);
    a.text = QStringLiteral("Hola");
    // As the model has them, so that a toggle always changes the annotation it applies to.
    a.filled = model.filled();
    a.handwritten = model.handwritten();
    model.add(a);
    model.setSelectedID(a.id);
    // Counted after the add, so that only the restyle can raise it.
    const int steps = model.undoCount();

    // Hue 0.5 at full saturation is cyan, held as HSV. QColor's equality also compares the colour
    // model, so the expected value has to go through toRgb().
    const QColor hsv = QColor::fromHsvF(0.5, 1, 1);
    if (field == u"colour") {
        model.applyColor(hsv);
        QCOMPARE(model.color().spec(), QColor::Rgb);
        QCOMPARE(model.color(), hsv.toRgb());
    } else if (field == u"width") {
        model.applyStrokeWidth(7);
        QCOMPARE(model.strokeWidth(), 7);
    } else if (field == u"arrowWidth") {
        // The second argument limits the restyle to selected arrows. The model's own width becomes
        // 7 in both rows, while a selected line keeps its 1.
        model.applyStrokeWidth(7, AnnotationKind::arrow);
        QCOMPARE(model.strokeWidth(), 7);
    } else if (field == u"fill") {
        model.applyFilled(!model.filled());
    } else if (field == u"handwriting") {
        const bool on = !model.handwritten();
        model.applyHandwritten(on);
        QCOMPARE(model.handwritten(), on);
    } else {
        // Switched off first, so that applying true is a real change whatever the settings held.
        // The plain setter must record no step, or the count below would be one too high.
        model.setCalloutText(false);
        model.applyCalloutText(true);
        // A new model starts unfilled, so it is the callout that turned the fill on.
        QVERIFY(model.filled());
    }
    // Refers into the live document, while `a` is the copy from before the restyle; it stays
    // usable because nothing below edits the document.
    const Annotation &after = *model.doc().find(a.id);
    const bool changed = after.color != a.color || after.lineWidth != a.lineWidth || after.filled != a.filled
                         || after.handwritten != a.handwritten || after.pointer != a.pointer;
    QTEST(changed, "restyled");
    // A restyle that does not apply to the selected kind must leave no empty step behind.
    QCOMPARE(model.undoCount(), steps + (changed ? 1 : 0));
    if (field == u"colour")
        QCOMPARE(after.color.spec(), QColor::Rgb);
}

// QTEST_MAIN supplies main() and the application object. The .moc include after it is needed
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(EditorModelStateTest)
#include "EditorModelStateTest.moc"
