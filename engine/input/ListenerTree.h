// What the dispatcher asks of the tree its scene-graph listeners belong to. The dispatcher keeps a
// listener's node only as a key and never looks into it: whether the node is on stage, where it stands in
// the running scene's drawing order and which nodes lie below it are the tree's to answer. The node tree
// gives the one implementation (engine/scene/NodeListenerTree.h); the director hands it to the dispatcher.
#pragma once
#include <unordered_map>
#include <vector>

namespace ve {

class Node;

class ListenerTree {
public:
    // Numbers the nodes that are keys of `order` by their place in the running scene's drawing order (a node
    // drawn later gets a larger number); nodes outside the running scene keep the value they have.
    virtual void numberInDrawingOrder(std::unordered_map<const Node*, int>& order) const = 0;
    // On stage: the node is in the running scene and has entered it.
    virtual bool isRunning(const Node* node) const = 0;
    // Appends the node, and with `recursive` all its descendants.
    virtual void collect(Node* node, bool recursive, std::vector<Node*>& nodes) const = 0;

protected:
    ~ListenerTree() = default;
};

} // namespace ve
