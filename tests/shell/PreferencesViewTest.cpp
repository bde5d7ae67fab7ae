/*
 * Drives the preferences form the way a user does and compares what it shows with what Settings
 * holds. init() gives every test a fresh store, autostart folder and fakes; a test then prepares
 * the settings, calls open(), finds controls by object name and acts on them. Data flows both
 * ways: a control must write just its own setting, and a change made elsewhere must appear in the
 * form. The saved copy lies at one path for the whole process, so it has to be cleared between
 * tests.
 */
#include "shell/preferences/PreferencesView.h"

#include "../OffscreenScreens.h"
#include "../PrivateHome.h"
#include "../capture/FakePermission.h"
#include "../capture/ToastText.h"
#include "../services/ReadOnlyFolder.h"
#include "FakePreferencesDialogs.h"

#include "document/Palette.h"
#include "editor_window/SwatchButton.h"
#include "platform/xdg/XdgAutostart.h"
#include "services/HUD.h"
#include "services/Settings.h"
#include "shell/preferences/ColorWell.h"
#include "shell/preferences/EditorDefaultsSection.h"
#include "shell/preferences/ElidedLabel.h"
#include "shell/preferences/HomePath.h"
#include "shell/preferences/KeyChip.h"
#include "shell/preferences/PreferencesWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <memory>

const PrivateHome privateHome;

namespace {

// A file that is missing or unreadable counts as empty, so states before and after can be compared
// even when nothing was ever written.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from this helper only: a failure is recorded, but the calling test goes on.
void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A click on the box of a toggle, which only takes clicks on its box and text.
void click(QCheckBox* toggle)
{
    // Eight pixels in from the left edge and halfway down lies on the box; the middle of a wide
    // toggle could be empty space.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
}

QJsonObject snapshotObject(const Settings& settings)
{
    // A snapshot that cannot be written as JSON becomes an empty object instead of a dereferenced
    // empty optional.
    return QJsonDocument::fromJson(settings.snapshot().toJson().value_or(QByteArray())).object();
}

// Whether the form shows the row of `field`.
bool rowShown(QWidget* field)
{
    // Climbs from the field to the nearest form layout that has it as a direct item. A field that
    // no form holds, such as one nested inside a row's container, reports false. The answer is the
    // row's own state, whether or not the window is on screen.
    for (QWidget* parent = field->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* form = qobject_cast<QFormLayout*>(parent->layout()); form && form->indexOf(field) >= 0)
            return form->isRowVisible(field);
    }
    return false;
}

} // namespace

class PreferencesViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openingWritesNothing();
    void widthThatIsNotANumberShowsClamped_data();
    void widthThatIsNotANumberShowsClamped();
    void eachControlWritesItsSetting_data();
    void eachControlWritesItsSetting();
    void afterCapturePickerRoundTrips_data();
    void afterCapturePickerRoundTrips();
    void cancelledDialogsChangeNothing();
    void wheelScrollsTheFormUntilAControlHasFocus();
    void outsideChangesAreFollowed();
    void settingsCopyFlows_data();
    void settingsCopyFlows();
    void folderShowsTheHomeAsTilde_data();
    void folderShowsTheHomeAsTilde();
    void loginItemShowsTheRealState();
    void permissionRow();
    void headerVersion();
    void textsNameLinuxPlaces();
    void windowFitsItsScreen();

private:
    PreferencesView* open();
    template <typename T>
    T* find(const QString& name) const
    {
        // A null result is returned all the same, and most callers use it directly; the warning
        // names the control before that happens.
        T* widget = m_view->findChild<T*>(name);
        if (!widget)
            qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return widget;
    }
    // Lies inside m_dir, so it is valid only once init() has created the folder.
    QString storePath() const { return m_dir->filePath(QStringLiteral("config/Vantrope/Vantrope.json")); }

    // Order matters: members are destroyed from the last up, so the view goes before the fakes,
    // the autostart entry and the settings it was built on, and the folder goes after all of them.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<XdgAutostart> m_autostart;
    FakePreferencesDialogs m_dialogs;
    FakePermission m_permission;
    std::unique_ptr<PreferencesView> m_view;
};

void PreferencesViewTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The copy's path does not depend on m_dir, so one saved by an earlier test would still be
    // there and enable the restore button.
    QFile::remove(Settings::savedCopyPath());
    m_settings = std::make_unique<Settings>(storePath(), m_dir->filePath(QStringLiteral("config/P/P.json")));
    // The blank in the path is deliberate: loginItemShowsTheRealState() checks that the autostart
    // entry quotes it.
    m_autostart = std::make_unique<XdgAutostart>(QStringLiteral("/opt/Mis apps/vantrope"),
                                                 m_dir->filePath(QStringLiteral("config/autostart")));
    // The fakes are members that outlive each test, so assigning new ones clears old answers and
    // counters.
    m_dialogs = FakePreferencesDialogs();
    m_permission = FakePermission();
    m_permission.granted = true;
}

void PreferencesViewTest::cleanup()
{
    // The view goes first, since the next init() replaces the settings and autostart objects it
    // works on.
    m_view.reset();
    // A toast is a window of its own and outlives the view; left open, it could be taken for the
    // next test's.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<HUDView*>(widget))
            widget->close();
}

PreferencesView* PreferencesViewTest::open()
{
    // Settings must be prepared before this call if the test is about what the form shows at
    // first. A second call replaces the view, so pointers found in the earlier one dangle.
    m_view = std::make_unique<PreferencesView>(
        PreferencesView::Services{*m_settings, m_dialogs, *m_autostart, m_permission});
    m_view->resize(m_view->sizeHint());
    m_view->show();
    return m_view.get();
}

void PreferencesViewTest::openingWritesNothing()
{
    // Values that the controls cannot show exactly: a width between two steps, no gradient while
    // beautify is on, a colour outside the palette. A control that wrote back what it displays
    // would alter them.
    m_settings->setStrokeWidth(4.6);
    m_settings->setBeautifyByDefault(true);
    m_settings->setLastGradient(-1);
    m_settings->setLastColor(QColor(0x12, 0x34, 0x56));
    m_settings->setToolbarHidden(true);
    m_settings->setPaletteEdge(PaletteEdge::right);
    const QByteArray before = *m_settings->snapshot().toJson();
    const QByteArray store = contents(storePath());
    // Created after the setters above, so it counts only what opening the window causes.
    QSignalSpy changes(m_settings.get(), &Settings::changed);

    open();
    QCOMPARE(changes.count(), 0);
    QCOMPARE(*m_settings->snapshot().toJson(), before);
    QCOMPARE(contents(storePath()), store);

    // The fraction is cut off, not rounded: 4.6 shows as 4.
    QCOMPARE(find<QLabel>("strokeValue")->text(), QStringLiteral("4 pt"));
    QCOMPARE(find<QSlider>("strokeWidth")->value(), 4);
    QCOMPARE(find<QComboBox>("background")->currentText(), QStringLiteral("Sin fondo"));
    QCOMPARE(find<QComboBox>("paletteEdge")->currentText(), QStringLiteral("Derecha"));
    QVERIFY(!find<QCheckBox>("paletteShown")->isChecked());
    // The colour belongs to no swatch, so none may claim it and only the colour well shows it.
    for (SwatchButton* swatch : m_view->findChildren<SwatchButton*>())
        QVERIFY(!swatch->isSelected());
    QCOMPARE(find<ColorWell>("colorWell")->color(), QColor(0x12, 0x34, 0x56));
}

void PreferencesViewTest::widthThatIsNotANumberShowsClamped_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("step");
    QTest::newRow("4") << 4.0 << "4 pt" << 4;
    QTest::newRow("4.6") << 4.6 << "4 pt" << 4;
    // NaN compares false with every bound, so clamping alone would not catch it; it shows as 4.
    // The infinite and huge widths land on the ends of the range, 1 and 20, which takes clamping
    // before the conversion to int, as 1e300 fits in none.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "4 pt" << 4;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "20 pt" << 20;
    QTest::newRow("beyond the integers") << 1e300 << "20 pt" << 20;
    QTest::newRow("below the range") << -1e300 << "1 pt" << 1;
}

