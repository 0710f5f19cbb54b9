// What a node asks of the action manager: to run, find, count, stop, pause and resume its actions, and to
// remove it in the coming action step. Actions sit above the node tree (they change nodes); declaring this
// here lets a node hand its actions on while knowing of an action only that it is one. The action manager
// (engine/action/ActionManager.h) is the one implementation; its header says how each call behaves.
#pragma once
#include <cstddef>

namespace ve {

class Action;
class Node;

class NodeActions {
public:
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual void removeAllActionsByTag(int tag, Node* target) = 0;
    virtual Action* getActionByTag(int tag, const Node* target) const = 0;
    virtual std::size_t getNumberOfRunningActionsInTarget(const Node* target) const = 0;
    virtual std::size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
    // Removes the node from its parent (with cleanup or not) in the coming action step, by an action of its
    // own: until then it counts among the node's running actions, and it waits while they wait. For a node
    // that must not leave the tree inside its own update.
    virtual void addRemovalOf(Node* target, bool cleanup) = 0;

protected:
    ~NodeActions() = default;
};

} // namespace ve
