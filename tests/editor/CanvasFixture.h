#pragma once

#include "ModelFixture.h"

#include "editor/CanvasView.h"
#include "editor/EditorModel.h"
#include "editor/InlineTextField.h"
#include "services/Settings.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// The canvas with its editor overlay and text entry points open to the tests.
class TestCanvas : public CanvasView {
public:
    using CanvasView::beginNewText;
    using CanvasView::CanvasView;
    using CanvasView::editExistingText;
    using CanvasView::overlay;

    InlineTextField *textField() const { return findChild<InlineTextField *>(); }
};

// A canvas on the model of a shot, filling a plain window of the given size.
struct CanvasWindow {
    explicit CanvasWindow(const CaptureResult &shot, QSize size = QSize(600, 400))
        : model(std::make_unique<EditorModel>(shot, Settings::shared()))
        , canvas(new TestCanvas(model.get(), &window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(canvas);
        window.resize(size);
        // Layouts settle at show; tests that never show need the size at once.
        canvas->resize(size);
    }

    // Shows the window and waits until it has the keyboard.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        canvas->setFocus();
        return QTest::qWaitForWindowActive(&window);
    }

    void noInsets()
    {
        canvas->setInsets(QMarginsF());
    }

    // The model outlives the window and the canvas in it.
    std::unique_ptr<EditorModel> model;
    QWidget window;
    TestCanvas *canvas;
};

// Lets queued model notifications and deferred deletions run.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
