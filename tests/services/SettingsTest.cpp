/*
 * Checks the settings object against two kinds of file: the store, which assignments write to, and
 * the settings file, which is exported and imported. init() gives each test a new temporary
 * folder; the test puts there what it needs, and open() then builds a Settings on it. Results are
 * read both through the object and from the bytes on disk, to tell what is in memory from what was
 * written. Two names differ between the files: lastColor and lastGradient in the store are color
 * and gradient in the settings file.
 */
#include "../PrivateHome.h"
#include "Fifo.h"
#include "ReadOnlyFolder.h"
#include "../capture/ToastText.h"

#include "services/Settings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

#include <sys/stat.h>

namespace {

const QString home = QStringLiteral("/home/prueba");
// Built from `home`, which must stay above it: objects at namespace scope in one file are
// initialised in the order they are written.
const PrivateHome privateHome(home);

QByteArray contents(const QString &path)
{
    // Opening a FIFO for reading would block until a writer came, so anything but a regular file
    // gives empty bytes. A missing file does the same, so tests that care which it was ask
    // QFileInfo too.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString &path, const QByteArray &bytes)
{
    // The store sits one folder down, in "Vantrope/", which a new temporary folder does not have
    // yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void put(const QString &path, const QJsonObject &object)
{
    put(path, QJsonDocument(object).toJson());
}

QJsonObject objectIn(const QByteArray &bytes)
{
    // Bytes that are not a JSON object give an empty object, so a missing or damaged store shows
    // up in a comparison as an undefined member.
    return QJsonDocument::fromJson(bytes).object();
}

// One member of the settings as the settings file names it ("color", "gradient", ...).
QJsonValue member(const Settings &settings, const QString &name)
{
    // Goes through the exported JSON, so one data column can name a setting of whatever type and
    // compare it as a QJsonValue.
    return objectIn(*settings.snapshot().toJson()).value(name);
}

// The settings file of the factory settings, in its exact layout.
QByteArray factoryFile()
{
    // Compared byte for byte: members in alphabetical order, a space on both sides of the colon,
    // slashes written as "\/" and no line break at the end. QJsonDocument's own output differs in
    // the last three, so it cannot stand in for this text.
    return "{\n"
           "  \"afterCapture\" : \"editor\",\n"
           "  \"app\" : \"Vantrope\",\n"
           "  \"arrowStyle\" : \"sketch\",\n"
           "  \"autoCopy\" : true,\n"
           "  \"autoSave\" : false,\n"
           "  \"beautifyByDefault\" : false,\n"
           "  \"calloutText\" : true,\n"
           "  \"color\" : \"#FF0000\",\n"
           "  \"gradient\" : 0,\n"
           "  \"handwritten\" : true,\n"
           "  \"paletteEdge\" : \"bottom\",\n"
           "  \"playSound\" : false,\n"
           "  \"saveFolder\" : \"\\/home\\/prueba\\/Pictures\\/Vantrope\",\n"
           "  \"shortcutPreset\" : \"controlShift\",\n"
           "  \"strokeWidth\" : 4,\n"
           "  \"toolbarHidden\" : false,\n"
           "  \"version\" : 1\n"
           "}";
}

} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadsByEachSettingsRule_data();
    void loadsByEachSettingsRule();
    void loadingLeavesTheStoreAlone();
    void unreadableStoreIsKeptAside();
    void storeThatCannotBeWrittenIsReportedOnce_data();
    void storeThatCannotBeWrittenIsReportedOnce();
    void storeRewrittenLargerStaysReadable();
    void storeDamagedWhileRunningIsRewrittenWhole();
    void storeReplacedByFifoWhileRunningIsLeftAlone();
    void everyAssignmentWritesAndNotifies();
    void valuesSurviveInTheirTypes();
    void presetHookRunsOncePerAssignment();
    void siblingCopyRunsOnceAndNeverOverwrites();
    void siblingMissingStillSetsTheMarker();

    void exportsTheFactorySettingsInTheFileLayout();
    void importGivesBackWhatWasExported();
    void importNormalises_data();
    void importNormalises();
    void importPresetOnlyWhenItChanges();
    void badFilesChangeNothing_data();
    void badFilesChangeNothing();
    void extraMembersAndOtherVersionsAreAccepted();
    void savedCopyRoundTrip();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void failedWriteLeavesTheOldFile();
    void resetRestoresTheFactorySettings();

private:
    std::unique_ptr<Settings> open();
    QString storePath() const { return dir_->filePath(QStringLiteral("Vantrope/Vantrope.json")); }
    QString siblingPath() const { return dir_->filePath(QStringLiteral("Pennaframe/Pennaframe.json")); }

    // Both paths above hang off this folder, so it must be set before open(). Replacing it in
    // init() deletes the previous test's folder with its files.
    std::unique_ptr<QTemporaryDir> dir_;
};

void SettingsTest::initTestCase()
{
    // The factory file and the default-folder rows are spelled with this path, so a fake home that
    // is not in force shows up here first.
    QCOMPARE(Settings::defaultFolder(), home + QStringLiteral("/Pictures/Vantrope"));
}

void SettingsTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // The saved copy's path does not depend on dir_, so a copy left by an earlier test has to be
    // removed by hand.
    QFile::remove(Settings::savedCopyPath());
}

