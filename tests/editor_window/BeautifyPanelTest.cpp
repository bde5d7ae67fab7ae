/*
 * Clicks and drags the beautify panel with simulated mouse events and checks what reaches the
 * editor model and the shared settings. Each test builds a fresh `Panel`, which puts a model and
 * the panel into a shown window and finds the controls by their visible text or tooltip. The frame
 * starts switched off, so a test that wants the controls to react calls `setEnabled(true)` first.
 * `init` resets the two shared settings between tests, since they outlive the models. The tests
 * that read the undo count expect 0, because changes to the frame are not undo steps.
 */
#include "../PrivateHome.h"
#include "../editor/ModelFixture.h"

#include "document/Palette.h"
#include "editor/EditorModel.h"
#include "editor_window/popovers/BeautifyPanel.h"
#include "editor_window/PlainButton.h"
#include "editor_window/popovers/SwitchButton.h"
#include "services/Settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QtTest>

#include <memory>

// A global, so it is constructed before `main` and thus before a test first touches
// `Settings::shared()`.
const PrivateHome privateHome;

namespace {

// The panel on a model, shown as the popover shows it.
struct Panel {
    // Members are built in declaration order: `window`, `model`, `panel`. The panel needs the
    // other two, so they have to stay declared before it.
    Panel()
        : model(std::make_unique<EditorModel>(makeShot(400, 300), Settings::shared()))
        , panel(new BeautifyPanel(model.get(), &window))
    {
        // Sized to its own hint, the panel's rows get the room they ask for, and clicks and grabs
        // meet laid-out controls.
        window.resize(panel->sizeHint());
        window.show();
        settle();
    }

    // Handles the events pending at this moment and returns; it does not wait for timers to run
    // out.
    static void settle() { QCoreApplication::processEvents(); }

    // Clicks the switch, which flips the state, so the frame must be in the opposite state before
    // the call. With the wrong `on` the comparison fails, but QCOMPARE leaves this helper alone
    // and the calling test runs on.
    void setEnabled(bool on)
    {
        QTest::mouseClick(panel->findChild<SwitchButton *>(), Qt::LeftButton);
        settle();
        QCOMPARE(model->beautify().enabled, on);
    }
    PlainButton *swatch(const QString &help) const
    {
        // The first button with exactly this tooltip wins. Without a match the result is null, and
        // the callers pass it on unchecked, so a renamed swatch has to be renamed in the tests
        // too.
        for (PlainButton *b : panel->findChildren<PlainButton *>()) {
            if (b->toolTip() == help)
                return b;
        }
        return nullptr;
    }
    // Clicks a checkbox on its box.
    void click(const QString &text) const
    {
        QCheckBox *box = toggle(text);
        // QTest clicks the centre by default, but a checkbox reacts just over its box and text,
        // and a wide one may have its centre beyond both. 6 pixels from the left edge is on the
        // box.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    QCheckBox *toggle(const QString &text) const
    {
        for (QCheckBox *box : panel->findChildren<QCheckBox *>()) {
            if (box->text() == text)
                return box;
        }
        return nullptr;
    }
    // The slider of a row and its readout, by the row's title.
    std::pair<QSlider *, QLabel *> slider(const QString &title) const
    {
        // The title's parent widget is taken as the row. The slider is searched for inside it, and
        // the readout is the last label found there, so the readout must stay behind the title in
        // child order.
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            if (label->text() == title)
                return {label->parentWidget()->findChild<QSlider *>(),
                        label->parentWidget()->findChildren<QLabel *>().last()};
        }
        return {nullptr, nullptr};
    }
    // Drags a slider's handle by the mouse to the far right.
    static void dragToTheEnd(QSlider *slider)
    {
        // The press has to land on the handle, as a press on the groove would not start a drag.
        // The move then goes 40 pixels past the right edge, which holds the value at its maximum.
        const QPoint start = handle(slider);
        QTest::mousePress(slider, Qt::LeftButton, {}, start);
        QTest::mouseMove(slider, QPoint(slider->width() + 40, start.y()));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() + 40, start.y()));
    }
    static QPoint handle(QSlider *slider)
    {
        // Maps the value to an x between 8 and width - 8. With a width of 216 and a value at half
        // the maximum, x is 8 + 0.5 * 200 = 108. The slider's minimum is not considered, so this
        // fits ranges that start at 0.
        const qreal t = qreal(slider->value()) / slider->maximum();
        return QPoint(int(8 + t * (slider->width() - 16)), slider->height() / 2);
    }

    QWidget window;
    std::unique_ptr<EditorModel> model;
    BeautifyPanel *panel;
};

const QString defaultText = QStringLiteral("Embellecer siempre las capturas nuevas");

} // namespace

class BeautifyPanelTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void offFrameIgnoresEveryControl();
    void offFrameFadesEveryRowAlike();
    void switchChangesOnlyEnabled();
    void gradientIsRememberedForNewEditors();
    void noBackgroundStaysWithThisEditor();
    void sliders_data();
    void sliders();
    void toggles_data();
    void toggles();
    void defaultToggleWritesTheSettingOnly();
    void defaultToggleFollowsTheSettingChangedElsewhere();
    void selectedSwatchIsRinged();
};

void BeautifyPanelTest::init()
{
    // QtTest runs this before each test function and each data row. The tests count on a frame
    // that starts off and on gradient 0 as the remembered one.
    Settings::shared().setBeautifyByDefault(false);
    Settings::shared().setLastGradient(0);
}

void BeautifyPanelTest::offFrameIgnoresEveryControl()
{
    Panel p;
    const BeautifySettings before = p.model->beautify();
    QVERIFY(!before.enabled);
    // Gradient 3 differs from the remembered 0, so a click that got through would show in the
    // model and in the settings.
    QTest::mouseClick(p.swatch(Palette::gradients()[3].name), Qt::LeftButton);
    QTest::mouseClick(p.swatch(QStringLiteral("Sin fondo (transparente)")), Qt::LeftButton);
    p.click(QStringLiteral("Sombra suave"));
    p.click(QStringLiteral("Borde de luz"));
    p.click(defaultText);
    Panel::dragToTheEnd(p.slider(QStringLiteral("Margen")).first);
    Panel::settle();
    // Compares the whole frame, so a change made by one of the ignored controls shows up here.
    QCOMPARE(p.model->beautify(), before);
    QCOMPARE(Settings::shared().lastGradient(), 0);
    QCOMPARE(Settings::shared().beautifyByDefault(), false);
    QCOMPARE(p.model->undoCount(), 0);
}

// Off, every row below the switch is drawn at the same reduced opacity: a checkbox's text
// fades as much as a slider's title, not further by the theme's disabled grey.
void BeautifyPanelTest::offFrameFadesEveryRowAlike()
{
    Panel p;
    auto darkest = [&](QWidget *item) {
        // Grabs the whole panel and cuts the item's area out of it, so the item is measured as it
        // appears within the panel.
        const QImage image = p.panel->grab().toImage();
        const QRect area(item->mapTo(p.panel, QPoint(0, 0)), item->size());
        int least = 255;
        // The darkest grey stands for the strength of the text. Columns start a quarter of the way
        // in, which leaves out the left end, where a checkbox has its box.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left() + area.width() / 4; x <= area.right(); ++x)
                least = std::min(least, qGray(image.pixel(x, y)));
        return least;
    };
    QWidget *box = p.toggle(QStringLiteral("Sombra suave"));
    QWidget *title = p.slider(QStringLiteral("Margen")).first->parentWidget();
    // Both measurements of the faded state must come before the switch is clicked, while the new
    // panel is still off.
    const int boxOff = darkest(box);
    const int titleOff = darkest(title);
    p.setEnabled(true);
    Panel::settle();
    const int boxOn = darkest(box);
    const int titleOn = darkest(title);
    // The pixel near the corner gives the background. Fading moves a grey towards it: with a
    // background of 250, a text of 50 and an opacity of 0.5, the result is 250 + 0.5 * (50 - 250)
    // = 150. The checks allow a difference below 12.
    const int paper = qGray(p.panel->grab().toImage().pixel(2, 2));
    auto faded = [&](int on) { return paper + BeautifyPanel::offOpacity * (on - paper); };
    QVERIFY2(std::abs(titleOff - faded(titleOn)) < 12, qPrintable(QStringLiteral("%1 %2").arg(titleOff).arg(titleOn)));
    QVERIFY2(std::abs(boxOff - faded(boxOn)) < 12, qPrintable(QStringLiteral("%1 %2").arg(boxOff).arg(boxOn)));
}

void BeautifyPanelTest::switchChangesOnlyEnabled()
{
    Panel p;
    // A copy of the starting frame in which one field is changed by hand; comparing all of it
    // proves that the other fields stayed.
    BeautifySettings expected = p.model->beautify();
    p.setEnabled(true);
    expected.enabled = true;
    QCOMPARE(p.model->beautify(), expected);
    p.setEnabled(false);
    expected.enabled = false;
    QCOMPARE(p.model->beautify(), expected);
    QCOMPARE(p.model->undoCount(), 0);
}

void BeautifyPanelTest::gradientIsRememberedForNewEditors()
{
    Panel p;
    p.setEnabled(true);
    QTest::mouseClick(p.swatch(Palette::gradients()[3].name), Qt::LeftButton);
    QCOMPARE(p.model->beautify().gradient, 3);
    QCOMPARE(Settings::shared().lastGradient(), 3);
    QCOMPARE(p.model->undoCount(), 0);
}

