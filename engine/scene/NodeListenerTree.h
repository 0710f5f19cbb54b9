// The node tree's answers to the touch dispatcher (engine/input/ListenerTree.h): a listener's node is on
// stage while it runs, the drawing order is the running scene's (children with z below 0, then the node,
// then the other children), and a node's subtree is its children's.
#pragma once
#include "engine/input/ListenerTree.h"

namespace ve {

class NodeListenerTree final : public ListenerTree {
public:
    void numberInDrawingOrder(std::unordered_map<const Node*, int>& order) const override;
    bool isRunning(const Node* node) const override;
    void collect(Node* node, bool recursive, std::vector<Node*>& nodes) const override;
};

} // namespace ve
