// Steps running actions once a frame, in the order they were started. Actions of a node that is not
// running (off stage or paused) wait. Removing actions, even the running one, is safe inside a step.
#pragma once
#include <map>
#include <vector>

namespace ve {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();
    // Retains the action and the node while it runs. The action starts at once when the node is
    // running, or when the node next enters the stage.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const;
    std::size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);

private:
    struct Entry {
        std::vector<Action*> actions;  // retained
        bool paused = false;
        long currentIndex = -1;
        bool currentRemoved = false;
    };
    std::map<Node*, Entry> _targets;
    std::vector<Node*> _order;  // targets in the order their first action was added
    Node* _currentTarget = nullptr;
};

} // namespace ve