std::unique_ptr<Settings> SettingsTest::open()
{
    // Some tests call this twice on the same paths to play a restart: the second object knows
    // nothing of the first but what was stored.
    return std::make_unique<Settings>(storePath(), siblingPath());
}

void SettingsTest::loadsByEachSettingsRule_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QString>("member");
    // What the setting turns out as: a value of the wrong kind or an unknown name gives the
    // factory value, and a number outside the range is moved to its nearer end.
    QTest::addColumn<QJsonValue>("loaded");

    const QJsonValue defaultFolder(Settings::defaultFolder());
    QTest::newRow("Boolean") << "autoCopy" << QJsonValue(false) << "autoCopy" << QJsonValue(false);
    // The refused values are picked against the factory ones. Here 0 taken as false would differ
    // from the factory true, so a fallback can be told from a conversion; the text "true" for
    // playSound works the same way round.
    QTest::newRow("number for a Boolean") << "autoCopy" << QJsonValue(0) << "autoCopy" << QJsonValue(true);
    QTest::newRow("text for a Boolean") << "playSound" << QJsonValue("true") << "playSound" << QJsonValue(false);
    QTest::newRow("enum") << "afterCapture" << QJsonValue("thumbnail") << "afterCapture" << QJsonValue("thumbnail");
    QTest::newRow("enum in other case") << "afterCapture" << QJsonValue("Thumbnail") << "afterCapture"
                                        << QJsonValue("editor");
    QTest::newRow("unknown preset") << "shortcutPreset" << QJsonValue("ControlOption") << "shortcutPreset"
                                    << QJsonValue("controlShift");
    QTest::newRow("unknown arrow style") << "arrowStyle" << QJsonValue("curly") << "arrowStyle" << QJsonValue("sketch");
    QTest::newRow("edge in other case") << "paletteEdge" << QJsonValue("Left") << "paletteEdge" << QJsonValue("bottom");
    QTest::newRow("absolute folder") << "saveFolder" << QJsonValue("/srv/capturas") << "saveFolder"
                                     << QJsonValue("/srv/capturas");
    QTest::newRow("empty folder") << "saveFolder" << QJsonValue("") << "saveFolder" << defaultFolder;
    QTest::newRow("relative folder") << "saveFolder" << QJsonValue("capturas") << "saveFolder" << defaultFolder;
    QTest::newRow("tilde folder") << "saveFolder" << QJsonValue("~/capturas") << "saveFolder" << defaultFolder;
    // Being absolute is not enough: this path names an existing file, so it cannot serve as a
    // folder.
    QTest::newRow("file for a folder") << "saveFolder" << QJsonValue("/etc/passwd") << "saveFolder" << defaultFolder;
    // Lower-case digits are accepted and come back as capitals, so the stored text and the loaded
    // one differ.
    QTest::newRow("colour") << "lastColor" << QJsonValue("#2bd67b") << "color" << QJsonValue("#2BD67B");
    QTest::newRow("five-digit colour") << "lastColor" << QJsonValue("#FF000") << "color" << QJsonValue("#FF0000");
    QTest::newRow("stroke width") << "strokeWidth" << QJsonValue(7.5) << "strokeWidth" << QJsonValue(7.5);
    QTest::newRow("stroke width as text") << "strokeWidth" << QJsonValue("7") << "strokeWidth" << QJsonValue(4);
    // The width is kept within 1 to 20: 0 becomes 1 here, and 50 becomes 20 in the next row.
    QTest::newRow("stroke width 0") << "strokeWidth" << QJsonValue(0) << "strokeWidth" << QJsonValue(1);
    QTest::newRow("stroke width 50") << "strokeWidth" << QJsonValue(50) << "strokeWidth" << QJsonValue(20);
    // Unlike autoCopy above, this setting takes a number: 1 loads as true, which is not its
    // factory value.
    QTest::newRow("lenient Boolean") << "toolbarHidden" << QJsonValue(1) << "toolbarHidden" << QJsonValue(true);
    QTest::newRow("gradient") << "lastGradient" << QJsonValue(3) << "gradient" << QJsonValue(3);
    QTest::newRow("gradient 42") << "lastGradient" << QJsonValue(42) << "gradient" << QJsonValue(9);
    QTest::newRow("gradient -7") << "lastGradient" << QJsonValue(-7) << "gradient" << QJsonValue(-1);
    // Far beyond an int. Casting such a double is undefined in C++, so the limit of 9 has to be
    // applied before the conversion.
    QTest::newRow("gradient 1e300") << "lastGradient" << QJsonValue(1e300) << "gradient" << QJsonValue(9);
}

