#include "editor_window/popovers/ColorPanelBridge.h"

#include "editor/EditorModel.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>

#include <utility>

namespace {

ColorPanelBridge *instance = nullptr;

// Runs first thing in the application object's destructor: the dialog must go while the
// application it belongs to is still whole.
void dropInstance()
{
    delete std::exchange(instance, nullptr);
}

} // namespace

ColorPanelBridge &ColorPanelBridge::shared()
{
    if (!instance) {
        instance = new ColorPanelBridge;
        qAddPostRoutine(dropInstance);
    }
    return *instance;
}

ColorPanelBridge::ColorPanelBridge()
{
    m_quiet.setObjectName(QStringLiteral("colorGestureEnd"));
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMilliseconds);
    connect(&m_quiet, &QTimer::timeout, this, &ColorPanelBridge::endGesture);
}

ColorPanelBridge::~ColorPanelBridge() { delete m_dialog; }

QColorDialog *ColorPanelBridge::makeDialog()
{
    // Qt's own dialog: a desktop's native one may not report colours while the user drags.
    auto *dialog = new QColorDialog;
    dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    dialog->setWindowTitle(QStringLiteral("Colores"));
    connect(dialog, &QColorDialog::currentColorChanged, this, &ColorPanelBridge::colorChanged);
    // A released button ends a drag's step at once, without waiting for the pause.
    dialog->installEventFilter(this);
    for (QWidget *child : dialog->findChildren<QWidget *>())
        child->installEventFilter(this);
    return dialog;
}

void ColorPanelBridge::open(EditorModel *model)
{
    endGesture();
    m_model = model;
    if (!m_dialog)
        m_dialog = makeDialog();
    if (model) {
        const QSignalBlocker quiet(m_dialog);
        m_dialog->setCurrentColor(model->color());
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void ColorPanelBridge::colorChanged(const QColor &color)
{
    if (!m_model)
        return;
    if (!m_inGesture) {
        m_model->beginRestyle();
        m_inGesture = true;
    }
    m_model->applyColor(color);
    m_quiet.start();
}

void ColorPanelBridge::endGesture()
{
    m_quiet.stop();
    if (m_inGesture && m_model)
        m_model->endRestyle();
    m_inGesture = false;
}

bool ColorPanelBridge::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease || (watched == m_dialog && event->type() == QEvent::Hide))
        endGesture();
    return QObject::eventFilter(watched, event);
}
