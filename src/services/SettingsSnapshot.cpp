/*
 * Moves all settings at once between the live Settings object, a Snapshot of plain values and a
 * JSON file. Writing goes from snapshot through toJson to an atomic replacement of the file;
 * reading goes from a size-limited read through fromJson to apply. fromJson checks only structure
 * and types, while apply brings each value into range through SettingsRules and the setters.
 * Failures are reported through an optional error string, and a file that is refused leaves the
 * current settings as they were.
 */
#include "services/Settings.h"

#include "document/Color.h"
#include "document/Palette.h"
#include "platform/file/AtomicFile.h"
#include "platform/file/FileError.h"
#include "services/SettingsRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <cmath>
#include <variant>

namespace {

constexpr qint64 largestFile = 1 << 20;
const QString notOurs = QStringLiteral("El archivo no es una configuración de Vantrope.");

using Member = std::variant<bool, qint64, double, QString>;

// The members of the settings file, by name; QMap keeps them in ascending key order.
QMap<QString, Member> members(const Settings::Snapshot &s)
{
    // These names must match the keys fromJson asks for. It requires each key it reads, so a
    // member added there but not here would make newly written files unreadable.
    return {
        {QStringLiteral("afterCapture"), s.afterCapture},   {QStringLiteral("app"), s.app},
        {QStringLiteral("arrowStyle"), s.arrowStyle},       {QStringLiteral("autoCopy"), s.autoCopy},
        {QStringLiteral("autoSave"), s.autoSave},           {QStringLiteral("beautifyByDefault"), s.beautifyByDefault},
        {QStringLiteral("calloutText"), s.calloutText},     {QStringLiteral("color"), s.color},
        {QStringLiteral("gradient"), s.gradient},           {QStringLiteral("handwritten"), s.handwritten},
        {QStringLiteral("paletteEdge"), s.paletteEdge},     {QStringLiteral("playSound"), s.playSound},
        {QStringLiteral("saveFolder"), s.saveFolder},       {QStringLiteral("shortcutPreset"), s.shortcutPreset},
        {QStringLiteral("strokeWidth"), s.strokeWidth},     {QStringLiteral("toolbarHidden"), s.toolbarHidden},
        {QStringLiteral("version"), s.version},
    };
}

// A JSON string as the settings file writes it: slashes escaped, other text as UTF-8.
QByteArray jsonString(const QString &text)
{
    QByteArray out = "\"";
    // The loop runs over UTF-8 bytes. Those of a multi-byte character are all 0x80 or above, so
    // they match no case and are copied through intact.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20)
                out += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

// The visitor for std::visit, with one overload for each alternative of Member. A new alternative
// needs its own overload here.
struct MemberText {
    QByteArray operator()(bool value) const { return value ? "true" : "false"; }
    QByteArray operator()(qint64 value) const { return QByteArray::number(value); }
    // Shortest form that reads back the same; a whole number has no fraction.
    QByteArray operator()(double value) const { return QByteArray::number(value, 'g', QLocale::FloatingPointShortest); }
    QByteArray operator()(const QString &value) const { return jsonString(value); }
};

// Takes members by their JSON type, noting the first that is missing or of another type.
class Reader
{
public:
    // Only a reference is kept, so the object has to outlive the reader.
    explicit Reader(const QJsonObject &object) : object_(object) {}

    // Empty as long as every member taken so far was present and of the right type.
    QString wrong() const { return wrong_; }

    bool boolean(const QString &key) { return take(key, &QJsonValue::isBool).toBool(); }
    QString string(const QString &key) { return take(key, &QJsonValue::isString).toString(); }
    double number(const QString &key) { return take(key, &QJsonValue::isDouble).toDouble(); }
    // A whole number that a 64-bit integer holds. Integers are taken as they are: through a
    // double the largest ones would no longer fit.
    qint64 integer(const QString &key)
    {
        // A missing or mistyped member also gets this far, and may turn into 0 and look whole
        // below. That does no harm, since take has already recorded the key.
        const QVariant number = take(key, &QJsonValue::isDouble).toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return number.toLongLong();
        const double value = number.toDouble();
        // The upper bound is exclusive because 2^63 is one more than the largest qint64, while
        // -2^63 itself fits. So 3.0 is accepted, and 3.5 or 1e19 is noted as wrong.
        const bool whole = std::trunc(value) == value && value >= -0x1p63 && value < 0x1p63;
        check(key, whole);
        return whole ? qint64(value) : 0;
    }

private:
    QJsonValue take(const QString &key, bool (QJsonValue::*fits)() const)
    {
        // An absent key gives an undefined value, which fails every type test, so missing and
        // mistyped members take the same route. The caller's conversion then yields false, zero or
        // an empty string.
        const QJsonValue value = object_.value(key);
        check(key, (value.*fits)());
        return value;
    }
    void check(const QString &key, bool fits)
    {
        // Later misfits do not replace the first, so the message names the first one in the order
        // fromJson reads, not in file order.
        if (!fits && wrong_.isEmpty())
            wrong_ = key;
    }

    const QJsonObject &object_;
    QString wrong_;
};

// Always returns false, so that functions returning bool can report and leave in one statement. A
// null `error` means the caller does not want the text.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

const Settings::Snapshot &Settings::Snapshot::factory()
{
    // Built on the first call and shared from then on, so the default folder is looked up just
    // once. Fields not assigned below keep the initial values of Snapshot itself.
    static const Snapshot snapshot = [] {
        Snapshot s;
        s.afterCapture = rawValue(AfterCapture::editor);
        s.shortcutPreset = rawValue(ShortcutPreset::controlShift);
        s.saveFolder = Settings::defaultFolder();
        s.color = Palette::annotation().first().id;
        s.arrowStyle = rawValue(ArrowStyle::sketch);
        s.paletteEdge = rawValue(PaletteEdge::bottom);
        return s;
    }();
    return snapshot;
}

std::optional<QByteArray> Settings::Snapshot::toJson(QString *error) const
{
    // JSON has no notation for NaN or infinity. Written out as text they would make a file that
    // fromJson could not parse.
    if (!std::isfinite(strokeWidth)) {
        fail(error, QStringLiteral("El grosor del trazo no es un número finito."));
        return std::nullopt;
    }
    QByteArrayList lines;
    const QMap<QString, Member> all = members(*this);
    // Each line has the form "autoCopy" : true, indented by two spaces. The map's fixed order
    // means equal settings give identical bytes.
    for (auto it = all.begin(); it != all.end(); ++it)
        lines.append("  " + jsonString(it.key()) + " : " + std::visit(MemberText{}, it.value()));
    return "{\n" + lines.join(",\n") + "\n}";
}

std::optional<Settings::Snapshot> Settings::Snapshot::fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        fail(error, QStringLiteral("El archivo no contiene JSON válido (error en la posición %1).").arg(parse.offset));
        return std::nullopt;
    }
    if (!document.isObject()) {
        fail(error, QStringLiteral("El archivo no contiene un objeto JSON."));
        return std::nullopt;
    }

