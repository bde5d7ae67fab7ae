#pragma once

#include "document/BeautifySettings.h"

#include <QList>
#include <QWidget>

#include <functional>

class EditorModel;
class PlainButton;
class QCheckBox;
class QLabel;
class QSlider;
class SwitchButton;

// The beautify popover's content: the switch of the frame around the capture, and below it,
// active only while the frame is on, the background gradients (or none), the margin and
// corner sliders, the shadow and border toggles and whether new captures start framed. It
// edits the editor's frame directly, outside the undo history; the chosen gradient and the
// last toggle are also stored in the settings for the next editors.
class BeautifyPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 300;
    // Opacity of the controls below the switch while the frame is off.
    static constexpr qreal offOpacity = 0.45;

    explicit BeautifyPanel(EditorModel *model, QWidget *parent = nullptr);

private:
    struct SliderRow {
        QSlider *slider;
        QLabel *readout;
        qreal BeautifySettings::*field;
    };
    struct Toggle {
        QCheckBox *box;
        bool BeautifySettings::*field;
    };

    QWidget *makeHeader();
    QWidget *makeSwatchGrid();
    PlainButton *makeSwatch(const QString &help, qint64 gradient,
                            std::function<void(QPainter &, const QRectF &)> content);
    QWidget *makeSlider(const QString &title, qreal BeautifySettings::*field, qreal maximum);
    QCheckBox *makeToggle(const QString &title, bool BeautifySettings::*field);
    QCheckBox *makeDefaultToggle();
    void edit(const std::function<void(BeautifySettings &)> &change);
    void pickGradient(qint64 gradient);
    void sync();
    void syncDefaultToggle();

    EditorModel *m_model;
    SwitchButton *m_switch = nullptr;
    QWidget *m_group = nullptr;
    QList<PlainButton *> m_swatches;
    QList<SliderRow> m_sliders;
    QList<Toggle> m_toggles;
    QCheckBox *m_defaultToggle = nullptr;
};
