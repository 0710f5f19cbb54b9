// Easing wrappers: run an inner interval action with its progress passed through a curve. The curves
// end exactly where the plain action does; back and elastic curves overshoot on the way (an eased
// sequence swings its first and last parts past their ends). reverse() reverses the inner action and
// mirrors the curve: in becomes out, in-out stays in-out, rates and periods are kept.
#pragma once
#include "engine/action/Action.h"

namespace ve {

class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* action);
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    virtual float ease(float t) const = 0;
    ActionInterval* _inner = nullptr;  // retained
};

// Declares an easing class with create(action) and, for rated or periodic curves, create(action, value).
#define VE_DECLARE_EASE(Name)                                     \
    class Name : public ActionEase {                              \
    public:                                                       \
        static Name* create(ActionInterval* action);              \
        Name* clone() const override;                             \
        ActionInterval* reverse() const override;                 \
                                                                  \
    protected:                                                    \
        float ease(float t) const override;                       \
    };

#define VE_DECLARE_EASE_PARAM(Name, Param, Default)               \
    class Name : public ActionEase {                              \
    public:                                                       \
        static Name* create(ActionInterval* action, float Param = Default); \
        Name* clone() const override;                             \
        ActionInterval* reverse() const override;                 \
                                                                  \
    protected:                                                    \
        float ease(float t) const override;                       \
        float _param = Default;                                   \
    };

VE_DECLARE_EASE_PARAM(EaseIn, rate, 2.0f)
VE_DECLARE_EASE_PARAM(EaseOut, rate, 2.0f)
VE_DECLARE_EASE_PARAM(EaseInOut, rate, 2.0f)
VE_DECLARE_EASE(EaseSineIn)
VE_DECLARE_EASE(EaseSineOut)
VE_DECLARE_EASE(EaseSineInOut)
VE_DECLARE_EASE(EaseExponentialIn)
VE_DECLARE_EASE(EaseExponentialOut)
VE_DECLARE_EASE(EaseExponentialInOut)
VE_DECLARE_EASE(EaseBackIn)
VE_DECLARE_EASE(EaseBackOut)
VE_DECLARE_EASE(EaseBackInOut)
VE_DECLARE_EASE_PARAM(EaseElasticIn, period, 0.3f)
VE_DECLARE_EASE_PARAM(EaseElasticOut, period, 0.3f)
VE_DECLARE_EASE_PARAM(EaseElasticInOut, period, 0.3f)
VE_DECLARE_EASE(EaseBounceIn)
VE_DECLARE_EASE(EaseBounceOut)
VE_DECLARE_EASE(EaseBounceInOut)
VE_DECLARE_EASE(EaseQuadraticActionIn)
VE_DECLARE_EASE(EaseQuadraticActionOut)
VE_DECLARE_EASE(EaseQuadraticActionInOut)

#undef VE_DECLARE_EASE
#undef VE_DECLARE_EASE_PARAM

} // namespace ve
