/*
 * Assembles the preferences: a fixed header above a scroll area whose form stacks the sections.
 * The services are passed to the sections that need them, and each section then handles its own
 * controls. The view keeps a pointer to the general section alone, because it refreshes that one
 * whenever it is shown.
 */
#include "shell/preferences/PreferencesView.h"

#include "platform/x11/X11Permission.h"
#include "platform/xdg/XdgAutostart.h"
#include "shell/preferences/AfterCaptureSection.h"
#include "shell/preferences/EditorDefaultsSection.h"
#include "shell/preferences/GeneralSection.h"
#include "shell/preferences/PreferencesDialogs.h"
#include "shell/preferences/PreferencesHeader.h"
#include "shell/preferences/SettingsCopySection.h"
#include "shell/preferences/ShortcutsSection.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr QSize viewSize(580, 760);

} // namespace

PreferencesView::Services PreferencesView::Services::standard(Settings& settings)
{
    // Both statics are made on the first call and live until the program ends, so the references
    // returned here stay valid for every view. Views made this way share them.
    static ModalPreferencesDialogs dialogs;
    static XdgAutostart autostart;
    return {settings, dialogs, autostart, X11Permission::instance()};
}

PreferencesView::PreferencesView(const Services& services, QWidget* parent)
    : QWidget(parent)
{
    // The form starts without a parent and belongs to the scroll area from setWidget on. Its
    // layout and sections are in place before that call.
    auto* form = new QWidget;
    auto* sections = new QVBoxLayout(form);
    sections->setContentsMargins(20, 12, 20, 20);
    sections->setSpacing(18);
    sections->addWidget(new ShortcutsSection(services.settings, form));
    sections->addWidget(new AfterCaptureSection(services.settings, services.dialogs, form));
    sections->addWidget(new EditorDefaultsSection(services.settings, services.dialogs, form));
    sections->addWidget(new SettingsCopySection(services.settings, services.dialogs, form));
    m_general = new GeneralSection(services.loginItem, services.permission, form);
    sections->addWidget(m_general);
    // The stretch takes spare height, so the sections stay together at the top when the form is
    // shorter than the viewport.
    sections->addStretch();

    // The window's own background shows through the form.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("form"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The form follows the width of the viewport, which is why the horizontal scroll bar can stay
    // off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    form->setAutoFillBackground(false);
    scroll->setWidget(form);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PreferencesHeader(this));
    // Only the scroll area stretches, so the header keeps its height and stays in view while the
    // form scrolls.
    layout->addWidget(scroll, 1);
}

QSize PreferencesView::sizeHint() const
{
    return viewSize;
}

void PreferencesView::showEvent(QShowEvent* event)
{
    // The permission can change while the view is hidden, so it is read again before the view
    // appears.
    m_general->refreshPermission();
    QWidget::showEvent(event);
}
