// Actions change a node over time. The action manager steps every running action once a frame.
// An interval action maps elapsed time to a progress t in [0, 1] and calls update(t); its last step
// always applies t = 1 exactly. An instant action has no duration and acts in the frame it is reached.
// "To" actions read their start value when they start, not when they are made. Actions are reference
// counted; running one retains it. A step that follows its start counts the whole frame: an action
// started between frames (from a touch) is one frame into its motion after the next frame.
#pragma once
#include "engine/core/Ref.h"

namespace ve {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh, unstarted copy with the same parameters.
    virtual Action* clone() const = 0;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Called once when the action finishes or is stopped; the target is forgotten.
    virtual void stop();
    // Advances by dt seconds of real time.
    virtual void step(float dt);
    // Applies progress t (0 at start, 1 at the end).
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;  // not retained: the manager drops actions of removed nodes
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    // The same motion backwards where that has a meaning; otherwise a clone.
    virtual FiniteTimeAction* reverse() const;

protected:
    float _duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return float(_elapsed); }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

protected:
    double _elapsed = 0;  // double: long chains of 1/60 s steps must not drift
    bool _done = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;

protected:
    bool _done = false;
};

} // namespace ve
