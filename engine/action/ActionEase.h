// Eases: wrap an interval action and reshape its progress (Robert Penner's equations).
//
// Every ease gives exactly 0 at the start and exactly 1 at the end, so the wrapped action
// still lands exactly on its end value; in between, elastic and back eases leave [0, 1]
// on purpose (the node overshoots). Wrap single actions with overshooting eases, not a
// sequence: composites clamp their progress. The wrapped action is retained.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    // The eased progress for 0 < t < 1.
    virtual float ease(float t) const = 0;

    RefPtr<ActionInterval> inner_;
};

// Eases with a rate (the power of the curve).
class EaseRateAction : public ActionEase {
public:
    bool init(ActionInterval* action, float rate);

protected:
    float rate_ = 1;
};

// t^rate: starts slowly.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
protected:
    float ease(float t) const override;
};

// t^(1/rate): ends slowly.
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
protected:
    float ease(float t) const override;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
protected:
    float ease(float t) const override;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
protected:
    float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
protected:
    float ease(float t) const override;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
protected:
    float ease(float t) const override;
};

class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
protected:
    float ease(float t) const override;
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
protected:
    float ease(float t) const override;
};

class EaseBounceInOut : public ActionEase {
public:
    static EaseBounceInOut* create(ActionInterval* action);
protected:
    float ease(float t) const override;
};

// Elastic eases swing around the end (out) or the start (in); `period` is the swing's
// length as a fraction of the duration.
class EaseElastic : public ActionEase {
public:
    bool init(ActionInterval* action, float period);

protected:
    float period_ = 0.3f;
};

class EaseElasticIn : public EaseElastic {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
protected:
    float ease(float t) const override;
};

class EaseElasticOut : public EaseElastic {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
protected:
    float ease(float t) const override;
};

// Back eases pull back a little before going (in) or overshoot and return (out).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
protected:
    float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
protected:
    float ease(float t) const override;
};

}  // namespace engine
