// Intrusive reference counting, the ownership model of the whole engine.
//
// An object starts with one reference owned by whoever created it; `create()` functions
// hand that reference to the autorelease pool, which drops it after the frame unless
// somebody retained the object first. Parents retain children, actions retain targets.
//
// `WeakRef<T>` answers "has this object been freed?" without touching freed memory:
// the object owns a shared liveness flag that it clears in its destructor.
#pragma once

#include <cassert>
#include <memory>
#include <new>
#include <utility>

#include "engine/base/AutoreleasePool.h"

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    void release() {
        assert(refCount_ > 0);
        if (--refCount_ == 0) delete this;
    }
    // Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease() {
        AutoreleasePool::instance().add(this);
        return this;
    }
    unsigned getReferenceCount() const { return refCount_; }

    // The flag that a WeakRef watches; created on first use.
    const std::shared_ptr<bool>& aliveFlag() const;

protected:
    Ref() = default;
    // Inline: every action and node that goes runs it.
    virtual ~Ref() {
        if (alive_) *alive_ = false;
    }

private:
    unsigned refCount_ = 1;
    mutable std::shared_ptr<bool> alive_;
};

// Retains what it points at; for owners outside the node tree.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) { std::swap(p_, o.p_); return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

// Does not keep the object alive; get() returns null once it has been freed.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* p) : p_(p) { if (p) flag_ = p->aliveFlag(); }
    T* get() const { return (p_ && flag_ && *flag_) ? p_ : nullptr; }
    bool expired() const { return get() == nullptr; }
    // It was pointed at an object that has gone since (reset() clears this).
    bool dangling() const { return p_ && flag_ && !*flag_; }
    void reset() { p_ = nullptr; flag_.reset(); }

private:
    T* p_ = nullptr;
    std::shared_ptr<bool> flag_;
};

// The usual create(): allocate, run init(args...), autorelease; null when init fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* obj = new (std::nothrow) T();
    if (obj && obj->init(std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

}  // namespace engine
