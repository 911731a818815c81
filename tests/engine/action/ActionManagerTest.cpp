// The manager's order: targets step in the order their first action came, whatever ends or
// joins around them, and targets whose last action ended in one frame are let go in that
// same order (their destructors may run game code, so the order is part of the behaviour).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ActionTestSupport.h"

using namespace engine;
using actiontest::kFrame;

namespace {
using Strings = std::vector<std::string>;

// Logs its name on every step; runs `then` on its first.
class Ticker : public ActionInterval {
public:
    static Ticker* create(int steps, Strings* log, std::string name, std::function<void()> then = {}) {
        return createAutoreleased<Ticker>(steps, log, std::move(name), std::move(then));
    }
    bool init(int steps, Strings* log, std::string name, std::function<void()> then) {
        log_ = log;
        name_ = std::move(name);
        then_ = std::move(then);
        return initWithDuration(static_cast<float>(steps) * kFrame);
    }
    void update(float) override {
        log_->push_back(name_);
        if (then_) std::exchange(then_, nullptr)();
    }

private:
    Strings* log_ = nullptr;
    std::string name_;
    std::function<void()> then_;
};

class Mortal : public Node {
public:
    static Mortal* create(Strings* log, std::string name) {
        Mortal* m = createAutoreleased<Mortal>();
        m->log_ = log;
        m->name_ = std::move(name);
        return m;
    }
    ~Mortal() override { log_->push_back(name_ + " freed"); }

private:
    Strings* log_ = nullptr;
    std::string name_;
};
}  // namespace

TEST(ActionManagerOrder, TargetsStepAndGoInTheOrderTheyCame) {
    Strings log;
    RefPtr<ActionManager> manager(new ActionManager());
    manager->release();  // the RefPtr holds the only reference
    Mortal* a = Mortal::create(&log, "A");
    Mortal* b = Mortal::create(&log, "B");
    Mortal* c = Mortal::create(&log, "C");
    Mortal* d = Mortal::create(&log, "D");
    Mortal* e = Mortal::create(&log, "E");
    manager->addAction(Ticker::create(3, &log, "A1"), a, false);
    manager->addAction(Ticker::create(1, &log, "B"), b, false);
    // C's first step stops A (ahead of it) and starts E's action, which waits for the next
    // frame and then steps last.
    e->retain();  // until its action holds it
    manager->addAction(Ticker::create(3, &log, "C",
                                      [&] {
                                          manager->removeAllActionsFromTarget(a);
                                          manager->addAction(Ticker::create(1, &log, "E"), e, false);
                                          e->release();
                                      }),
                       c, false);
    manager->addAction(Ticker::create(1, &log, "D1"), d, false);
    manager->addAction(Ticker::create(2, &log, "D2"), d, false);
    manager->addAction(Ticker::create(3, &log, "A2"), a, false);  // joins A's entry, ahead of B
    AutoreleasePool::instance().drain();  // the manager holds the nodes now

    manager->update(kFrame);
    EXPECT_EQ(log, (Strings{"A1", "A2", "B", "C", "D1", "D2", "A freed", "B freed"}));
    log.clear();
    manager->update(kFrame);
    EXPECT_EQ(log, (Strings{"C", "D2", "E", "D freed", "E freed"}));
    log.clear();
    manager->update(kFrame);
    EXPECT_EQ(log, (Strings{"C", "C freed"}));
    AutoreleasePool::instance().drain();  // E's action, made during a frame
}