void BeautifyPanelTest::noBackgroundStaysWithThisEditor()
{
    Panel p;
    p.setEnabled(true);
    QTest::mouseClick(p.swatch(Palette::gradients()[4].name), Qt::LeftButton);
    QTest::mouseClick(p.swatch(QStringLiteral("Sin fondo (transparente)")), Qt::LeftButton);
    // -1 means no background. The setting still holds 4, the last real gradient, and that is what
    // the next editor starts with.
    QCOMPARE(p.model->beautify().gradient, -1);
    QCOMPARE(Settings::shared().lastGradient(), 4);
    EditorModel next(makeShot(100, 100), Settings::shared());
    QCOMPARE(next.beautify().gradient, 4);
}

void BeautifyPanelTest::sliders_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<qreal>("value");
    QTest::addColumn<QString>("readout");
    QTest::addColumn<qreal>("end");
    // The slider counts hundredths: 56.7 is position 5670, and the end value 160 is position
    // 16000. The readout cuts the fraction off, so 56.7 reads 56 and not 57.
    QTest::newRow("margin 56.7") << "Margen" << 56.7 << "56" << 160.0;
    QTest::newRow("corners 12.99") << "Esquinas" << 12.99 << "12" << 40.0;
}

// Values between whole numbers are kept; the readout truncates them.
void BeautifyPanelTest::sliders()
{
    QFETCH(QString, title);
    QFETCH(qreal, value);
    QFETCH(QString, readout);
    QFETCH(qreal, end);
    Panel p;
    p.setEnabled(true);
    auto [slider, label] = p.slider(title);
    QVERIFY(slider && label);
    // Rounded, because a product such as 12.99 * 100 can come out just below 1299, and plain
    // truncation would then lose a step.
    slider->setValue(qRound(value * 100));
    Panel::settle();
    const BeautifySettings frame = p.model->beautify();
    // QCOMPARE compares floating-point values with a small tolerance, so the hundredths divided
    // back need not match bit for bit.
    QCOMPARE(title == QLatin1String("Margen") ? frame.padding : frame.cornerRadius, value);
    QCOMPARE(label->text(), readout);

    Panel::dragToTheEnd(slider);
    Panel::settle();
    const BeautifySettings dragged = p.model->beautify();
    QCOMPARE(title == QLatin1String("Margen") ? dragged.padding : dragged.cornerRadius, end);
    QCOMPARE(p.model->undoCount(), 0);
}

void BeautifyPanelTest::toggles_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("shadow") << "Sombra suave";
    QTest::newRow("border") << "Borde de luz";
}

void BeautifyPanelTest::toggles()
{
    QFETCH(QString, text);
    Panel p;
    p.setEnabled(true);
    BeautifySettings expected = p.model->beautify();
    // A reference into `expected`: flipping `field` below changes the frame that the model is
    // compared with.
    bool &field = text == QLatin1String("Sombra suave") ? expected.shadow : expected.border;
    // Two rounds, so the checkbox is tested in both directions whatever its starting state.
    for (int i = 0; i < 2; ++i) {
        p.click(text);
        Panel::settle();
        field = !field;
        QCOMPARE(p.model->beautify(), expected);
        QCOMPARE(p.toggle(text)->isChecked(), field);
    }
    QCOMPARE(p.model->undoCount(), 0);
}

void BeautifyPanelTest::defaultToggleWritesTheSettingOnly()
{
    Panel p;
    p.setEnabled(true);
    const BeautifySettings before = p.model->beautify();
    p.click(defaultText);
    QVERIFY(Settings::shared().beautifyByDefault());
    QCOMPARE(p.model->beautify(), before);
}

void BeautifyPanelTest::defaultToggleFollowsTheSettingChangedElsewhere()
{
    Panel p;
    QVERIFY(!p.toggle(defaultText)->isChecked());
    Settings::shared().setBeautifyByDefault(true);
    // No events are processed in between, so the checkbox has to follow the setting within the
    // setter's call.
    QVERIFY(p.toggle(defaultText)->isChecked());
}

void BeautifyPanelTest::selectedSwatchIsRinged()
{
    Panel p;
    p.setEnabled(true);
    QTest::mouseClick(p.swatch(Palette::gradients()[2].name), Qt::LeftButton);
    Panel::settle();
    auto ringAt = [&](const QString &help) {
        // Grabs anew on each call and reads the middle of the second pixel row from the top, where
        // the ring passes when the swatch is selected.
        const QImage image = p.swatch(help)->grab().toImage();
        return QColor(image.pixel(image.width() / 2, 1));
    };
    QCOMPARE(ringAt(Palette::gradients()[2].name), Palette::brand());
    QVERIFY(ringAt(Palette::gradients()[0].name) != Palette::brand());
}

QTEST_MAIN(BeautifyPanelTest)
#include "BeautifyPanelTest.moc"
