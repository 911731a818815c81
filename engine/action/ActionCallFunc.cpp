// Call-back actions. Watch for: the call-back can drop the last outside reference to this
// action (stopping it), so the action holds one itself until the call returns.
#include "engine/action/ActionCallFunc.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
template <class F>
bool present(const F& fn, const char* who) {
    // Calling an empty std::function throws, so it is refused at creation and no invoke() has to
    // test again.
    if (!fn) log("%s: empty call-back", who);
    return static_cast<bool>(fn);
}
}  // namespace

void CallFuncAction::update(float) {
    // Leaving this scope may free the action, so nothing may touch a member after it.
    RefPtr<Ref> keepAlive(this);
    invoke();
}

// Serves callers that already hold a std::function; other callables take the template, whose
// created() repeats the check made by init().
CallFunc* CallFunc::create(std::function<void()> fn) { return createAutoreleased<CallFunc>(std::move(fn)); }

bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return present(fn_, "CallFunc");
}

CallFunc* CallFunc::created(CallFunc* made) {
    // The template allocates with nothrow new, so a failed allocation arrives here as null.
    if (!made) return nullptr;
    if (!present(made->fn_, "CallFunc")) {
        // Deleted directly, since it has not been handed to the autorelease pool yet.
        delete made;
        return nullptr;
    }
    made->autorelease();
    return made;
}

void CallFunc::invoke() { fn_(); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) { return createAutoreleased<CallFuncN>(std::move(fn)); }

bool CallFuncN::init(std::function<void(Node*)> fn) {
    fn_ = std::move(fn);
    return present(fn_, "CallFuncN");
}

// target_ goes by value: the call-back keeps its node pointer even if it stops this action, which
// nulls the member.
void CallFuncN::invoke() { fn_(target_); }

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    return createAutoreleased<CallFuncND>(std::move(fn), data);
}

bool CallFuncND::init(std::function<void(Node*, void*)> fn, void* data) {
    fn_ = std::move(fn);
    data_ = data;
    return present(fn_, "CallFuncND");
}

void CallFuncND::invoke() { fn_(target_, data_); }

CallFuncO* CallFuncO::create(std::function<void(Ref*)> fn, Ref* object) {
    return createAutoreleased<CallFuncO>(std::move(fn), object);
}

bool CallFuncO::init(std::function<void(Ref*)> fn, Ref* object) {
    fn_ = std::move(fn);
    object_ = object;
    return present(fn_, "CallFuncO");
}

// object_ lives as long as the action, so the reference held by update() covers the object during
// the call too.
void CallFuncO::invoke() { fn_(object_.get()); }

CallFuncNO* CallFuncNO::create(std::function<void(Node*, Ref*)> fn, Ref* object) {
    return createAutoreleased<CallFuncNO>(std::move(fn), object);
}

bool CallFuncNO::init(std::function<void(Node*, Ref*)> fn, Ref* object) {
    fn_ = std::move(fn);
    object_ = object;
    return present(fn_, "CallFuncNO");
}

void CallFuncNO::invoke() { fn_(target_, object_.get()); }

}  // namespace engine
