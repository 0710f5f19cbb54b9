// The action manager. Game code runs inside every step (calls at the ends of sequences) and inside
// stop() (a blink restoring visibility), and may add or remove any action there. So removal only empties
// a slot, entries stay in place while an update walks them, and the action being stepped and its node
// are held by an extra reference until the step returns.
#include "engine/action/ActionManager.h"

#include <algorithm>
#include <utility>

#include "engine/action/Action.h"
#include "engine/action/InstantActions.h"
#include "engine/scene/Node.h"

namespace ve {

namespace {

// Holds what a slot held after the slot is emptied. The manager's reference moves here with the
// action, and finish() gives it up.
struct Removed {
    Action* action;
    bool started;
};

// Stops what was removed and drops the manager's reference on it.
void finish(const std::vector<Removed>& removed) {
    // The list is a snapshot apart from the entries, so stop() may add or remove actions without
    // disturbing this loop.
    for (const Removed& r : removed) {
        // An action that was still waiting never received a target, so it is released without a
        // stop().
        if (r.started) r.action->stop();
        r.action->release();
    }
}

} // namespace

ActionManager::~ActionManager() {
    // stop() may start new actions; a few rounds settle any sane game code.
    for (int round = 0; round < 8 && !_byTarget.empty(); ++round) removeAllActions();
    compact();
    // Whatever game code still kept adding after the last round is released here without stop(),
    // so that no further action can be started.
    for (Entry* e : _entries) {
        for (Slot& s : e->slots) {
            if (s.action) s.action->release();
        }
        if (e->target) e->target->release();
        delete e;
    }
}

// Null is never a key, because addAction() turns a null target away, so looking up null simply
// finds nothing.
ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // The target's own entry reveals an action still waiting there, and the original target
    // reveals one already running on another node.
    for (const Node* owner : {static_cast<const Node*>(target), static_cast<const Node*>(action->getOriginalTarget())}) {
        if (const Entry* e = find(owner)) {
            for (const Slot& s : e->slots) {
                if (s.action == action) return;  // an action runs on one node, once
            }
        }
    }
    Entry* e = find(target);
    if (!e) {
        e = new Entry;
        e->target = target;
        target->retain();
        e->paused = paused;
        _entries.push_back(e);
        _byTarget[target] = e;
    } else if (paused) {
        // The caller knows the node is not running; none of its actions should run either.
        e->paused = true;
    }
    action->retain();
    // Update numbers start at 1, so 0 never matches one. An action added during update 7 carries
    // 7, is passed over in that update and takes its first step in update 8.
    const std::uint64_t stamp = _updating ? _updateCount : 0;
    e->slots.push_back(Slot{action, false, stamp});
    if (!e->paused) {
        // The flag is set before the call because starting may run code that grows or empties the
        // slots. Nothing here touches the entry afterwards.
        e->slots.back().started = true;
        action->startWithTarget(target);
    }
}

// Lets go of a node once all its slots are empty. During an update the entry leaves the map at
// once but stays in the list without a target, since update() may still be walking it; compact()
// deletes it later. A new action for the same node then gets a fresh entry at the end.
void ActionManager::dropIfEmpty(Entry& entry) {
    for (const Slot& s : entry.slots) {
        if (s.action) return;
    }
    Node* target = entry.target;
    if (!target) return;
    _byTarget.erase(target);
    entry.target = nullptr;
    entry.slots.clear();
    if (!_updating) {
        _entries.erase(std::find(_entries.begin(), _entries.end(), &entry));
        delete &entry;
    }
    target->release();  // may destroy the node, whose destructor may call back in: it finds nothing
}

void ActionManager::removeSlot(Entry& entry, std::size_t index) {
    const Removed removed{entry.slots[index].action, entry.slots[index].started};
    Node* target = entry.target;
    // Erasing would shift the later slots under the walking update, which would then skip one, so
    // during an update the slot is only emptied.
    if (_updating) {
        entry.slots[index].action = nullptr;
    } else {
        entry.slots.erase(entry.slots.begin() + long(index));
    }
    // stop() may drop and delete the entry, and releasing the action may let go of the node. Hence
    // the extra reference, and the fresh lookup in place of using `entry` again.
    target->retain();
    finish({removed});
    if (Entry* e = find(target)) dropIfEmpty(*e);
    target->release();
}

