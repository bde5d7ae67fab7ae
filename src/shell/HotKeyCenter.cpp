/*
 * Ties key grabs to stored actions: registerKey() grabs a combination first and records it only on
 * success, the grabs' callback leads to pressed(), and that queues a call that looks the action up
 * by id. m_refs leads from a combination to an id and m_actions from the id to its action, so both
 * are filled and cleared together.
 */
#include "shell/HotKeyCenter.h"

#include "platform/x11/KeyGrabs.h"

#include <QPointer>

HotKeyCenter &HotKeyCenter::shared()
{
    // Never deleted, so its destructor does not run among the static ones at exit.
    static HotKeyCenter *center = new HotKeyCenter(serverKeyGrabs());
    return *center;
}

HotKeyCenter::HotKeyCenter(std::unique_ptr<KeyGrabs> grabs, QObject *parent)
    : QObject(parent)
    , m_grabs(std::move(grabs))
{
    m_grabs->onPress = [this](quint32 keySym, quint32 modifiers) { pressed(keySym, modifiers); };
    m_grabs->onKeyboardChanged = [this] { emit keyboardChanged(); };
}

HotKeyCenter::~HotKeyCenter() = default;

bool HotKeyCenter::registerKey(quint32 id, quint32 keySym, quint32 modifiers, std::function<void()> action)
{
    if (!m_grabs->grab(keySym, modifiers))
        return false;
    m_refs.append(Ref{id, keySym, modifiers});
    m_actions.insert(id, std::move(action));
    return true;
}

void HotKeyCenter::unregisterAll()
{
    for (const Ref &ref : std::as_const(m_refs))
        m_grabs->release(ref.keySym, ref.modifiers);
    m_refs.clear();
    m_actions.clear();
}

void HotKeyCenter::pressed(quint32 keySym, quint32 modifiers)
{
    // The latest registration of a combination is the one the server holds for us.
    for (qsizetype i = m_refs.size() - 1; i >= 0; --i) {
        const Ref &ref = m_refs[i];
        if (ref.keySym != keySym || ref.modifiers != modifiers)
            continue;
        // Copied out because the queued call runs after this loop, when m_refs may have changed
        // and `ref` would dangle.
        const quint32 id = ref.id;
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                if (const auto action = m_actions.value(id))
                    action();
            },
            Qt::QueuedConnection);
        return;
    }
}