    const QJsonObject object = document.object();
    // Reading carries on past a bad member, and wrong() is checked once after the last. Until then
    // s may hold placeholder values, which are discarded on failure. Keys not asked for are
    // ignored.
    Reader read(object);
    Snapshot s;
    s.app = read.string(QStringLiteral("app"));
    s.version = read.integer(QStringLiteral("version"));
    s.autoCopy = read.boolean(QStringLiteral("autoCopy"));
    s.autoSave = read.boolean(QStringLiteral("autoSave"));
    s.playSound = read.boolean(QStringLiteral("playSound"));
    s.afterCapture = read.string(QStringLiteral("afterCapture"));
    s.shortcutPreset = read.string(QStringLiteral("shortcutPreset"));
    s.saveFolder = read.string(QStringLiteral("saveFolder"));
    s.color = read.string(QStringLiteral("color"));
    s.strokeWidth = read.number(QStringLiteral("strokeWidth"));
    s.arrowStyle = read.string(QStringLiteral("arrowStyle"));
    s.handwritten = read.boolean(QStringLiteral("handwritten"));
    s.calloutText = read.boolean(QStringLiteral("calloutText"));
    s.paletteEdge = read.string(QStringLiteral("paletteEdge"));
    s.toolbarHidden = read.boolean(QStringLiteral("toolbarHidden"));
    s.beautifyByDefault = read.boolean(QStringLiteral("beautifyByDefault"));
    s.gradient = read.integer(QStringLiteral("gradient"));
    if (!read.wrong().isEmpty()) {
        fail(error, QStringLiteral("Al archivo le falta «%1» o no tiene el tipo esperado.").arg(read.wrong()));
        return std::nullopt;
    }
    // Comes after the member check, so an unrelated JSON object is usually refused for its first
    // missing key, and this message is left for files with the full set.
    if (s.app != QLatin1String("Vantrope")) {
        fail(error, notOurs);
        return std::nullopt;
    }
    return s;
}

