#include "services/Settings.h"

#include "document/Color.h"
#include "services/HUD.h"
#include "services/JsonSettingsFormat.h"
#include "services/SettingsRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <array>

namespace {

const QString autoCopyKey = QStringLiteral("autoCopy");
const QString autoSaveKey = QStringLiteral("autoSave");
const QString playSoundKey = QStringLiteral("playSound");
const QString saveFolderKey = QStringLiteral("saveFolder");
const QString shortcutPresetKey = QStringLiteral("shortcutPreset");
const QString afterCaptureKey = QStringLiteral("afterCapture");
const QString lastColorKey = QStringLiteral("lastColor");
const QString strokeWidthKey = QStringLiteral("strokeWidth");
const QString arrowStyleKey = QStringLiteral("arrowStyle");
const QString handwrittenKey = QStringLiteral("handwritten");
const QString calloutTextKey = QStringLiteral("calloutText");
const QString paletteEdgeKey = QStringLiteral("paletteEdge");
const QString toolbarHiddenKey = QStringLiteral("toolbarHidden");
const QString beautifyByDefaultKey = QStringLiteral("beautifyByDefault");
const QString lastGradientKey = QStringLiteral("lastGradient");
const QString hasLaunchedBeforeKey = QStringLiteral("hasLaunchedBefore");
const QString copiedMarkerKey = QStringLiteral("ajustesCopiadosDePennaframe");

// The keys the sibling application may give us: our settings, nothing of its own.
const std::array settingKeys{autoCopyKey,     autoSaveKey,         playSoundKey,    saveFolderKey,
                             shortcutPresetKey, afterCaptureKey,   lastColorKey,    strokeWidthKey,
                             arrowStyleKey,   handwrittenKey,      calloutTextKey,  paletteEdgeKey,
                             toolbarHiddenKey, beautifyByDefaultKey, lastGradientKey};

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A stored Boolean, else the fallback.
bool typedBool(const QVariant &value, bool fallback)
{
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

// A stored string, else an empty one.
QString typedString(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// A Boolean read leniently: true, a non-zero number or "true"/"yes"; anything else is false.
bool lenientBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0;
    const QString text = typedString(value).trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("yes") || text.toDouble() != 0;
}

// A number, or text holding one; 0 for anything else.
double lenientNumber(const QVariant &value)
{
    if (isNumber(value))
        return value.toDouble();
    return typedString(value).trimmed().toDouble();
}

// The store, unless using it would do harm. One that could not be read is kept beside the
// new one rather than overwritten, and left in place when it cannot be moved; anything but a
// regular file is left alone (reading a FIFO would block for ever). Without a store the
// settings start from their initial values and nothing is written.
bool keepAside(const QString &path)
{
    const QString keep = path + QStringLiteral(".broken");
    QFile::remove(keep);
    return QFile::rename(path, keep);
}

std::unique_ptr<QSettings> openStore(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return nullptr;
    auto store = std::make_unique<QSettings>(path, jsonSettingsFormat());
    if (store->status() != QSettings::FormatError)
        return store;
    store.reset();
    if (!keepAside(path))
        return nullptr;
    return std::make_unique<QSettings>(path, jsonSettingsFormat());
}

QString configFile(const QString &application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + application
           + QLatin1Char('/') + application + QStringLiteral(".json");
}

} // namespace

Settings &Settings::shared()
{
    static Settings *instance =
        new Settings(configFile(QStringLiteral("Vantrope")), configFile(QStringLiteral("Pennaframe")));
    return *instance;
}

Settings::Settings(const QString &storePath, const QString &siblingStorePath, QObject *parent)
    : QObject(parent)
    , storePath_(storePath)
    , store_(openStore(storePath))
{
    copySiblingStore(siblingStorePath);
    load();
}

Settings::~Settings() = default;

QString Settings::defaultFolder()
{
    static const QString folder = [] {
        QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (pictures.isEmpty())
            pictures = QDir::homePath() + QStringLiteral("/Pictures");
        return pictures + QStringLiteral("/Vantrope");
    }();
    return folder;
}

QString Settings::savedCopyPath()
{
    static const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                + QStringLiteral("/Vantrope/Configuración guardada.json");
    return path;
}

// Once per store: the sibling's values for our settings that we have no value for. Anything
// but a regular file in the sibling's place is no store of its own: a FIFO would block the
// read for good.
void Settings::copySiblingStore(const QString &siblingStorePath)
{
    if (lenientBool(stored(copiedMarkerKey)))
        return;
    if (store_ && QFileInfo(siblingStorePath).isFile()) {
        const QSettings sibling(siblingStorePath, jsonSettingsFormat());
        for (const QString &key : settingKeys) {
            if (sibling.contains(key) && !store_->contains(key))
                store_->setValue(key, sibling.value(key));
        }
    }
    store(copiedMarkerKey, true);
}

// Reads every setting by its rule; writes nothing and tells no one.
void Settings::load()
{
    const Snapshot &factory = Snapshot::factory();
    const auto value = [this](const QString &key) { return stored(key); };

    autoCopy_ = typedBool(value(autoCopyKey), factory.autoCopy);
    autoSave_ = typedBool(value(autoSaveKey), factory.autoSave);
    playSound_ = typedBool(value(playSoundKey), factory.playSound);
    saveFolder_ = SettingsRules::folder(typedString(value(saveFolderKey))).value_or(defaultFolder());
    shortcutPreset_ = SettingsRules::named(typedString(value(shortcutPresetKey)), ShortcutPreset::controlShift);
    afterCapture_ = SettingsRules::named(typedString(value(afterCaptureKey)), AfterCapture::editor);
    lastColor_ = SettingsRules::color(typedString(value(lastColorKey)));
    const QVariant width = value(strokeWidthKey);
    strokeWidth_ = isNumber(width) ? SettingsRules::strokeWidth(width.toDouble()) : factory.strokeWidth;
    arrowStyle_ = SettingsRules::named(typedString(value(arrowStyleKey)), ArrowStyle::sketch);
    handwritten_ = typedBool(value(handwrittenKey), factory.handwritten);
    calloutText_ = typedBool(value(calloutTextKey), factory.calloutText);
    paletteEdge_ = SettingsRules::named(typedString(value(paletteEdgeKey)), PaletteEdge::bottom);
    toolbarHidden_ = lenientBool(value(toolbarHiddenKey));
    beautifyByDefault_ = lenientBool(value(beautifyByDefaultKey));
    lastGradient_ = SettingsRules::gradient(lenientNumber(value(lastGradientKey)));
}

QVariant Settings::stored(const QString &key) const
{
    return store_ ? store_->value(key) : QVariant();
}

void Settings::store(const QString &key, const QVariant &value)
{
    // Before the change: a store dropped with a change pending would still try to write it.
    if (store_)
        setDamagedStoreAside();
    if (store_) {
        store_->setValue(key, value);
        store_->sync();
    }
    if (!store_ || store_->status() != QSettings::NoError)
        reportStoreFailure();
}

// The store went bad on disk while we ran. QSettings would read it as empty and write back
// only the latest change, but the values it holds are still the truth: as at start, the damaged
// file is kept beside the store, and every value is written again. Anything but a file, or a
// file that cannot be moved, is left alone, and the settings go on in memory.
void Settings::setDamagedStoreAside()
{
    if (!isUnreadableSettingsFile(storePath_))
        return;
    if (!QFileInfo(storePath_).isFile() || !keepAside(storePath_)) {
        store_.reset();
        return;
    }
    for (const QString &key : store_->allKeys())
        store_->setValue(key, store_->value(key));
}

// Once per run: every later change is lost the same way, and a toast for each would only nag.
// Shown from the event loop, since the first write can come before the program has a screen.
void Settings::reportStoreFailure()
{
    if (storeFailureReported_)
        return;
    storeFailureReported_ = true;
    QMetaObject::invokeMethod(this, [path = storePath_] {
        HUD::show(QStringLiteral("No se pueden guardar los ajustes en «%1».").arg(path), QStringLiteral("xmark.octagon"));
    }, Qt::QueuedConnection);
}

template <typename T, typename Signal>
void Settings::assign(T &field, const T &value, const QString &key, const QVariant &stored, Signal signal)
{
    field = value;
    store(key, stored);
    emit(this->*signal)(field);
    emit changed();
}

void Settings::setAutoCopy(bool value)
{
    assign(autoCopy_, value, autoCopyKey, value, &Settings::autoCopyChanged);
}

void Settings::setAutoSave(bool value)
{
    assign(autoSave_, value, autoSaveKey, value, &Settings::autoSaveChanged);
}

void Settings::setPlaySound(bool value)
{
    assign(playSound_, value, playSoundKey, value, &Settings::playSoundChanged);
}

void Settings::setSaveFolder(const QString &value)
{
    assign(saveFolder_, value, saveFolderKey, value, &Settings::saveFolderChanged);
}

void Settings::setShortcutPreset(ShortcutPreset value)
{
    assign(shortcutPreset_, value, shortcutPresetKey, rawValue(value), &Settings::shortcutPresetChanged);
    if (shortcutPresetHook_)
        shortcutPresetHook_();
}

void Settings::setAfterCapture(AfterCapture value)
{
    assign(afterCapture_, value, afterCaptureKey, rawValue(value), &Settings::afterCaptureChanged);
}

void Settings::setLastColor(const QColor &value)
{
    assign(lastColor_, value, lastColorKey, hexString(value), &Settings::lastColorChanged);
}

void Settings::setStrokeWidth(double value)
{
    assign(strokeWidth_, value, strokeWidthKey, value, &Settings::strokeWidthChanged);
}

void Settings::setArrowStyle(ArrowStyle value)
{
    assign(arrowStyle_, value, arrowStyleKey, rawValue(value), &Settings::arrowStyleChanged);
}

void Settings::setHandwritten(bool value)
{
    assign(handwritten_, value, handwrittenKey, value, &Settings::handwrittenChanged);
}

void Settings::setCalloutText(bool value)
{
    assign(calloutText_, value, calloutTextKey, value, &Settings::calloutTextChanged);
}

void Settings::setPaletteEdge(PaletteEdge value)
{
    assign(paletteEdge_, value, paletteEdgeKey, rawValue(value), &Settings::paletteEdgeChanged);
}

void Settings::setToolbarHidden(bool value)
{
    assign(toolbarHidden_, value, toolbarHiddenKey, value, &Settings::toolbarHiddenChanged);
}

void Settings::setBeautifyByDefault(bool value)
{
    assign(beautifyByDefault_, value, beautifyByDefaultKey, value, &Settings::beautifyByDefaultChanged);
}

void Settings::setLastGradient(qint64 value)
{
    assign(lastGradient_, value, lastGradientKey, value, &Settings::lastGradientChanged);
}

bool Settings::hasLaunchedBefore() const
{
    return lenientBool(stored(hasLaunchedBeforeKey));
}

void Settings::setHasLaunchedBefore(bool value)
{
    store(hasLaunchedBeforeKey, value);
}

void Settings::setShortcutPresetHook(std::function<void()> hook)
{
    shortcutPresetHook_ = std::move(hook);
}