// Works in three passes: empty every slot, stop the actions, then drop the entries left empty.
// Actions that a stop() adds come after the first pass and survive, together with their entry.
void ActionManager::removeAllActions() {
    std::vector<Removed> removed;
    std::vector<Node*> targets;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry* e = _entries[i];
        if (!e->target) continue;
        for (Slot& s : e->slots) {
            if (s.action) removed.push_back({s.action, s.started});
            s.action = nullptr;
        }
        targets.push_back(e->target);
        e->target->retain();
    }
    finish(removed);
    for (Node* t : targets) {
        if (Entry* e = find(t)) dropIfEmpty(*e);
        t->release();
    }
    if (!_updating) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    std::vector<Removed> removed;
    for (Slot& s : e->slots) {
        if (s.action) removed.push_back({s.action, s.started});
        s.action = nullptr;
    }
    target->retain();
    finish(removed);
    // stop() may have deleted the old entry or made a new one for this node, so the earlier
    // pointer can't be trusted.
    if ((e = find(target))) dropIfEmpty(*e);
    target->release();
    if (!_updating) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // Returns right after removeSlot(), because the entry may be gone by then.
    auto removeFrom = [&](Entry* e) {
        if (!e || !e->target) return false;
        for (std::size_t i = 0; i < e->slots.size(); ++i) {
            if (e->slots[i].action == action) {
                removeSlot(*e, i);
                return true;
            }
        }
        return false;
    };
    if (removeFrom(find(action->getOriginalTarget()))) return;
    // Not started yet, so it names no target: look everywhere.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (removeFrom(_entries[i])) return;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    Entry* e = find(target);
    if (!e) return;
    // Removes just the first match in the order of adding: with tags 3, 5, 5, removing 5 takes the
    // second action and leaves the third.
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action && e->slots[i].action->getTag() == tag) {
            removeSlot(*e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    Entry* e = find(target);
    if (!e) return;
    std::vector<Removed> removed;
    // All matches are collected before any is stopped, so an action with the same tag that a
    // stop() adds is kept.
    for (Slot& s : e->slots) {
        if (s.action && s.action->getTag() == tag) {
            removed.push_back({s.action, s.started});
            s.action = nullptr;
        }
    }
    if (removed.empty()) return;
    target->retain();
    finish(removed);
    if ((e = find(target))) dropIfEmpty(*e);
    target->release();
    if (!_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) return nullptr;
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (const Slot& s : e->slots) {
        // Finds waiting actions too. The pointer is handed out without an extra reference.
        if (s.action && s.action->getTag() == tag) return s.action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    // Emptied slots are not counted, so the number is right even in the middle of an update.
    return std::size_t(std::count_if(e->slots.begin(), e->slots.end(), [](const Slot& s) { return s.action; }));
}

std::size_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const {
    if (tag == Action::INVALID_TAG) return 0;
    const Entry* e = find(target);
    if (!e) return 0;
    return std::size_t(std::count_if(e->slots.begin(), e->slots.end(),
                                     [tag](const Slot& s) { return s.action && s.action->getTag() == tag; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (const auto& [target, e] : _byTarget) n += getNumberOfRunningActionsInTarget(target);
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // A node without actions has no entry, so its pause is not remembered; a later addAction()
    // relies on its `paused` argument instead.
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // Cleared before the loop, so that an action added by one of the starts below starts at once
    // instead of waiting.
    e->paused = false;
    // Actions that waited for the node start now, reading the node as it is on entering the stage.
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        Slot& s = e->slots[i];
        if (!s.action || s.started) continue;
        s.started = true;
        // When the node is resumed from inside an update, the stamp puts off the first step to the
        // next one.
        if (_updating) s.addedInUpdate = _updateCount;
        s.action->startWithTarget(target);
    }
}

void ActionManager::addRemovalOf(Node* target, bool cleanup) {
    if (target) addAction(RemoveSelf::create(cleanup), target, !target->isRunning());
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Entry* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    // A step may call update() again. Only the outermost call clears the flag and compacts, since
    // the outer walks still depend on their indices.
    const bool outer = !_updating;
    _updating = true;
    const std::uint64_t stamp = ++_updateCount;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry* e = _entries[i];
        for (std::size_t j = 0; j < e->slots.size(); ++j) {
            // Checked before every slot, because the previous step may have paused the node or
            // removed its last action.
            if (e->paused || !e->target) break;
            // A copy, because a step that adds actions can reallocate the slots and leave a
            // reference dangling.
            const Slot s = e->slots[j];
            if (!s.action || s.addedInUpdate == stamp) continue;
            Node* target = e->target;
            if (!s.started) {
                e->slots[j].started = true;
                e->slots[j].addedInUpdate = stamp;
                s.action->startWithTarget(target);
                continue;
            }
            s.action->retain();
            target->retain();
            s.action->step(dt);
            // The step may have removed this very action, or cleared the slots altogether, so the
            // slot must still hold it before it is removed as done.
            if (j < e->slots.size() && e->slots[j].action == s.action && s.action->isDone()) removeSlot(*e, j);
            s.action->release();
            target->release();
        }
    }
    if (outer) {
        _updating = false;
        compact();
    }
}

// Rebuilds the list in its old order without the dropped entries and emptied slots. It moves
// indices and deletes entries, so it must not run while update() is walking them.
void ActionManager::compact() {
    std::vector<Entry*> kept;
    kept.reserve(_entries.size());
    for (Entry* e : _entries) {
        std::erase_if(e->slots, [](const Slot& s) { return !s.action; });
        if (e->target) {
            kept.push_back(e);
        } else {
            delete e;
        }
    }
    _entries = std::move(kept);
}

} // namespace ve