void PreferencesViewTest::widthThatIsNotANumberShowsClamped()
{
    QFETCH(double, width);
    // The label is checked twice, from the function alone and then in the window, so a failure
    // tells a wrong text from a wrong connection.
    QTEST(EditorDefaultsSection::strokeLabel(width), "label");
    m_settings->setStrokeWidth(width);
    open();
    QTEST(find<QLabel>("strokeValue")->text(), "label");
    QTEST(find<QSlider>("strokeWidth")->value(), "step");
    // Showing it did not store the clamped value.
    QVERIFY(m_settings->strokeWidth() == width || (std::isnan(width) && std::isnan(m_settings->strokeWidth())));
}

void PreferencesViewTest::eachControlWritesItsSetting_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value"); // the picker index or slider value; unused by buttons
    QTest::addColumn<QString>("member");
    QTest::addColumn<QJsonValue>("written");

    const Palette::Swatch& blue = Palette::annotation().at(2);
    // A toggle row clicks once, so the expected value is the opposite of the factory one:
    // automatic copy starts on and ends up false.
    QTest::newRow("automatic copy") << "autoCopy" << 0 << "autoCopy" << QJsonValue(false);
    QTest::newRow("after capture") << "afterCapture" << 1 << "afterCapture" << QJsonValue("thumbnail");
    QTest::newRow("automatic save") << "autoSave" << 0 << "autoSave" << QJsonValue(true);
    QTest::newRow("sound") << "playSound" << 0 << "playSound" << QJsonValue(true);
    QTest::newRow("capture folder") << "chooseFolder" << 0 << "saveFolder" << QJsonValue("/srv/capturas");
    QTest::newRow("preset") << "shortcutPreset" << 2 << "shortcutPreset" << QJsonValue("commandShift");
    QTest::newRow("swatch") << "swatch-" + blue.id << 0 << "color" << QJsonValue(blue.id);
    QTest::newRow("colour well") << "colorWell" << 0 << "color" << QJsonValue("#3366CC");
    QTest::newRow("stroke width") << "strokeWidth" << 7 << "strokeWidth" << QJsonValue(7);
    QTest::newRow("arrow style") << "arrowStyle" << 4 << "arrowStyle" << QJsonValue("double");
    QTest::newRow("handwriting") << "handwritten" << 0 << "handwritten" << QJsonValue(false);
    QTest::newRow("callout") << "calloutText" << 0 << "calloutText" << QJsonValue(false);
    QTest::newRow("palette edge") << "paletteEdge" << 2 << "paletteEdge" << QJsonValue("left");
    // The box says "shown" and the setting says "hidden": it starts checked, the click clears it
    // and true is stored.
    QTest::newRow("palette shown, inverted") << "paletteShown" << 0 << "toolbarHidden" << QJsonValue(true);
    QTest::newRow("beautify") << "beautify" << 0 << "beautifyByDefault" << QJsonValue(true);
    // For a gradient, the picker index is the stored number. "No background" is an entry further
    // down, index 10, and is stored as -1 rather than 10.
    QTest::newRow("background") << "background" << 3 << "gradient" << QJsonValue(3);
    QTest::newRow("no background") << "background" << 10 << "gradient" << QJsonValue(-1);
}

void PreferencesViewTest::eachControlWritesItsSetting()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QString, member);
    QFETCH(QJsonValue, written);

    m_dialogs.folderAnswer = QStringLiteral("/srv/capturas");
    // The arithmetic: the largest channel is 0.8 x 255 = 204 (CC) and the smallest a quarter of
    // it, 51 (33). Hue 220 lies a third of the way from blue at 240 to cyan at 180, so green is 51
    // + 153 / 3 = 102 (66).
    m_dialogs.colorAnswer = QColor::fromHsvF(220 / 360.0, 0.75, 0.8); // #3366CC once in sRGB
    // Taken before the window opens, with one member replaced. Comparing whole objects later also
    // catches a control that changes a second setting along the way.
    QJsonObject expected = snapshotObject(*m_settings);
    expected.insert(member, written);
    open();

    QWidget* widget = find<QWidget>(control);
    QVERIFY(widget);
    if (auto* picker = qobject_cast<QComboBox*>(widget)) {
        picker->setCurrentIndex(value);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // test has to send it itself.
        emit picker->activated(value);
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        slider->setValue(value);
    } else if (auto* toggle = qobject_cast<QCheckBox*>(widget)) {
        click(toggle);
    } else {
        // Swatches, the colour well and the folder button end here; the fake dialogs answer within
        // the click, so the setting is already written on return.
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    QCOMPARE(snapshotObject(*m_settings), expected);
}