void SettingsTest::loadsByEachSettingsRule()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, stored);
    QFETCH(QString, member);
    QFETCH(QJsonValue, loaded);

    // This store lacks the marker of the one-time copy, so opening it may add that key. For this
    // reason only `key` is compared at the end and not the whole file.
    put(storePath(), QJsonObject{{key, stored}});
    const std::unique_ptr<Settings> settings = open();
    // The :: reaches the helper function, which the fetched string of the same name hides.
    QCOMPARE(::member(*settings, member), loaded);
    QCOMPARE(objectIn(contents(storePath())).value(key), stored); // the refused value stays
}

void SettingsTest::loadingLeavesTheStoreAlone()
{
    // With the marker present there is no one-time copy to record, and "Thumbnail" in the wrong
    // case is a value that loading refuses. A loader that wrote its corrected value back would
    // change the bytes.
    put(storePath(), QJsonObject{{"ajustesCopiadosDePennaframe", true}, {"afterCapture", "Thumbnail"}});
    const QByteArray before = contents(storePath());
    // The object is destroyed at the end of this statement, so a write made as late as its
    // destruction would be caught too.
    open();
    QCOMPARE(contents(storePath()), before);
}

void SettingsTest::unreadableStoreIsKeptAside()
{
    put(storePath(), QByteArray("{\"autoCopy\": fals"));
    const std::unique_ptr<Settings> settings = open();
    // This is the factory value: nothing is salvaged from the cut-off text, although it seems to
    // start on false.
    QCOMPARE(settings->autoCopy(), true);
    settings->setAutoCopy(false);
    QCOMPARE(contents(storePath() + QStringLiteral(".broken")), QByteArray("{\"autoCopy\": fals"));
    QCOMPARE(objectIn(contents(storePath())).value("autoCopy"), QJsonValue(false));
}

void SettingsTest::storeThatCannotBeWrittenIsReportedOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder in its place") << "folder";
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("broken and cannot be moved aside") << "broken";
    QTest::newRow("FIFO in its place") << "fifo";
}

// The changes are lost, so the user hears of it, once; whatever is in the store's place stays.
void SettingsTest::storeThatCannotBeWrittenIsReportedOnce()
{
    QFETCH(QString, kind);
    const QString folder = QFileInfo(storePath()).absolutePath();
    QDir().mkpath(folder);
    // The folder and the FIFO take the store's own path. The other two kinds put a file there, and
    // must do so before the folder around it is locked below.
    if (kind == QLatin1String("folder"))
        QDir().mkpath(storePath());
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(storePath()).constData(), 0600), 0);
    else
        put(storePath(), kind == QLatin1String("broken") ? QByteArray("{\"autoCopy\": fals")
                                                          : QByteArray("{\"autoCopy\": false}"));
    const QByteArray before = contents(storePath());
    const QFileInfo beforeInfo(storePath());
    std::unique_ptr<ReadOnlyFolder> locked;
    // The folder is locked and not the file, because moving a file aside or putting another in its
    // place needs write access to the folder.
    if (kind == QLatin1String("read-only") || kind == QLatin1String("broken")) {
        locked = std::make_unique<ReadOnlyFolder>(folder);
        if (!locked->locked())
            QSKIP("No way to make a folder read-only here");
    }

    const std::unique_ptr<Settings> settings = open();
    // Only the "read-only" kind has a store that can be read, so only there does the stored false
    // arrive; the other three fall back to the factory true.
    QCOMPARE(settings->autoCopy(), kind == QLatin1String("read-only") ? false : true);
    settings->setStrokeWidth(12);
    QTRY_VERIFY_WITH_TIMEOUT(toastText().contains(storePath()), 1000);
    // The first toast is closed so that the text compared below can only come from the second
    // change.
    for (QWidget *toast : QApplication::topLevelWidgets())
        toast->close();
    settings->setStrokeWidth(13);
    // Gives a toast that waits in the event loop the chance to appear before the test concludes
    // that there is none.
    QCoreApplication::processEvents();
    QCOMPARE(toastText(), QString());
    QCOMPARE(settings->strokeWidth(), 13.0); // the program goes on with the change in memory

    locked.reset();
    QCOMPARE(contents(storePath()), before);
    // For a folder or a FIFO contents() is empty both times, so the kind of entry is compared as
    // well.
    QCOMPARE(QFileInfo(storePath()).isDir(), beforeInfo.isDir());
    QCOMPARE(QFileInfo(storePath()).isFile(), beforeInfo.isFile());
}

