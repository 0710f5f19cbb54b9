/*
 * Answers the touch dispatcher's questions by walking the node tree, with numbering that follows
 * the same order as drawing, so a higher number means drawn later.
 */
#include "engine/scene/NodeListenerTree.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneServices.h"

namespace ve {
namespace {

// Counts every visited node but stores numbers just for nodes already in the map; others keep
// their value. Children with z -1 and 0 get 0 and 2, their parent 1.
void numberFrom(const Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberFrom(children[i], order, next);
    if (auto it = order.find(node); it != order.end()) it->second = next;
    ++next;
    for (; i < children.size(); ++i) numberFrom(children[i], order, next);
}

} // namespace

void NodeListenerTree::numberInDrawingOrder(std::unordered_map<const Node*, int>& order) const {
    int next = 0;
    if (const Scene* scene = SceneServices::get()->getRunningScene()) numberFrom(scene, order, next);
}

bool NodeListenerTree::isRunning(const Node* node) const { return node->isRunning(); }

void NodeListenerTree::collect(Node* node, bool recursive, std::vector<Node*>& nodes) const {
    nodes.push_back(node);
    if (!recursive) return;
    for (Node* child : node->getChildren()) collect(child, true, nodes);
}

} // namespace ve
