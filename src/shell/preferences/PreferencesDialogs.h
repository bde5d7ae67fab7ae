#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

// The modal questions the preferences window asks. Each runs over `parent` and gives nothing
// when the user cancels.
class PreferencesDialogs {
public:
    virtual ~PreferencesDialogs() = default;
    // Where to export the settings: a new or existing JSON file.
    virtual std::optional<QString> exportPath(QWidget* parent) = 0;
    // Which JSON file to import.
    virtual std::optional<QString> importPath(QWidget* parent) = 0;
    // The capture folder, starting at `current`.
    virtual std::optional<QString> captureFolder(const QString& current, QWidget* parent) = 0;
    // Another annotation colour than the swatches, opaque.
    virtual std::optional<QColor> color(const QColor& current, QWidget* parent) = 0;
    // Whether the user confirms putting back the initial settings.
    virtual bool confirmReset(QWidget* parent) = 0;
};

// The same questions as Qt's file dialog, colour dialog and message box.
class ModalPreferencesDialogs final : public PreferencesDialogs {
public:
    std::optional<QString> exportPath(QWidget* parent) override;
    std::optional<QString> importPath(QWidget* parent) override;
    std::optional<QString> captureFolder(const QString& current, QWidget* parent) override;
    std::optional<QColor> color(const QColor& current, QWidget* parent) override;
    bool confirmReset(QWidget* parent) override;
};