// Indenting a deeply nested value takes the store far past the 1 MiB that a store may weigh
// when read.
void SettingsTest::storeRewrittenLargerStaysReadable()
{
    // Written compactly the value takes 1600 bytes. At four spaces a level, its opening and
    // closing lines hold about 2.5 million spaces, against the 1,048,576 bytes of 1 MiB. The depth
    // also stays below the 1024 levels at which Qt's JSON parser gives up.
    const int depth = 800;
    const QByteArray nested = QByteArray(depth, '[') + QByteArray(depth, ']');
    // The marker is set beforehand, so the rewrite comes from the assignment below and not from
    // the one-time copy.
    put(storePath(), "{\"ajustesCopiadosDePennaframe\": true, \"nested\": " + nested + "}");
    open()->setAutoCopy(false);
    // Read as the next start would; within this process QSettings would answer from its cache.
    QVERIFY(QFileInfo(storePath()).size() <= 1 << 20);
    QCOMPARE(objectIn(contents(storePath())).value("autoCopy"), QJsonValue(false));
}

// Someone else breaks the store while the program runs; the next change must not leave a
// store that holds only that change.
void SettingsTest::storeDamagedWhileRunningIsRewrittenWhole()
{
    const std::unique_ptr<Settings> settings = open();
    settings->setAutoSave(true);
    settings->setAfterCapture(AfterCapture::thumbnail);
    settings->setSaveFolder(QStringLiteral("/srv/capturas"));
    settings->setHasLaunchedBefore(true);
    // Written behind the object's back: the four settings above now survive only in its memory.
    put(storePath(), QByteArray("{\"autoSave\": tru"));
    clearToasts();

    settings->setPaletteEdge(PaletteEdge::left);
    QCOMPARE(contents(storePath() + QStringLiteral(".broken")), QByteArray("{\"autoSave\": tru"));
    QCoreApplication::processEvents();
    // The damaged file could be moved aside and the store written anew, so nothing was lost and
    // the user is not told.
    QCOMPARE(toastText(), QString());

    const QJsonObject stored = objectIn(contents(storePath()));
    QCOMPARE(stored.value("autoSave"), QJsonValue(true));
    QCOMPARE(stored.value("afterCapture"), QJsonValue("thumbnail"));
    QCOMPARE(stored.value("saveFolder"), QJsonValue("/srv/capturas"));
    QCOMPARE(stored.value("paletteEdge"), QJsonValue("left"));
    QCOMPARE(stored.value("hasLaunchedBefore"), QJsonValue(true));
    // The marker has to be written again with the settings, or the next start would run the
    // one-time copy a second time.
    QCOMPARE(stored.value("ajustesCopiadosDePennaframe"), QJsonValue(true));
}

void SettingsTest::storeReplacedByFifoWhileRunningIsLeftAlone()
{
    const std::unique_ptr<Settings> settings = open();
    // The store already exists although nothing was assigned, because opening it wrote the marker.
    QVERIFY(QFile::remove(storePath()));
    const Fifo fifo(storePath());
    QVERIFY(fifo.made());
    clearToasts();

    settings->setStrokeWidth(12);
    QTRY_VERIFY_WITH_TIMEOUT(toastText().contains(storePath()), 1000);
    QVERIFY(!fifo.wasWaitedOn());
    // Present but not a regular file: the FIFO was not swapped for a new store.
    QVERIFY(QFileInfo(storePath()).exists() && !QFileInfo(storePath()).isFile());
    QCOMPARE(settings->strokeWidth(), 12.0);
}

void SettingsTest::everyAssignmentWritesAndNotifies()
{
    const std::unique_ptr<Settings> settings = open();
    QSignalSpy changed(settings.get(), &Settings::changed);
    QSignalSpy autoCopyChanged(settings.get(), &Settings::autoCopyChanged);
    // Opening writes no setting that is still at its factory value, so the key found at the end
    // must come from the assignment.
    QVERIFY(!objectIn(contents(storePath())).contains("autoCopy"));

    settings->setAutoCopy(true); // the value it already holds
    QCOMPARE(changed.count(), 1);
    QCOMPARE(autoCopyChanged.count(), 1);
    QCOMPARE(objectIn(contents(storePath())).value("autoCopy"), QJsonValue(true));
}

