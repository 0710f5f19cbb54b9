// The actions that move a progress timer's percentage (engine/scene/ProgressTimer.h); on any other node
// they do nothing.
#pragma once
#include "engine/action/Action.h"

namespace ve {

// Moves a progress timer's percentage from its value at start (or a given one) to a target.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float from, float to);
    bool init(float duration, float from, float to);
    ProgressFromTo* clone() const override;
    void update(float t) override;

protected:
    float _from = 0, _to = 100;
};

class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float to);
    bool init(float duration, float to);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _from = 0, _to = 100;
};

} // namespace ve