void PreferencesViewTest::afterCapturePickerRoundTrips_data()
{
    QTest::addColumn<AfterCapture>("value");
    // The rows come from the enum's own list, so a case added to it is tested without touching
    // this code.
    for (AfterCapture value : allCases<AfterCapture>())
        QTest::newRow(qPrintable(rawValue(value))) << value;
}

void PreferencesViewTest::afterCapturePickerRoundTrips()
{
    QFETCH(AfterCapture, value);
    const QList<AfterCapture> cases = allCases<AfterCapture>();
    // The next case, wrapping at the end: with three cases, the last has index 2 and gets (2 + 1)
    // % 3 = 0. Starting from another value makes sure that choosing `value` is a real change.
    const AfterCapture other = cases.at((cases.indexOf(value) + 1) % cases.size());
    m_settings->setAfterCapture(other);
    open();
    auto* picker = find<QComboBox>("afterCapture");
    QCOMPARE(picker->currentText(), title(other));

    const int index = picker->findText(title(value));
    // findText gives -1 when the picker lacks an entry for the case.
    QVERIFY(index >= 0);
    picker->setCurrentIndex(index);
    emit picker->activated(index);
    QCOMPARE(m_settings->afterCapture(), value);

    // The same change made from outside; passing through `other` first means the picker has to
    // follow and cannot just keep its text.
    m_settings->setAfterCapture(other);
    m_settings->setAfterCapture(value);
    QCOMPARE(picker->currentText(), title(value));
}

void PreferencesViewTest::cancelledDialogsChangeNothing()
{
    m_settings->setLastColor(QColor(0x12, 0x34, 0x56));
    const QByteArray before = *m_settings->snapshot().toJson();
    open();
    find<QPushButton>("restore")->setEnabled(true);
    for (const char* button : {"chooseFolder", "colorWell"})
        QTest::mouseClick(find<QWidget>(button), Qt::LeftButton);
    for (const char* action : {"export", "import", "reset"})
        find<QAction>(action)->trigger();
    // One dialog for each of the two buttons and three actions above, so none was skipped and none
    // asked twice.
    QCOMPARE(m_dialogs.asked, 5);
    QCOMPARE(m_dialogs.folderAskedFrom, m_settings->saveFolder());
    QCOMPARE(*m_settings->snapshot().toJson(), before);
    // A cancelled operation must not announce success or failure either.
    QCOMPARE(toastText(), QString());
}