Settings::Snapshot Settings::snapshot() const
{
    // app and version are not assigned here, so they keep their initial values from Snapshot.
    Snapshot s;
    s.autoCopy = autoCopy_;
    s.autoSave = autoSave_;
    s.playSound = playSound_;
    s.afterCapture = rawValue(afterCapture_);
    s.shortcutPreset = rawValue(shortcutPreset_);
    s.saveFolder = saveFolder_;
    // Stored as hex text, the form that SettingsRules::color parses when apply reads it back.
    s.color = hexString(lastColor_);
    s.strokeWidth = strokeWidth_;
    s.arrowStyle = rawValue(arrowStyle_);
    s.handwritten = handwritten_;
    s.calloutText = calloutText_;
    s.paletteEdge = rawValue(paletteEdge_);
    s.toolbarHidden = toolbarHidden_;
    s.beautifyByDefault = beautifyByDefault_;
    s.gradient = lastGradient_;
    return s;
}

void Settings::apply(const Snapshot &s)
{
    setAutoCopy(s.autoCopy);
    setAutoSave(s.autoSave);
    setPlaySound(s.playSound);
    // A name that matches no case falls back to the factory choice, not to the current setting.
    // The arrow style and palette edge below do the same.
    setAfterCapture(SettingsRules::named(s.afterCapture, AfterCapture::editor));
    // Registering the hot keys again is only worth it for another preset.
    if (const auto preset = fromRawValue<ShortcutPreset>(s.shortcutPreset); preset && *preset != shortcutPreset_)
        setShortcutPreset(*preset);
    // The tilde goes first, since folder would refuse "~/x" as not absolute. A refused path keeps
    // the current folder.
    setSaveFolder(SettingsRules::folder(SettingsRules::expandTilde(s.saveFolder)).value_or(saveFolder_));
    setLastColor(SettingsRules::color(s.color));
    setStrokeWidth(SettingsRules::strokeWidth(s.strokeWidth));
    setArrowStyle(SettingsRules::named(s.arrowStyle, ArrowStyle::sketch));
    setHandwritten(s.handwritten);
    setCalloutText(s.calloutText);
    setPaletteEdge(SettingsRules::named(s.paletteEdge, PaletteEdge::bottom));
    setToolbarHidden(s.toolbarHidden);
    setBeautifyByDefault(s.beautifyByDefault);
    // A huge integer may lose precision as a double, but it is clamped to the last gradient
    // anyway.
    setLastGradient(SettingsRules::gradient(double(s.gradient)));
}

bool Settings::write(const QString &path, QString *error) const
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return fail(error, QStringLiteral("No se pudo crear la carpeta «%1».").arg(folder));
    // toJson has already filled in the error, so nothing is added here.
    const std::optional<QByteArray> json = snapshot().toJson(error);
    if (!json)
        return false;
    // The old file stays whole until every byte of the new one is on disk.
    QString reason;
    if (!AtomicFile::replace(path, *json, &reason))
        return fail(error, QStringLiteral("No se pudo escribir «%1»: %2").arg(path, reason));
    return true;
}

bool Settings::read(const QString &path, QString *error)
{
    // Opening a FIFO or a device would wait for ever, or read without end.
    const QFileInfo info(path);
    // A path where nothing exists passes this test and fails in open below, which supplies the
    // reason.
    if (info.exists() && !info.isFile())
        return fail(error, QStringLiteral("No se pudo abrir «%1»: no es un archivo normal.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("No se pudo abrir «%1»: %2").arg(path, FileError::reason(file)));
    // Asking for one byte beyond the limit reveals an oversized file without loading all of it:
    // 1048576 bytes pass, 1048577 do not.
    const QByteArray bytes = file.read(largestFile + 1);
    if (bytes.size() > largestFile)
        return fail(error, QStringLiteral("El archivo es demasiado grande para ser una configuración de Vantrope."));
    const std::optional<Snapshot> snapshot = Snapshot::fromJson(bytes, error);
    if (!snapshot)
        return false;
    const QString folder = SettingsRules::expandTilde(snapshot->saveFolder);
    // Must come before apply, which would quietly keep the old folder and take over everything
    // else. A folder that does not exist yet is accepted.
    if (SettingsRules::isTakenByNonFolder(folder))
        return fail(error, QStringLiteral("«%1» no es una carpeta.").arg(folder));
    apply(*snapshot);
    return true;
}

bool Settings::saveCopy(QString *error) const
{
    return write(savedCopyPath(), error);
}

bool Settings::restoreSavedCopy(QString *error)
{
    return read(savedCopyPath(), error);
}

bool Settings::hasSavedCopy() const
{
    // Tells only that something is at the path; restoring it can still fail on its content.
    return QFileInfo::exists(savedCopyPath());
}

void Settings::resetToFactory()
{
    // Factory values take the same route as a file's, so the hot keys are registered again only if
    // the preset differs.
    apply(Snapshot::factory());
}
