#pragma once

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class KeyGrabs;

// The program's global hot keys: each registration grabs one combination under an id, and a
// press runs the action stored under that id when the press is handled on the GUI thread, so a
// press that arrives just before unregisterAll() is dropped.
class HotKeyCenter : public QObject
{
    Q_OBJECT

public:
    // On the X server's grabs; made on first use.
    static HotKeyCenter &shared();

    explicit HotKeyCenter(std::unique_ptr<KeyGrabs> grabs, QObject *parent = nullptr);
    ~HotKeyCenter() override;

    // Grabs `keySym` with `modifiers` (a ShortcutPreset mask) and stores `action` under `id`,
    // replacing an earlier one; false, with nothing stored, when the combination is taken.
    bool registerKey(quint32 id, quint32 keySym, quint32 modifiers, std::function<void()> action);
    // Releases every grab and forgets every action.
    void unregisterAll();

signals:
    // The keyboard layout changed: register again so the grabs follow the keys.
    void keyboardChanged();

private:
    struct Ref {
        quint32 id;
        quint32 keySym;
        quint32 modifiers;
    };

    void pressed(quint32 keySym, quint32 modifiers);

    std::unique_ptr<KeyGrabs> m_grabs;
    QList<Ref> m_refs;
    QHash<quint32, std::function<void()>> m_actions;
};