void PreferencesViewTest::wheelScrollsTheFormUntilAControlHasFocus()
{
    open();
    // setFocus() further down gives real keyboard focus only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    auto* preset = find<QComboBox>("shortcutPreset");
    // Whether the picker took the wheel; one it leaves unaccepted goes on to the form.
    const auto wheelDown = [preset] {
        const QPointF at = QRectF(preset->rect()).center();
        // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user.
        QWheelEvent wheel(at, preset->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(preset, &wheel);
        return wheel.isAccepted();
    };

    QVERIFY(!wheelDown());
    QCOMPARE(m_settings->shortcutPreset(), ShortcutPreset::controlShift);

    preset->setFocus();
    // With focus, the same notch moves the picker exactly one entry down.
    QVERIFY(wheelDown());
    QCOMPARE(m_settings->shortcutPreset(), ShortcutPreset::optionShift);
}

void PreferencesViewTest::outsideChangesAreFollowed()
{
    open();
    m_settings->setShortcutPreset(ShortcutPreset::commandShift);
    QCOMPARE(find<QComboBox>("shortcutPreset")->currentText(), QStringLiteral("Super+Mayús + número"));
    const QStringList actions = {"area", "window", "fullScreen", "text", "color"};
    // The digit is the action's place in the list plus one: "area" at index 0 shows 1 and "color"
    // at index 4 shows 5.
    for (int i = 0; i < actions.size(); ++i)
        QCOMPARE(find<KeyChip>("chip-" + actions[i])->text(), QStringLiteral("Super+Mayús+%1").arg(i + 1));

    m_settings->setToolbarHidden(true);
    QVERIFY(!find<QCheckBox>("paletteShown")->isChecked());
    m_settings->setToolbarHidden(false);
    QVERIFY(find<QCheckBox>("paletteShown")->isChecked());

    auto* background = find<QComboBox>("background");
    QVERIFY(!rowShown(background));
    // Stored while the row is hidden; the row must show this gradient when beautify brings it
    // back.
    m_settings->setLastGradient(5);
    m_settings->setBeautifyByDefault(true);
    QVERIFY(rowShown(background));
    QCOMPARE(background->currentText(), Palette::gradients().at(5).name);
    m_settings->setBeautifyByDefault(false);
    QVERIFY(!rowShown(background));

    const QString file = m_dir->filePath(QStringLiteral("importar.json"));
    Settings::Snapshot imported = Settings::Snapshot::factory();
    imported.arrowStyle = QStringLiteral("filled");
    imported.color = Palette::annotation().at(4).id;
    imported.strokeWidth = 12;
    put(file, *imported.toJson());
    // Replaces many settings in one call, so controls of several sections have to follow together.
    QVERIFY(m_settings->read(file));
    QCOMPARE(find<QComboBox>("arrowStyle")->currentText(), QStringLiteral("Rellena"));
    QCOMPARE(find<QLabel>("strokeValue")->text(), QStringLiteral("12 pt"));
    const QList<SwatchButton*> swatches = m_view->findChildren<SwatchButton*>();
    // Exactly one: the swatch selected before the import must have let go as well.
    QCOMPARE(std::count_if(swatches.begin(), swatches.end(), [](SwatchButton* s) { return s->isSelected(); }), 1);
    QVERIFY(find<SwatchButton>("swatch-" + imported.color)->isSelected());
}

void PreferencesViewTest::settingsCopyFlows_data()
{
    // `copy`: "none", "present" (saved before the window opens), "gone" (present when it opens,
    // deleted after) or "blocked" (its folder is read-only).
    // `file`: the file the import dialog answers, or the export dialog's target when "export".
    // A "%1" in the toast is the error the same operation gives when run again.
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("restoreEnabled");
    QTest::addColumn<bool>("changed"); // whether the settings differ afterwards

    // A file valid in every way except for the name of the program that wrote it, so only that
    // name can be the reason for refusing it.
    QByteArray pennaframe = *Settings::Snapshot::factory().toJson();
    pennaframe.replace("\"Vantrope\"", "\"Pennaframe\"");
    QTest::newRow("save") << "none" << "save" << QByteArray() << false << "Configuración guardada" << true << false;
    QTest::newRow("save fails") << "blocked" << "save" << QByteArray() << false << "No se pudo guardar: %1" << false
                                << false;
    QTest::newRow("restore") << "present" << "restore" << QByteArray() << false
                             << "Configuración guardada restaurada" << true << true;
    // The button keeps the state it had when the window opened, and a failed restore leaves it
    // enabled.
    QTest::newRow("restore, copy gone") << "gone" << "restore" << QByteArray() << false
                                        << "No se pudo restaurar: %1" << true << false;
    QTest::newRow("export") << "none" << "export" << QByteArray() << false << "Configuración exportada" << false
                            << false;
    // Factory values count as a change here because settingsCopyFlows() starts each row with
    // another arrow style and width.
    QTest::newRow("import") << "none" << "import" << *Settings::Snapshot::factory().toJson() << false
                            << "Configuración importada" << false << true;
    QTest::newRow("import foreign JSON") << "none" << "import" << QByteArray("{\"foo\":1}") << false
                                         << "No se pudo importar: %1" << false << false;
    QTest::newRow("import another app's") << "none" << "import" << pennaframe << false << "No se pudo importar: %1"
                                          << false << false;
    QTest::newRow("import broken") << "none" << "import" << QByteArray("{\"app\": \"Vant") << false
                                   << "No se pudo importar: %1" << false << false;
    // Well-formed settings whose folder is an existing plain file. One bad member refuses the
    // whole import: nothing changes.
    Settings::Snapshot fileAsFolder = Settings::Snapshot::factory();
    fileAsFolder.saveFolder = QStringLiteral("/etc/passwd");
    QTest::newRow("import naming a file its folder") << "none" << "import" << *fileAsFolder.toJson() << false
                                                     << "No se pudo importar: «/etc/passwd» no es una carpeta."
                                                     << false << false;
    QTest::newRow("reset cancelled") << "present" << "reset" << QByteArray() << false << "" << true << false;
    // Restoring stays possible after a reset, because a reset touches only the settings in use and
    // not the copy.
    QTest::newRow("reset") << "present" << "reset" << QByteArray() << true << "Valores iniciales restablecidos" << true
                           << true;
}

void PreferencesViewTest::settingsCopyFlows()
{
    QFETCH(QString, copy);
    QFETCH(QString, action);
    QFETCH(QByteArray, file);
    QFETCH(bool, confirm);
    QFETCH(QString, toast);

    // Every row starts from settings that differ from the initial ones and from the copy.
    m_settings->setArrowStyle(ArrowStyle::line);
    // The copy is saved between two edits: it holds the line arrow and the factory width, and the
    // width becomes 9 afterwards. It therefore differs both from the current settings and from the
    // factory ones, so a restore cannot be mistaken for a reset.
    if (copy == u"present" || copy == u"gone")
        QVERIFY(m_settings->saveCopy());
    // Declared at function level so the folder stays locked until the end: the failing save is run
    // a second time below to learn its error.
    std::optional<ReadOnlyFolder> blocked;
    if (copy == u"blocked") {
        const QString folder = QFileInfo(Settings::savedCopyPath()).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        if (!blocked.emplace(folder).locked())
            QSKIP("the folder cannot be made read-only here");
    }
    m_settings->setStrokeWidth(9);
    const QByteArray copyBefore = contents(Settings::savedCopyPath());

    const QString path = m_dir->filePath(QStringLiteral("Configuración de Vantrope.json"));
    if (action == u"import")
        put(path, file);
    m_dialogs.exportAnswer = path;
    m_dialogs.importAnswer = path;
    m_dialogs.confirmsReset = confirm;
    open();
    // Only after open(), so the window has already seen a copy and offers to restore it.
    if (copy == u"gone")
        QVERIFY(QFile::remove(Settings::savedCopyPath()));
    const QByteArray before = *m_settings->snapshot().toJson();

    if (action == u"save" || action == u"restore")
        QTest::mouseClick(find<QPushButton>(action), Qt::LeftButton);
    else
        find<QAction>(action)->trigger();

    // The reason comes from the operation itself and may depend on the system, so it is obtained
    // by failing once more in the same way. This works only because the first failure left
    // everything as it was.
    if (toast.contains(u"%1")) {
        QString error;
        QVERIFY(action == u"save" ? !m_settings->saveCopy(&error)
                : action == u"restore" ? !m_settings->restoreSavedCopy(&error)
                                       : !m_settings->read(path, &error));
        QVERIFY(!error.isEmpty());
        toast = toast.arg(error);
    }
    QCOMPARE(toastText(), toast);
    QTEST(find<QPushButton>("restore")->isEnabled(), "restoreEnabled");
    QTEST(*m_settings->snapshot().toJson() != before, "changed");
    // The exported file must match the settings byte for byte, not just parse to the same values.
    if (action == u"export")
        QCOMPARE(contents(path), before);
    // The width that was in force when saveCopy() ran, before it was set to 9.
    if (action == u"restore" && copy == u"present")
        QCOMPARE(m_settings->strokeWidth(), 4.0);
    if (action == u"reset") // the saved copy stays as it was
        QCOMPARE(contents(Settings::savedCopyPath()), copyBefore);
}

void PreferencesViewTest::folderShowsTheHomeAsTilde_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("shown");
    QTest::newRow("inside the home") << "/home/al/Capturas" << "/home/al" << "~/Capturas";
    QTest::newRow("the home itself") << "/home/al" << "/home/al" << "~";
    QTest::newRow("home given with a slash") << "/home/al/Capturas" << "/home/al/" << "~/Capturas";
    QTest::newRow("outside") << "/srv/capturas" << "/home/al" << "/srv/capturas";
    // A plain prefix test would turn this into "~ice/Capturas"; the home has to end at a slash or
    // at the end of the path.
    QTest::newRow("sibling with the same start") << "/home/alice/Capturas" << "/home/al" << "/home/alice/Capturas";
    QTest::newRow("home further in") << "/mnt/copia/home/al/x" << "/home/al" << "/mnt/copia/home/al/x";
    // Only the leading home is replaced, not the second one inside the path.
    QTest::newRow("home twice") << "/home/al/home/al" << "/home/al" << "~/home/al";
    // Every absolute path lies below "/", so with that home nothing is shortened.
    QTest::newRow("root as home") << "/srv/capturas" << "/" << "/srv/capturas";
}