void SettingsTest::valuesSurviveInTheirTypes()
{
    {
        // The inner scope destroys this object before the store is read and a second object is
        // opened on it.
        const std::unique_ptr<Settings> settings = open();
        settings->setAutoSave(true);
        settings->setSaveFolder(QStringLiteral("/srv/capturas"));
        settings->setShortcutPreset(ShortcutPreset::controlOption);
        // The alpha of 10 is not kept: the store holds "#2BD67B", and the colour comes back
        // opaque.
        settings->setLastColor(QColor(0x2B, 0xD6, 0x7B, 10));
        settings->setStrokeWidth(6.5);
        // The underscore is there only because double is a C++ keyword; the raw value is plain
        // "double".
        settings->setArrowStyle(ArrowStyle::double_);
        settings->setPaletteEdge(PaletteEdge::left);
        settings->setLastGradient(7);
        settings->setHasLaunchedBefore(true);
    }
    const QJsonObject stored = objectIn(contents(storePath()));
    QCOMPARE(stored.value("autoSave"), QJsonValue(true));
    QCOMPARE(stored.value("lastColor"), QJsonValue("#2BD67B"));
    QCOMPARE(stored.value("arrowStyle"), QJsonValue("double"));
    QCOMPARE(stored.value("strokeWidth"), QJsonValue(6.5));

    const std::unique_ptr<Settings> settings = open();
    QCOMPARE(settings->autoSave(), true);
    QCOMPARE(settings->saveFolder(), QStringLiteral("/srv/capturas"));
    QCOMPARE(settings->shortcutPreset(), ShortcutPreset::controlOption);
    QCOMPARE(settings->lastColor(), QColor(0x2B, 0xD6, 0x7B));
    QCOMPARE(settings->strokeWidth(), 6.5);
    QCOMPARE(settings->arrowStyle(), ArrowStyle::double_);
    QCOMPARE(settings->paletteEdge(), PaletteEdge::left);
    QCOMPARE(settings->lastGradient(), 7);
    QVERIFY(settings->hasLaunchedBefore());
}

void SettingsTest::presetHookRunsOncePerAssignment()
{
    const std::unique_ptr<Settings> settings = open();
    settings->setShortcutPreset(ShortcutPreset::optionShift); // no hook yet: only the key
    QCOMPARE(objectIn(contents(storePath())).value("shortcutPreset"), QJsonValue("optionShift"));

    int registrations = 0;
    settings->setShortcutPresetHook([&] {
        QCOMPARE(settings->shortcutPreset(), ShortcutPreset::optionShift); // already stored
        ++registrations;
    });
    // The preset is the one already held, so this shows that the hook follows each assignment and
    // not each change. Importing differs: see importPresetOnlyWhenItChanges().
    settings->setShortcutPreset(ShortcutPreset::optionShift);
    QCOMPARE(registrations, 1);
    settings->setAutoCopy(false);
    QCOMPARE(registrations, 1);
}

void SettingsTest::siblingCopyRunsOnceAndNeverOverwrites()
{
    // Each key shows one rule: autoCopy is copied as the own store lacks it, playSound is not as
    // the own store has it, an unknown key stays out, and so does hasLaunchedBefore.
    put(siblingPath(), QJsonObject{{"autoCopy", false}, {"playSound", false}, {"unrelated", 1},
                                   {"hasLaunchedBefore", true}});
    put(storePath(), QJsonObject{{"playSound", true}});
    {
        const std::unique_ptr<Settings> settings = open();
        QCOMPARE(settings->autoCopy(), false);
        QCOMPARE(settings->playSound(), true);
        QVERIFY(!settings->hasLaunchedBefore());
    }
    QJsonObject stored = objectIn(contents(storePath()));
    QCOMPARE(stored.value("ajustesCopiadosDePennaframe"), QJsonValue(true));
    QVERIFY(!stored.contains("unrelated"));

    // A second start with a new value on offer. The marker set by the first start keeps it out, so
    // autoSave stays at its factory false.
    put(siblingPath(), QJsonObject{{"autoSave", true}});
    const std::unique_ptr<Settings> again = open();
    QCOMPARE(again->autoSave(), false);
}

void SettingsTest::siblingMissingStillSetsTheMarker()
{
    // The marker records that the copy had its turn, not that something was copied, so a sibling
    // store that turns up later is left out as well.
    open();
    QCOMPARE(objectIn(contents(storePath())).value("ajustesCopiadosDePennaframe"), QJsonValue(true));
}

void SettingsTest::exportsTheFactorySettingsInTheFileLayout()
{
    const std::unique_ptr<Settings> settings = open();
    // Neither "a" nor "a/b" exists yet, so writing has to make both.
    const QString path = dir_->filePath(QStringLiteral("a/b/Configuración de Vantrope.json"));
    QString error;
    QVERIFY2(settings->write(path, &error), qPrintable(error));
    QCOMPARE(contents(path), factoryFile());
}

