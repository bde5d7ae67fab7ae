#pragma once

#include "../capture/FakePermission.h"
#include "../capture/FakeSession.h"
#include "platform/sound/EventSound.h"
#include "platform/x11/WindowActivation.h"
#include "platform/x11/X11Error.h"
#include "services/HUDView.h"
#include "shell/CaptureFlow.h"

#include <QApplication>
#include <QTimer>

#include <atomic>
#include <memory>

class FakeSound final : public EventSound {
public:
    QList<QByteArray> played;
    void play(const char* eventId) override { played.append(eventId); }
};

// The window manager's idea of the active window.
class FakeWindows final : public WindowActivation {
public:
    std::optional<quint32> frontmost = 77;
    QList<quint32> activated;

    std::optional<quint32> frontmostOtherWindow() override { return frontmost; }
    void activate(quint32 window) override { activated.append(window); }
};

// A capture flow on fakes: the offscreen displays "left" (640x480 at scale 1) and "right"
// (400x320 at scale 2) as a display server, a granted permission, a recogniser that reads
// `recognized`, and a list of the editors it opened.
struct CaptureFlowFixture {
    std::atomic<int> sessions = 0;
    std::atomic<bool> serverGone = false;
    FakePermission permission;
    FakeSound sound;
    FakeWindows windows;
    std::optional<QString> recognized;
    int preparedRecognitions = 0;
    QList<CaptureResult> editors;
    std::unique_ptr<CaptureFlow> flow;

    explicit CaptureFlowFixture(Settings& settings)
    {
        permission.granted = true;
        CaptureFlow::Platform platform{
            [this]() -> std::unique_ptr<CaptureSession> {
                ++sessions;
                if (serverGone)
                    throw X11Error(QStringLiteral("No hay conexión con el servidor X."));
                auto session = std::make_unique<FakeSession>();
                session->displayList = {{QStringLiteral("left"), QRect(0, 0, 640, 480), true},
                                        {QStringLiteral("right"), QRect(640, 0, 800, 640), false}};
                return session;
            },
            &permission,
            [this](const QImage&, OCR::Completion completion) {
                // Like the real one: never before returning, on the GUI thread.
                QTimer::singleShot(0, [completion, text = recognized] { completion(text); });
            },
            &sound, &windows, [this] { ++preparedRecognitions; }};
        flow = std::make_unique<CaptureFlow>(settings, platform,
                                             [this](const CaptureResult& shot) { editors.append(shot); });
    }
};

// Removes every toast, so the next test sees only its own.
inline void removeToasts()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<HUDView*>(widget))
            delete widget;
}