void PreferencesViewTest::folderShowsTheHomeAsTilde()
{
    QFETCH(QString, path);
    QFETCH(QString, home);
    QTEST(abbreviatedHomePath(path, home), "shown");
}

void PreferencesViewTest::loginItemShowsTheRealState()
{
    open();
    auto* toggle = find<QCheckBox>("launchAtLogin");
    auto* error = find<QLabel>("loginError");
    QVERIFY(!toggle->isChecked());
    QVERIFY(!rowShown(error));

    click(toggle);
    QVERIFY(toggle->isChecked());
    QVERIFY(m_autostart->isEnabled());
    // The path has a blank, so without the quotes a desktop would read "/opt/Mis" as the command.
    QVERIFY(contents(m_autostart->filePath()).contains("\nExec=\"/opt/Mis apps/vantrope\"\n"));
    click(toggle);
    QVERIFY(!toggle->isChecked());
    // Off means that the entry file is gone, not that it stays with a disabled mark.
    QVERIFY(!QFile::exists(m_autostart->filePath()));

    const QString folder = QFileInfo(m_autostart->filePath()).absolutePath();
    {
        // The block limits the lock: the click after it must find the folder writable again.
        ReadOnlyFolder locked(folder);
        if (!locked.locked())
            QSKIP("the folder cannot be made read-only here");
        click(toggle);
        // The click had checked the box; after the failed write it must go back to what is on
        // disk.
        QVERIFY(!toggle->isChecked());
        QVERIFY(rowShown(error));
        // Only the start is compared, as the rest holds a temporary path.
        QVERIFY2(error->text().startsWith(QStringLiteral("No se pudo cambiar: No se pudo escribir «")),
                 qPrintable(error->text()));
    }
    click(toggle);
    QVERIFY(toggle->isChecked());
    // A change that succeeds clears the earlier error, both its row and its text.
    QVERIFY(!rowShown(error));
    QCOMPARE(error->text(), QString());
}

