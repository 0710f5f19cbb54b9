// The root of a running node tree; its content size is the window size when created.
#pragma once
#include "engine/scene/Node.h"

namespace ve {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

} // namespace ve
