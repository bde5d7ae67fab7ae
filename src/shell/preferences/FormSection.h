#pragma once

#include "document/RawValue.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;

// One group of the preferences form: a header text over a rounded card that holds the rows,
// and an optional footer text under it.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header, QWidget* parent = nullptr);

    // The system font at a size in logical pixels.
    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
    // The colour of secondary texts, as in the editor's controls.
    static QColor secondaryColor(const QPalette& palette);

protected:
    // The titles of an enumeration's cases, in order: a picker's items.
    template <typename T>
    static QStringList titles()
    {
        QStringList items;
        for (T value : allCases<T>())
            items.append(title(value));
        return items;
    }

    // A row with the label on the left of the field.
    void addRow(const QString& label, QWidget* field);
    // A row the widget fills on its own (toggles carry their own text).
    void addRow(QWidget* wide);
    // A toggle row whose clicks, and only they, call `write` with the new state.
    QCheckBox* addToggle(const QString& text, std::function<void(bool)> write);
    // A picker row whose choices, and only they, call `write` with the chosen index.
    QComboBox* addPicker(const QString& label, const QStringList& items, std::function<void(int)> write);
    void setRowVisible(QWidget* field, bool visible);
    // Lets the wheel change the control only once it has the focus, so that scrolling the
    // form over it changes no setting.
    void guardWheel(QWidget* control);
    void setFooter(const QString& text);

private:
    QFormLayout* m_form = nullptr;
    QObject* m_wheelGuard = nullptr;
    QLabel* m_footer = nullptr;
};
