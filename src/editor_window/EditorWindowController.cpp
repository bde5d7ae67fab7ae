/*
 * Builds one editor window around a model and keeps its child views placed as the model and the
 * window size change. A change of palette edge or visibility queues layOutPalette, which sets the
 * canvas insets and calls placeHostedViews. A resize or layout request on the content widget goes
 * straight to placeHostedViews, without a slide. Both paths end in moveView for the palette and
 * the arrow options bar. The constructor enters the controller in the list behind all(), and the
 * destructor takes it out and deletes the window.
 */
#include "editor_window/EditorWindowController.h"

#include "editor/CanvasView.h"
#include "editor/EditorModel.h"
#include "editor_window/ArrowOptionsPanel.h"
#include "editor_window/EditorBar.h"
#include "editor_window/EditorLayout.h"
#include "editor_window/EditorWindow.h"
#include "editor_window/MainMenu.h"
#include "editor_window/Motion.h"
#include "editor_window/ToolPalette.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int paletteMotionMs = 250;

// The screen an editor opens on: the one under the mouse, else the primary one.
QRect visibleFrame()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, a rectangle of the minimum size at the origin stands in, so the size
    // arithmetic still has something to work on.
    if (!screen)
        return QRect(QPoint(), EditorLayout::minimumSize);
    return screen->availableGeometry();
}

// Moves a hosted view to `target`, sliding there when animated. A slide already heading there
// goes on undisturbed.
void moveView(QWidget *view, const QRect &target, bool animated)
{
    // A slide is a direct child of the view it moves, so the view itself records what is running
    // and no field is needed.
    const auto running = view->findChildren<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly);
    for (QPropertyAnimation *slide : running) {
        // This holds for an unanimated call too: a layout request that arrives in mid-slide with
        // the same target does not cut the slide short.
        if (slide->state() == QAbstractAnimation::Running && slide->endValue().toRect() == target)
            return;
        slide->stop();
        slide->deleteLater();
    }
    const int duration = Motion::duration(paletteMotionMs);
    // A view that is not yet visible is placed directly, so the first layout of a hidden window
    // does not slide.
    if (!animated || duration == 0 || !view->isVisible() || view->geometry() == target) {
        view->setGeometry(target);
        return;
    }
    auto *slide = new QPropertyAnimation(view, "geometry", view);
    slide->setDuration(duration);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    // No start value is set, so the slide begins at the view's present geometry; one that replaces
    // a stopped slide carries on from where that one halted.
    slide->setEndValue(target);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

QList<EditorWindowController *> &living()
{
    static QList<EditorWindowController *> controllers;
    return controllers;
}

} // namespace

const QList<EditorWindowController *> &EditorWindowController::all()
{
    return living();
}

