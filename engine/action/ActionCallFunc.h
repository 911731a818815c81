// Call-back actions: run game code at a point of a sequence (the usual way to change game
// state when an animation ends).
//
// The call-back may do anything to the node, including stopping all its actions or removing
// it; the action keeps itself alive for the call, and the sequence around it stops cleanly.
// A call-back fires once per run. CallFuncND's data is not owned (whoever made it frees it,
// and must expect the call never to come if the action is stopped first); CallFuncO and
// CallFuncNO retain their object until the action is freed.
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>

#include "engine/action/Action.h"

namespace engine {

// Common part: keeps the action alive while the call-back runs.
class CallFuncAction : public ActionInstant {
public:
    void update(float t) final;

protected:
    virtual void invoke() = 0;
};

class CallFunc : public CallFuncAction {
public:
    // Null, and a log line, for an empty function (as for all call-back actions).
    static CallFunc* create(std::function<void()> fn);
    // A lambda goes straight into the action's function, without a std::function made
    // on the way and moved twice (a falling piece makes a few of these every cell).
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, std::function<void()>> && std::invocable<F&>)
    static CallFunc* create(F&& fn) {
        return created(new (std::nothrow) CallFunc(std::forward<F>(fn)));
    }
    bool init(std::function<void()> fn);

    CallFunc() = default;

protected:
    void invoke() override;

private:
    template <class F>
    explicit CallFunc(F&& fn) : fn_(std::forward<F>(fn)) {}
    // Checks, logs and autoreleases what the template made; null for nothing or an empty function.
    static CallFunc* created(CallFunc* made);

    std::function<void()> fn_;
};

// Passes the node that runs the action.
class CallFuncN : public CallFuncAction {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool init(std::function<void(Node*)> fn);

protected:
    void invoke() override;

private:
    std::function<void(Node*)> fn_;
};

// Passes the node and a caller's pointer.
class CallFuncND : public CallFuncAction {
public:
    static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
    bool init(std::function<void(Node*, void*)> fn, void* data);

protected:
    void invoke() override;

private:
    std::function<void(Node*, void*)> fn_;
    void* data_ = nullptr;
};

// Passes a retained object (may be null).
class CallFuncO : public CallFuncAction {
public:
    static CallFuncO* create(std::function<void(Ref*)> fn, Ref* object);
    bool init(std::function<void(Ref*)> fn, Ref* object);

protected:
    void invoke() override;

private:
    std::function<void(Ref*)> fn_;
    RefPtr<Ref> object_;
};

// Passes the node and a retained object (may be null).
class CallFuncNO : public CallFuncAction {
public:
    static CallFuncNO* create(std::function<void(Node*, Ref*)> fn, Ref* object);
    bool init(std::function<void(Node*, Ref*)> fn, Ref* object);

protected:
    void invoke() override;

private:
    std::function<void(Node*, Ref*)> fn_;
    RefPtr<Ref> object_;
};

}  // namespace engine
