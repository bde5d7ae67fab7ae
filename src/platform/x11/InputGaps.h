#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRegion>

class QWindow;

// Takes the presses in the parts of a shaped window's rectangle that its shape leaves out.
// X hands a press there to the window below, whatever input shape the window has (the server
// intersects it with the visible shape), so an input-only window of ours lies over those parts,
// above the window, and passes its pointer events on to it. Nothing happens off X11.
class InputGaps : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Owned by `window`; it follows the window's place, size, stacking and visibility.
    explicit InputGaps(QWindow *window);
    ~InputGaps() override;

    // The parts left out, in the window's coordinates; none takes nothing.
    void setGaps(const QRegion &gaps);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void follow();
    void forward(int type, int button, quint16 state, qint16 rootX, qint16 rootY, quint32 time);

    QWindow *m_window;
    QRegion m_gaps;
    // The input-only window, once made.
    quint32 m_catcher = 0;
};
