/*
 * Implements the dialog interface over plain public fields, so a test needs neither a window nor a
 * nested event loop to answer.
 */
#pragma once

#include "shell/preferences/PreferencesDialogs.h"

// Dialogs that answer at once what the test set, and count how often they were asked.
class FakePreferencesDialogs final : public PreferencesDialogs {
public:
    // An answer left empty stands for a dialog the user cancelled.
    std::optional<QString> exportAnswer;
    std::optional<QString> importAnswer;
    std::optional<QString> folderAnswer;
    std::optional<QColor> colorAnswer;
    bool confirmsReset = false;
    QString folderAskedFrom;
    int asked = 0;

    // The comma counts the call first, then yields the answer.
    std::optional<QString> exportPath(QWidget*) override { return ++asked, exportAnswer; }
    std::optional<QString> importPath(QWidget*) override { return ++asked, importAnswer; }
    std::optional<QString> captureFolder(const QString& current, QWidget*) override
    {
        ++asked;
        folderAskedFrom = current;
        return folderAnswer;
    }
    std::optional<QColor> color(const QColor&, QWidget*) override { return ++asked, colorAnswer; }
    bool confirmReset(QWidget*) override { return ++asked, confirmsReset; }
};
