#pragma once

#include "document/ArrowStyle.h"
#include "services/AfterCapture.h"
#include "services/PaletteEdge.h"
#include "services/ShortcutPreset.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

// The user's preferences. Each setting is read from the store when the object is made and
// written back the moment it is assigned, also when it is assigned the value it holds, so
// nothing is ever pending. GUI thread only.
class Settings : public QObject
{
    Q_OBJECT

public:
    // The portable form of the settings, as the settings file holds it.
    struct Snapshot {
        QString app = QStringLiteral("Vantrope");
        qint64 version = 1;
        bool autoCopy = true;
        bool autoSave = false;
        bool playSound = false;
        QString afterCapture;
        QString shortcutPreset;
        QString saveFolder;
        QString color;
        double strokeWidth = 4;
        QString arrowStyle;
        bool handwritten = true;
        bool calloutText = true;
        QString paletteEdge;
        bool toolbarHidden = false;
        bool beautifyByDefault = false;
        qint64 gradient = 0;

        // The initial settings, which a reset restores.
        static const Snapshot &factory();
        // The settings file's text; nothing, with `error` set, when a number is not finite.
        std::optional<QByteArray> toJson(QString *error = nullptr) const;
        // A snapshot from a settings file's text; nothing, with `error` set, unless the text
        // is one JSON object with every member of the right type and "app" "Vantrope".
        static std::optional<Snapshot> fromJson(const QByteArray &json, QString *error = nullptr);
    };

    // The single instance, on the user's store; made on first use.
    static Settings &shared();

    // Settings on the store file `storePath`; on first use of that store, the settings of the
    // sibling application's store `siblingStorePath` that this one lacks are copied over.
    Settings(const QString &storePath, const QString &siblingStorePath, QObject *parent = nullptr);
    ~Settings() override;

    bool autoCopy() const { return autoCopy_; }
    void setAutoCopy(bool value);
    bool autoSave() const { return autoSave_; }
    void setAutoSave(bool value);
    bool playSound() const { return playSound_; }
    void setPlaySound(bool value);
    // The capture folder, an absolute path.
    QString saveFolder() const { return saveFolder_; }
    void setSaveFolder(const QString &value);
    ShortcutPreset shortcutPreset() const { return shortcutPreset_; }
    // Also re-registers the capture hot keys through the hook, when one is installed.
    void setShortcutPreset(ShortcutPreset value);
    AfterCapture afterCapture() const { return afterCapture_; }
    void setAfterCapture(AfterCapture value);
    QColor lastColor() const { return lastColor_; }
    void setLastColor(const QColor &value);
    double strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(double value);
    ArrowStyle arrowStyle() const { return arrowStyle_; }
    void setArrowStyle(ArrowStyle value);
    bool handwritten() const { return handwritten_; }
    void setHandwritten(bool value);
    bool calloutText() const { return calloutText_; }
    void setCalloutText(bool value);
    PaletteEdge paletteEdge() const { return paletteEdge_; }
    void setPaletteEdge(PaletteEdge value);
    bool toolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool value);
    bool beautifyByDefault() const { return beautifyByDefault_; }
    void setBeautifyByDefault(bool value);
    // Index into Palette::gradients(), -1 for no background.
    qint64 lastGradient() const { return lastGradient_; }
    void setLastGradient(qint64 value);

    bool hasLaunchedBefore() const;
    void setHasLaunchedBefore(bool value);

    // What re-registers the capture hot keys; the shell installs it at launch. Called after
    // every assignment of the shortcut preset; without one, nothing more happens.
    void setShortcutPresetHook(std::function<void()> hook);

    // The pictures folder's "Vantrope"; not created here.
    static QString defaultFolder();
    // Where saveCopy() writes: "Configuración guardada.json" in the user's data folder.
    static QString savedCopyPath();

    Snapshot snapshot() const;
    // Assigns every setting from the snapshot, normalised: unknown names fall back, numbers
    // are clamped, a folder that is not absolute after "~" expansion keeps the current one,
    // and the preset is assigned only when it names another preset.
    void apply(const Snapshot &snapshot);
    // Failures return false with the reason, in Spanish, in `error`; nothing is changed then.
    bool write(const QString &path, QString *error = nullptr) const;
    bool read(const QString &path, QString *error = nullptr);
    bool saveCopy(QString *error = nullptr) const;
    bool restoreSavedCopy(QString *error = nullptr);
    bool hasSavedCopy() const;
    void resetToFactory();

signals:
    // After any assignment, once the value is stored.
    void changed();
    void autoCopyChanged(bool value);
    void autoSaveChanged(bool value);
    void playSoundChanged(bool value);
    void saveFolderChanged(const QString &value);
    void shortcutPresetChanged(ShortcutPreset value);
    void afterCaptureChanged(AfterCapture value);
    void lastColorChanged(const QColor &value);
    void strokeWidthChanged(double value);
    void arrowStyleChanged(ArrowStyle value);
    void handwrittenChanged(bool value);
    void calloutTextChanged(bool value);
    void paletteEdgeChanged(PaletteEdge value);
    void toolbarHiddenChanged(bool value);
    void beautifyByDefaultChanged(bool value);
    void lastGradientChanged(qint64 value);

private:
    void copySiblingStore(const QString &siblingStorePath);
    void load();
    QVariant stored(const QString &key) const;
    // Writes through to the store; a store that refuses is reported once.
    void store(const QString &key, const QVariant &value);
    void setDamagedStoreAside();
    void reportStoreFailure();
    template <typename T, typename Signal>
    void assign(T &field, const T &value, const QString &key, const QVariant &stored, Signal signal);

    QString storePath_;
    // Null when the store file cannot be used safely; the settings then live only in memory.
    std::unique_ptr<QSettings> store_;
    bool storeFailureReported_ = false;
    std::function<void()> shortcutPresetHook_;

    bool autoCopy_ = true;
    bool autoSave_ = false;
    bool playSound_ = false;
    QString saveFolder_;
    ShortcutPreset shortcutPreset_ = ShortcutPreset::controlShift;
    AfterCapture afterCapture_ = AfterCapture::editor;
    QColor lastColor_;
    double strokeWidth_ = 4;
    ArrowStyle arrowStyle_ = ArrowStyle::sketch;
    bool handwritten_ = true;
    bool calloutText_ = true;
    PaletteEdge paletteEdge_ = PaletteEdge::bottom;
    bool toolbarHidden_ = false;
    bool beautifyByDefault_ = false;
    qint64 lastGradient_ = 0;
};
