// The input listeners a layer registered on its latest placement on stage. Registering again first
// drops the earlier ones, so a layer placed twice does not get every touch twice; and a layer that is
// destroyed takes its listeners out of the dispatcher with it.
#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/EventListener.h"

namespace ve {
class Node;
}

class OwnListeners {
public:
    OwnListeners() = default;
    OwnListeners(const OwnListeners&) = delete;
    OwnListeners& operator=(const OwnListeners&) = delete;
    ~OwnListeners() { clear(); }

    // Registers with the owner's scene-graph priority.
    void add(ve::Node* owner, ve::EventListener* listener);
    void clear();

private:
    std::vector<ve::RefPtr<ve::EventListener>> _listeners;
};
