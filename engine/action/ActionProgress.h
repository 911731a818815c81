// Actions that fill a progress bar (a node that is a PercentageTarget) over time.
//
// ProgressTo starts from the bar's percentage when it starts; ProgressFromTo from a given
// value whatever the bar shows. Both end exactly on `to`. On a node that is not a bar they
// log one line and do nothing for their duration, so a sequence around them still runs.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class PercentageTarget;

class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool init(float duration, float percent);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    // The target as a bar; null, and a log line, when it is not one.
    PercentageTarget* findBar(Node* target) const;

    PercentageTarget* bar_ = nullptr;
    float from_ = 0, to_ = 0;
};

class ProgressFromTo : public ProgressTo {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    bool init(float duration, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;

private:
    float start_ = 0;
};

}  // namespace engine