void PreferencesViewTest::permissionRow()
{
    open();
    QCOMPARE(find<QLabel>("permission")->text(), QStringLiteral("Permiso de Grabación de pantalla concedido"));
    QVERIFY(!find<QPushButton>("grant")->isVisible());

    // Changes the permission behind the open window, which learns of it only at the next show.
    m_permission.granted = false;
    m_permission.grantsOnRequest = true;
    m_view->hide();
    m_view->show(); // read again each time the window comes on screen
    QCOMPARE(find<QLabel>("permission")->text(), QStringLiteral("Falta el permiso de Grabación de pantalla"));
    auto* grant = find<QPushButton>("grant");
    QVERIFY(grant->isVisible());
    QTest::mouseClick(grant, Qt::LeftButton);
    // One request, made by the click: opening and showing the window only look at the state and
    // must not ask the user.
    QCOMPARE(m_permission.requests, 1);
    QCOMPARE(find<QLabel>("permission")->text(), QStringLiteral("Permiso de Grabación de pantalla concedido"));
    QVERIFY(!grant->isVisible());
}

void PreferencesViewTest::headerVersion()
{
    // With no version set, the header falls back to 1.0.
    QCoreApplication::setApplicationVersion(QString());
    open();
    QCOMPARE(find<QLabel>("version")->text(), QStringLiteral("Capturas y anotaciones · versión 1.0"));
    // The version is global to the application, so it stays for the tests that follow; the window
    // has to be opened again to show it.
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1"));
    open();
    QCOMPARE(find<QLabel>("version")->text(), QStringLiteral("Capturas y anotaciones · versión 0.1"));
}

