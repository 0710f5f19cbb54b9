// Steps running actions once a frame: targets in the order their first action was added, each target's
// actions in the order they were added. Actions of a node that is not running (off stage or paused) wait;
// an action added for such a node starts (reads its start values) when the node is resumed. Removing
// actions, even the one being stepped and its node, is safe inside a step. An action added during a
// step is first stepped in the next frame. Removing a started action calls its stop(), as finishing does.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/scene/NodeActions.h"

namespace ve {

class ActionManager final : public NodeActions {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();
    // Retains the action and the node while it runs. The action starts at once unless `paused` (the node
    // is not running) or the node's actions are paused; then it starts when the node is resumed.
    // An action that is already running is not added again.
    void addAction(Action* action, Node* target, bool paused) override;
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target) override;
    void removeAction(Action* action) override;
    // Tag INVALID_TAG names no action: these do nothing and find nothing for it.
    void removeActionByTag(int tag, Node* target) override;
    void removeAllActionsByTag(int tag, Node* target) override;
    Action* getActionByTag(int tag, const Node* target) const override;
    // Actions added and not yet finished or removed, waiting ones included.
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const override;
    std::size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const override;
    std::size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;
    bool isTargetPaused(const Node* target) const;
    // Adds a RemoveSelf for the node, waiting unless the node is running.
    void addRemovalOf(Node* target, bool cleanup) override;
    void update(float dt);

private:
    struct Slot {
        Action* action = nullptr;  // retained; null once removed (compacted after the step)
        bool started = false;
        std::uint64_t addedInUpdate = 0;  // the update during which it was added or started, else 0
    };
    struct Entry {
        Node* target = nullptr;  // retained; null once the entry has no actions left
        std::vector<Slot> slots;
        bool paused = false;
    };
    Entry* find(const Node* target) const;
    void removeSlot(Entry& entry, std::size_t index);
    void dropIfEmpty(Entry& entry);
    void compact();

    std::vector<Entry*> _entries;  // in the order of each target's first action
    std::unordered_map<const Node*, Entry*> _byTarget;
    std::uint64_t _updateCount = 0;
    bool _updating = false;
};

} // namespace ve