void SettingsTest::importGivesBackWhatWasExported()
{
    const std::unique_ptr<Settings> settings = open();
    settings->setAutoCopy(false);
    settings->setPlaySound(true);
    settings->setAfterCapture(AfterCapture::copyOnly);
    // The quotes and the "ñ" have to survive escaping and decoding on the way out and back.
    settings->setSaveFolder(QStringLiteral("/srv/capturas/año \"2026\""));
    settings->setLastColor(QColor(0x12, 0x34, 0x56));
    settings->setStrokeWidth(2.25);
    settings->setHandwritten(false);
    settings->setToolbarHidden(true);
    settings->setLastGradient(-1);
    const QByteArray exported = *settings->snapshot().toJson();
    const QString path = dir_->filePath(QStringLiteral("export.json"));
    QVERIFY(settings->write(path));

    // Puts the settings back in between, so equal bytes at the end can only come from what read()
    // applied.
    settings->resetToFactory();
    QVERIFY(settings->read(path));
    QCOMPARE(*settings->snapshot().toJson(), exported);
}

void SettingsTest::importNormalises_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QJsonValue>("inFile");
    QTest::addColumn<QJsonValue>("applied");

    QTest::newRow("stroke width 0.5") << "strokeWidth" << QJsonValue(0.5) << QJsonValue(1);
    QTest::newRow("stroke width 20") << "strokeWidth" << QJsonValue(20) << QJsonValue(20);
    QTest::newRow("stroke width 20.5") << "strokeWidth" << QJsonValue(20.5) << QJsonValue(20);
    QTest::newRow("gradient -5") << "gradient" << QJsonValue(-5) << QJsonValue(-1);
    QTest::newRow("gradient 12") << "gradient" << QJsonValue(12) << QJsonValue(9);
    QTest::newRow("gradient 3.0") << "gradient" << QJsonValue(3.0) << QJsonValue(3);
    // The two ends of qint64 lie outside the int range, so narrowing before limiting could wrap to
    // some other gradient.
    QTest::newRow("largest gradient") << "gradient" << QJsonValue(std::numeric_limits<qint64>::max()) << QJsonValue(9);
    QTest::newRow("smallest gradient") << "gradient" << QJsonValue(std::numeric_limits<qint64>::min()) << QJsonValue(-1);
    QTest::newRow("unknown after capture") << "afterCapture" << QJsonValue("nada") << QJsonValue("editor");
    QTest::newRow("unknown arrow style") << "arrowStyle" << QJsonValue("Sketch") << QJsonValue("sketch");
    QTest::newRow("unknown edge") << "paletteEdge" << QJsonValue("middle") << QJsonValue("bottom");
    QTest::newRow("bad colour") << "color" << QJsonValue("#12345") << QJsonValue("#FF0000");
    // A tilde is expanded on import, while the same text in the store is refused and gives the
    // default folder.
    QTest::newRow("tilde folder") << "saveFolder" << QJsonValue("~/capturas") << QJsonValue(home + "/capturas");
    QTest::newRow("tilde alone") << "saveFolder" << QJsonValue("~") << QJsonValue(home);
    // This folder belongs to another user, so it must not be built from the fake home.
    QTest::newRow("other user's tilde") << "saveFolder" << QJsonValue("~root/capturas") << QJsonValue("/root/capturas");
    // A folder that cannot be used leaves the current one in place, whereas other bad members fall
    // back to the factory value.
    QTest::newRow("empty folder keeps the current") << "saveFolder" << QJsonValue("") << QJsonValue("/srv/actual");
    QTest::newRow("relative folder keeps the current") << "saveFolder" << QJsonValue("capturas")
                                                       << QJsonValue("/srv/actual");
    // The length is given because the text would otherwise end at the NUL: six bytes come before
    // it, then the NUL and the "b", eight in all.
    QTest::newRow("folder with a NUL keeps the current") << "saveFolder" << QJsonValue(QString::fromUtf8("/srv/a\0b", 8))
                                                         << QJsonValue("/srv/actual");
    QTest::newRow("folder with a line break keeps the current") << "saveFolder" << QJsonValue("/srv/a\nb")
                                                                << QJsonValue("/srv/actual");
}

void SettingsTest::importNormalises()
{
    QFETCH(QString, member);
    QFETCH(QJsonValue, inFile);
    QFETCH(QJsonValue, applied);

    const std::unique_ptr<Settings> settings = open();
    // Differs from the factory folder, so the rows that keep the current folder can be told from a
    // fallback to the default.
    settings->setSaveFolder(QStringLiteral("/srv/actual"));
    // Starts from a complete file, as a missing member would have the whole import refused.
    QJsonObject file = objectIn(*Settings::Snapshot::factory().toJson());
    file.insert(member, inFile);
    const QString path = dir_->filePath(QStringLiteral("import.json"));
    put(path, file);
    // Created after the folder is set, so that change is not counted. Of the file's 17 members,
    // "app" and "version" are not settings, which leaves 15, or 14 without the preset.
    QSignalSpy changed(settings.get(), &Settings::changed);

    QString error;
    QVERIFY2(settings->read(path, &error), qPrintable(error));
    QCOMPARE(::member(*settings, member), applied);
    QCOMPARE(changed.count(), 14); // every setting but the unchanged preset
    // A second object on the same store shows that the corrected value was stored and not only
    // held in memory.
    const std::unique_ptr<Settings> reopened = open();
    QCOMPARE(::member(*reopened, member), applied);
}