// Every text the window shows reads as on Linux: no Mac, no menu bar, no Mac key glyphs.
void PreferencesViewTest::textsNameLinuxPlaces()
{
    open();
    QStringList texts;
    for (const QLabel* label : m_view->findChildren<QLabel*>())
        texts.append(label->text());
    // Tooltips are joined to the button's text, as they can name a key or a place just as well.
    // Hidden controls are searched too.
    for (const QAbstractButton* button : m_view->findChildren<QAbstractButton*>())
        texts.append(button->text() + u' ' + button->toolTip());
    for (const QAction* action : m_view->findChildren<QAction*>())
        texts.append(action->text());
    for (const QComboBox* box : m_view->findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
    // Only "Mac" has word boundaries, so "Macro" would pass; the other words match anywhere, and a
    // single key glyph is enough.
    const QRegularExpression macOnly(QStringLiteral("\\bMac\\b|barra de menús|Finder|Dock|[⌘⌥⌃⇧]"));
    for (const QString& text : texts)
        QVERIFY2(!macOnly.match(text).hasMatch(), qPrintable(text));
    QVERIFY(texts.contains(QStringLiteral("Los cambios se aplican al momento. «Guardar» crea una copia de tu "
                                          "configuración a la que puedes volver cuando quieras; «Exportar» la lleva "
                                          "a un archivo para otro equipo.")));
}

// The window's full height is more than a small screen has; it fits, with room for a title
// bar, and its form scrolls.
void PreferencesViewTest::windowFitsItsScreen()
{
    // Builds its own view instead of calling open(), since the subject is the window around it;
    // m_view stays empty here.
    PreferencesWindow window(new PreferencesView(PreferencesView::Services{*m_settings, m_dialogs, *m_autostart,
                                                                           m_permission}));
    window.adjustSize();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Guards the numbers below, which hold only for the screen that main() describes.
    QCOMPARE(available.height(), 768);
    // Forty pixels are kept for the title bar, which leaves the window at most 768 - 40 = 728.
    QVERIFY2(window.height() + 40 <= available.height(), qPrintable(QString::number(window.height())));
    QCOMPARE(window.content()->width(), 580);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A scroll range above zero means the form is taller than its viewport: the lost height is
    // taken from the form and stays reachable.
    QVERIFY(window.content()->findChild<QScrollArea*>(QStringLiteral("form"))->verticalScrollBar()->maximum() > 0);

    // On a tall screen nothing is cut: the content gets its full 760, and the menu bar's height
    // comes on top of it.
    window.fitTo(QRect(0, 0, 1920, 1050));
    QCOMPARE(window.content()->size(), QSize(580, 760));
    QCOMPARE(window.height(), 760 + window.findChild<QMenuBar*>()->height());
}

// Written out instead of QTEST_MAIN because the screens have to be described before QApplication
// exists: the platform reads them while it is being constructed.
int main(int argc, char** argv)
{
    // A laptop screen of 1366 x 768, less a panel: shorter than the window's full height.
    useOffscreenScreens(R"({"screens":[{"name":"laptop","x":0,"y":0,"width":1366,"height":768,"dpr":1}]})");
    QApplication app(argc, argv);
    PreferencesViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "PreferencesViewTest.moc"