EditorWindowController::EditorWindowController(const CaptureResult &shot, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_model(new EditorModel(shot, settings, this))
    , m_window(new EditorWindow)
{
    living().append(this);
    m_window->setWindowTitle(QStringLiteral("Vantrope"));
    m_window->setMinimumSize(EditorLayout::minimumSize);
    MainMenu::build(m_window->menuBar(), this);
    buildContent();

    // The menu is built before this point because the menu bar's height goes into the window size.
    const QRect visible = visibleFrame();
    const QSizeF content = EditorLayout::contentSize(shot.image.size(), shot.pixelScale, visible);
    const QSize size = EditorLayout::windowSize(content, m_window->menuBarHeight(), visible);
    m_window->resize(size);
    // On a free area of 1920 x 1040 at the origin, whose centre is (959, 519), a window of 1000 x
    // 700 lands at (459, 169).
    m_window->move(visible.center() - QPoint(size.width() / 2, size.height() / 2));
    connect(m_window, &EditorWindow::closing, this, &EditorWindowController::windowWillClose);
}

EditorWindowController::~EditorWindowController()
{
    living().removeOne(this);
    // The window has no parent, so it is deleted here. The model is a child of this object and
    // goes later, in QObject's destructor, after the views that were given it.
    delete m_window;
}

QWidget *EditorWindowController::window() const { return m_window; }

void EditorWindowController::buildContent()
{
    // The hosted views keep these names when the real controls replace the placeholders.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setAutoFillBackground(true);
    // Back to front: the canvas, the bar, the palette, the arrow options bar.
    m_canvas = new CanvasView(m_model, m_content);
    m_chrome = new EditorBar(m_model, m_canvas->hover(), EditorBar::commandsOf(this), m_content);
    // The palette's callback goes through a QPointer, so a call after the controller is gone does
    // nothing.
    m_palette = new ToolPalette(
        m_model,
        [self = QPointer<EditorWindowController>(this)] {
            if (self)
                self->dockPaletteAtMouse();
        },
        m_content);
    m_arrowOptions = new ArrowOptionsPanel(m_model, m_content);
    m_chrome->setObjectName(QStringLiteral("chrome"));
    m_palette->setObjectName(QStringLiteral("palette"));
    m_arrowOptions->setObjectName(QStringLiteral("arrowOptions"));
    // These insets last until the queued first layout replaces them with those from EditorLayout.
    QMarginsF insets = m_canvas->insets();
    insets.setTop(18);
    m_canvas->setInsets(insets);
    // Installed once all the views exist: placeHostedViews checks three of them for null but uses
    // the canvas unchecked.
    m_content->installEventFilter(this);
    m_window->setCentralWidget(m_content);

    applyPaletteLayout(false);
    m_window->setFocusProxy(m_canvas);
    m_canvas->setFocus();
    observePalette();
}

void EditorWindowController::observePalette()
{
    // Stored before the signals are connected, as the values to compare with. If hidden was false,
    // a signal with true lays out once; a second true finds true stored and does nothing.
    m_seenEdge = m_model->paletteEdge();
    m_seenHidden = m_model->toolbarHidden();
    connect(m_model, &EditorModel::paletteEdgeChanged, this, [this](PaletteEdge edge) {
        if (std::exchange(m_seenEdge, edge) != edge)
            applyPaletteLayout(true);
    });
    connect(m_model, &EditorModel::toolbarHiddenChanged, this, [this](bool hidden) {
        if (std::exchange(m_seenHidden, hidden) != hidden)
            applyPaletteLayout(true);
    });
}

// The layout reads the model when it runs, not when it is requested. The controller is the timer's
// context, so a layout still queued when it is destroyed does not run.
void EditorWindowController::applyPaletteLayout(bool animated)
{
    // The hosted views sync with the model on this same turn; measure them after.
    QTimer::singleShot(0, this, [this, animated] { layOutPalette(animated); });
}

void EditorWindowController::layOutPalette(bool animated)
{
    if (!m_palette || !m_arrowOptions || !m_chrome)
        return;
    const bool hidden = m_model->toolbarHidden();
    const QMarginsF insets = EditorLayout::canvasInsets(m_model->paletteEdge(), hidden, m_palette->sizeHint());
    m_canvas->setInsets(insets);
    placeHostedViews(animated);
    m_canvas->update();
    m_canvas->setFocus();
    emit paletteLaidOut();
}

void EditorWindowController::placeHostedViews(bool animated)
{
    if (!m_palette || !m_arrowOptions || !m_chrome)
        return;
    const QRectF content = m_content->rect();
    const int bar = titleRowHeight;
    m_chrome->setGeometry(0, 0, m_content->width(), bar);
    // A content 700 high leaves the canvas 660 below the 40 of the bar; one lower than the bar
    // gives 0 rather than a negative height.
    m_canvas->setGeometry(0, bar, m_content->width(), std::max(0, m_content->height() - bar));

    const PaletteEdge edge = m_model->paletteEdge();
    // A hidden palette counts as 0 x 0, and the arrow options bar is then placed against that
    // empty size.
    const QSizeF fitting = m_model->toolbarHidden() ? QSizeF(0, 0) : QSizeF(m_palette->sizeHint());
    const QRectF palette = EditorLayout::paletteRect(edge, content, bar, fitting);
    // The arrow bar's widget has room for its shadow around the bar it draws.
    const QMargins shadow = ArrowOptionsPanel::shapeMargins();
    // The layout sees the bar without its shadow, and the margins are added back below. With
    // margins of 10 on both sides, a hint 200 wide is laid out as 180 and the widget becomes 200
    // again.
    const QRectF arrow = EditorLayout::arrowOptionsRect(edge, content, bar, palette,
                                                        m_arrowOptions->sizeHint().shrunkBy(shadow));
    moveView(m_palette, palette.toRect(), animated);
    moveView(m_arrowOptions, arrow.toRect().marginsAdded(shadow), animated);
}

bool EditorWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // The content has no layout of its own: a new size of the window or of a hosted view
    // (which asks its parent for a layout) places the views again.
    if (watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placeHostedViews(false);
    // The base filter returns false, so the content widget still receives the event.
    return QObject::eventFilter(watched, event);
}

void EditorWindowController::dockPaletteAtMouse()
{
    if (!m_content || m_content->width() <= 0 || m_content->height() <= 0)
        return;
    const QPointF mouse = m_content->mapFromGlobal(QCursor::pos());
    const PaletteEdge edge = EditorLayout::nearestEdge(mouse, m_content->size());
    // Nothing is moved here: the model's change signal starts the layout, with a slide.
    if (edge != m_model->paletteEdge())
        m_model->setPaletteEdge(edge);
}