void SettingsTest::importPresetOnlyWhenItChanges()
{
    const std::unique_ptr<Settings> settings = open();
    int registrations = 0;
    settings->setShortcutPresetHook([&] { ++registrations; });
    Settings::Snapshot snapshot = Settings::Snapshot::factory();

    // An unknown preset falls back to controlShift, which is also the current and the factory one.
    // None of the three calls up to the check is therefore a change.
    snapshot.shortcutPreset = QStringLiteral("hyper");
    settings->apply(snapshot);
    snapshot.shortcutPreset = QStringLiteral("controlShift");
    settings->apply(snapshot);
    settings->resetToFactory();
    QCOMPARE(registrations, 0);
    // An unchanged preset is not even written, unlike a direct assignment of the value already
    // held.
    QVERIFY(!objectIn(contents(storePath())).contains("shortcutPreset"));

    snapshot.shortcutPreset = QStringLiteral("commandShift");
    settings->apply(snapshot);
    QCOMPARE(registrations, 1);
    QCOMPARE(settings->shortcutPreset(), ShortcutPreset::commandShift);
}

void SettingsTest::badFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QString notOurs = QStringLiteral("El archivo no es una configuración de Vantrope.");
    QJsonObject good = objectIn(*Settings::Snapshot::factory().toJson());
    // The opposite of the factory value, so a bad file that was applied in part would show in the
    // snapshot.
    good.insert("autoCopy", false);
    // Works on a copy of `good`, so a change made for one row does not reach the next.
    const auto with = [&](const QString &key, const QJsonValue &value) {
        QJsonObject object = good;
        object.insert(key, value);
        return QJsonDocument(object).toJson();
    };
    QJsonObject withoutGradient = good;
    withoutGradient.remove("gradient");

    // An empty message means that some error must come back, with its wording left open.
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("not JSON") << QByteArray("autoCopy = false") << QString();
    QTest::newRow("cut short") << QJsonDocument(good).toJson().left(200) << QString();
    // Decoding comes first: only a file that decodes is told apart by its "app".
    const QString noApp = QStringLiteral("Al archivo le falta «app» o no tiene el tipo esperado.");
    QJsonObject withoutApp = good;
    withoutApp.remove("app");
    QTest::newRow("array") << QByteArray("[1, 2]") << QStringLiteral("El archivo no contiene un objeto JSON.");
    QTest::newRow("another program's") << QByteArray("{\"name\": \"paquete\", \"autoCopy\": false}")
                                       << noApp;
    QTest::newRow("no app") << QJsonDocument(withoutApp).toJson() << noApp;
    QTest::newRow("app in other case") << with("app", "vantrope") << notOurs;
    QTest::newRow("app not text") << with("app", 5) << noApp;
    QTest::newRow("no gradient") << QJsonDocument(withoutGradient).toJson() << QString();
    QTest::newRow("null") << with("playSound", QJsonValue::Null) << QString();
    // Import is stricter than loading the store: one value of the wrong type refuses the whole
    // file and does not fall back for that member alone.
    QTest::newRow("number for a Boolean") << with("handwritten", 1) << QString();
    QTest::newRow("text for a number") << with("strokeWidth", "4") << QString();
    QTest::newRow("fractional gradient") << with("gradient", 2.5) << QString();
    // Other whole versions are accepted, so it is the size of the number that makes this file
    // fail.
    QTest::newRow("huge number") << with("version", 1e300) << QString();
    // The padding alone is 1,048,576 bytes, so with the rest the file exceeds the limit. An
    // unknown member by itself would be accepted.
    QTest::newRow("over 1 MiB") << with("padding", QString(1 << 20, QLatin1Char(' '))) << QString();
    QTest::newRow("file for a folder") << with("saveFolder", "/etc/passwd")
                                       << QStringLiteral("«/etc/passwd» no es una carpeta.");
    QTest::newRow("device for a folder") << with("saveFolder", "/dev/null")
                                         << QStringLiteral("«/dev/null» no es una carpeta.");
}

void SettingsTest::badFilesChangeNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    const std::unique_ptr<Settings> settings = open();
    // Gives the store and the settings something other than factory values to lose.
    settings->setStrokeWidth(9);
    const QByteArray storeBefore = contents(storePath());
    const QByteArray settingsBefore = *settings->snapshot().toJson();
    const QString path = dir_->filePath(QStringLiteral("bad.json"));
    put(path, bytes);
    QSignalSpy changed(settings.get(), &Settings::changed);

    QString error;
    QVERIFY(!settings->read(path, &error));
    QVERIFY(!error.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(error, message);
    // The whole file has to be checked before the first assignment; checking member by member
    // would already have sent signals for the good ones.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(*settings->snapshot().toJson(), settingsBefore);
    QCOMPARE(contents(storePath()), storeBefore);
}

