#pragma once

#include "shell/preferences/FormSection.h"

#include <QList>

class ColorWell;
class PreferencesDialogs;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class Settings;
class SwatchButton;

// "Editor (cómo empieza cada captura)": the colour, width, arrow and text looks, the palette
// and the beautify frame a new editor starts with.
class EditorDefaultsSection : public FormSection {
    Q_OBJECT
public:
    EditorDefaultsSection(Settings& settings, PreferencesDialogs& dialogs, QWidget* parent = nullptr);

    void sync();
    // The value label's text for a stored width, which need not be finite or in range.
    static QString strokeLabel(double width);

private:
    QWidget* makeColorRow();
    QWidget* makeStrokeRow();
    void chooseOtherColor();

    Settings& m_settings;
    PreferencesDialogs& m_dialogs;
    QList<SwatchButton*> m_swatches;
    ColorWell* m_well = nullptr;
    QSlider* m_stroke = nullptr;
    QLabel* m_strokeValue = nullptr;
    QComboBox* m_arrowStyle = nullptr;
    QCheckBox* m_handwritten = nullptr;
    QCheckBox* m_callout = nullptr;
    QComboBox* m_paletteEdge = nullptr;
    QCheckBox* m_paletteShown = nullptr;
    QCheckBox* m_beautify = nullptr;
    QComboBox* m_background = nullptr;
};