void SettingsTest::extraMembersAndOtherVersionsAreAccepted()
{
    QJsonObject file = objectIn(*Settings::Snapshot::factory().toJson());
    file.insert("version", 7);
    file.insert("futureSetting", "sí");
    // Not the factory value, so the last check shows that the file was applied and not merely
    // accepted.
    file.insert("autoSave", true);
    const QString path = dir_->filePath(QStringLiteral("future.json"));
    put(path, file);

    const std::unique_ptr<Settings> settings = open();
    QVERIFY(settings->read(path));
    QCOMPARE(settings->autoSave(), true);
}

void SettingsTest::savedCopyRoundTrip()
{
    const std::unique_ptr<Settings> settings = open();
    QVERIFY(!settings->hasSavedCopy());
    QString error;
    // init() removed any copy, so restoring has to fail with an error before the first saveCopy().
    QVERIFY(!settings->restoreSavedCopy(&error));
    QVERIFY(!error.isEmpty());

    // Not the factory edge, so the reset below visibly loses it and only the copy can bring it
    // back.
    settings->setPaletteEdge(PaletteEdge::right);
    QVERIFY(settings->saveCopy());
    QVERIFY(settings->hasSavedCopy());
    QVERIFY(Settings::savedCopyPath().endsWith(QStringLiteral("/Vantrope/Configuración guardada.json")));

    settings->resetToFactory();
    QCOMPARE(settings->paletteEdge(), PaletteEdge::bottom);
    QVERIFY(settings->hasSavedCopy()); // a reset leaves the copy alone
    QVERIFY(settings->restoreSavedCopy());
    QCOMPARE(settings->paletteEdge(), PaletteEdge::right);
}

void SettingsTest::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("import") << "import";
    QTest::newRow("saved copy") << "saved copy";
    QTest::newRow("sibling store") << "sibling store";
}

// A FIFO in any of these places would block the program for good on its first read; the
// sibling's store is read at every start until the one-time copy has run.
void SettingsTest::onlyRegularFilesAreRead()
{
    QFETCH(QString, source);
    const QString path = source == QLatin1String("import")       ? dir_->filePath(QStringLiteral("import.json"))
                         : source == QLatin1String("saved copy") ? Settings::savedCopyPath()
                                                                 : siblingPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Must be in place before open(), since the sibling's store is read while the object is built.
    const Fifo fifo(path);
    QVERIFY(fifo.made());

    const std::unique_ptr<Settings> settings = open();
    // The sibling's store has no call that could return an error: a FIFO there is passed over, and
    // only the factory values show it.
    if (source != QLatin1String("sibling store")) {
        QString error;
        QVERIFY(source == QLatin1String("import") ? !settings->read(path, &error)
                                                  : !settings->restoreSavedCopy(&error));
        QCOMPARE(error, QStringLiteral("No se pudo abrir «%1»: no es un archivo normal.").arg(path));
    }
    QVERIFY(!fifo.wasWaitedOn());
    QCOMPARE(*settings->snapshot().toJson(), factoryFile());
}

void SettingsTest::failedWriteLeavesTheOldFile()
{
    const std::unique_ptr<Settings> settings = open();
    const QString path = dir_->filePath(QStringLiteral("export.json"));
    QVERIFY(settings->write(path));
    const QByteArray before = contents(path);

    // JSON has no form for NaN, so this makes the write fail with the path itself in order. The
    // old file must come through whole.
    settings->setStrokeWidth(std::numeric_limits<double>::quiet_NaN());
    QString error;
    QVERIFY(!settings->write(path, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(contents(path), before);

    // A folder that cannot be made: its parent is a file.
    put(dir_->filePath(QStringLiteral("file")), QByteArray("x"));
    // A valid width again, so that the next failure comes from the folder and not from the NaN.
    settings->setStrokeWidth(4);
    QVERIFY(!settings->write(dir_->filePath(QStringLiteral("file/sub/export.json")), &error));
    QVERIFY(error.contains(QStringLiteral("carpeta")));
}

void SettingsTest::resetRestoresTheFactorySettings()
{
    const std::unique_ptr<Settings> settings = open();
    settings->setAutoCopy(false);
    settings->setSaveFolder(QStringLiteral("/srv/capturas"));
    settings->setStrokeWidth(12);
    settings->setBeautifyByDefault(true);
    settings->setLastGradient(5);
    settings->resetToFactory();
    QCOMPARE(*settings->snapshot().toJson(), factoryFile());
    // Shows that the reset reached the store too: values left there, such as "/srv/capturas",
    // would come back in this second object.
    const std::unique_ptr<Settings> reopened = open();
    QCOMPARE(*reopened->snapshot().toJson(), factoryFile());
}

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
