/*
 * Tests how a menu turns finger events into selection and activation of its items, and who
 * receives a touch when menus and layers compete for it. Probe items and layers append what
 * happens to them to one log owned by the fixture, and most tests compare that log with an
 * expected sequence, so order counts as much as content. Touches go straight through the director;
 * a frame is run where a deferred release or a scene change has to take effect. The last test
 * checks positions and alignment instead.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;
using uitest::UiTest;

namespace {
using Log = std::vector<std::string>;

// An item of 80 x 80 points centred on `at` that logs its selection and activation.
struct ProbeItem : MenuItem {
    std::string name;
    Log* log = nullptr;
    static ProbeItem* make(std::string name, Log* log, Vec2 at) {
        auto* p = new ProbeItem();
        p->name = name;
        p->log = log;
        // The closure holds its own copy of the name and the log pointer, so it needs nothing from
        // the item when it runs.
        p->initWithCallback([log, name](Ref*) { log->push_back(name + ".act"); });
        p->setContentSize(Size(80, 80));
        p->setPosition(at);
        p->autorelease();
        return p;
    }
    void selected() override { MenuItem::selected(); log->push_back(name + ".sel"); }
    void unselected() override { MenuItem::unselected(); log->push_back(name + ".unsel"); }
};

// A full-window layer that logs (and claims) every touch it is asked about.
struct ProbeLayer : Layer {
    std::string name;
    Log* log = nullptr;
    static ProbeLayer* make(std::string name, Log* log, int priority, bool swallows) {
        auto* l = new ProbeLayer();
        l->init();
        l->name = name;
        l->log = log;
        l->setTouchPriority(priority);
        l->setSwallowsTouches(swallows);
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    // Returning true claims the touch; whether handlers asked later still see it depends on the
    // swallow flag given to make().
    bool onTouchBegan(Touch*) override { log->push_back(name + ".began"); return true; }
};

// With 80-point items, A covers 60..140 on both axes and B covers 260..340 in x, so OFF lies
// outside both.
const Vec2 A{100, 100}, B{300, 100}, OFF{500, 600};

class MenuTest : public UiTest {
protected:
    Menu* menuWithAB() {
        Menu* m = Menu::create({ProbeItem::make("A", &log, A), ProbeItem::make("B", &log, B)});
        // A new menu stands at the window centre. Moving it to the origin makes item positions
        // equal to screen points, so a touch at A lands on item A.
        m->setPosition(0, 0);
        scene->addChild(m);
        return m;
    }
    // The probes keep a raw pointer to this log. Googletest calls TearDown before it destroys the
    // fixture, so the log is still there while the stage is shut down.
    Log log;
};
}  // namespace

TEST_F(MenuTest, FingerPathDecidesWhichItemActivates) {
    // Rule: the item under the finger when it is lifted activates, if the touch began on an item.
    enum Kind { Down, Move, Up, Cancel };
    struct Case {
        const char* name;
        std::vector<std::pair<Kind, Vec2>> steps;
        Log expected;
    };
    // Wherever an item activates, it is unselected first. In the case without moves the lift
    // itself has to carry the selection from A to B.
    const Case cases[] = {
        {"tap", {{Down, A}, {Up, A}}, {"A.sel", "A.unsel", "A.act"}},
        {"slide onto B", {{Down, A}, {Move, B}, {Up, B}}, {"A.sel", "A.unsel", "B.sel", "B.unsel", "B.act"}},
        {"slide off", {{Down, A}, {Move, OFF}, {Up, OFF}}, {"A.sel", "A.unsel"}},
        {"off and back", {{Down, A}, {Move, OFF}, {Move, A}, {Up, A}}, {"A.sel", "A.unsel", "A.sel", "A.unsel", "A.act"}},
        {"lifted on B without moves", {{Down, A}, {Up, B}}, {"A.sel", "A.unsel", "B.sel", "B.unsel", "B.act"}},
        {"cancelled", {{Down, A}, {Cancel, A}}, {"A.sel", "A.unsel"}},
        {"began off the items", {{Down, OFF}, {Move, A}, {Up, A}}, {}},
    };
    // One menu serves all the cases, so a selection left over from one would show up in the log of
    // the next.
    menuWithAB();
    for (const Case& c : cases) {
        log.clear();
        // Kind converts to the codes 0 to 3 that the fixture's down, move, up and cancel helpers
        // pass, so the enumerators must stay in this order.
        for (auto [kind, at] : c.steps) director->dispatchTouch(kind, 0, at);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(MenuTest, UnreachableItemsAndMenusLetTheTouchThrough) {
    struct Case {
        const char* name;
        std::function<void(Menu*, Node* holder)> hide;
    };
    const Case cases[] = {
        {"item disabled", [](Menu* m, Node*) { static_cast<MenuItem*>(m->getChildren()[0])->setEnabled(false); }},
        {"item hidden", [](Menu* m, Node*) { m->getChildren()[0]->setVisible(false); }},
        {"menu disabled", [](Menu* m, Node*) { m->setEnabled(false); }},
        {"menu hidden", [](Menu* m, Node*) { m->setVisible(false); }},
        {"ancestor hidden", [](Menu*, Node* holder) { holder->setVisible(false); }},
    };
    for (const Case& c : cases) {
        log.clear();
        scene->removeAllChildren();
        // This layer is the detector: it swallows at priority 0 and gets the touch if the menu
        // declines it.
        scene->addChild(ProbeLayer::make("below", &log, 0, true));
        Node* holder = Node::create();
        scene->addChild(holder);
        Menu* m = Menu::create({ProbeItem::make("A", &log, A)});
        m->setPosition(0, 0);
        holder->addChild(m);
        // Applied after the menu has joined the scene, so each case changes a menu that is already
        // in place.
        c.hide(m, holder);
        down(A);
        up(A);
        EXPECT_EQ(log, (Log{"below.began"})) << c.name;
    }
}

// The layer does not swallow and is added last, so its silence on the first tap comes from the
// menu's lower priority number and its swallowing. The second tap hits no item, so the menu
// declines it and the layer is asked.
TEST_F(MenuTest, MenuIsAskedBeforeLayersAtPriorityZero) {
    menuWithAB();
    scene->addChild(ProbeLayer::make("layer", &log, 0, false));  // registered after the menu
    tap(A);
    EXPECT_EQ(log, (Log{"A.sel", "A.unsel", "A.act"}));  // claimed and swallowed by the menu
    log.clear();
    tap(OFF);
    EXPECT_EQ(log, (Log{"layer.began"}));
}

// All three handlers share one priority, and among equals the one registered later is asked first:
// popup menu, popup, scene menu. A tap on A misses P, is claimed by the popup and so does not
// reach S.
TEST_F(MenuTest, PopupMenuBeatsItsPopupWhichSwallowsForTheSceneBelow) {
    Menu* sceneMenu = Menu::create({ProbeItem::make("S", &log, A)});
    sceneMenu->setPosition(0, 0);
    scene->addChild(sceneMenu);
    // The popup registers at -128 on entering, then its menu registers while entering.
    ProbeLayer* popup = ProbeLayer::make("popup", &log, Menu::HANDLER_PRIORITY, true);
    Menu* popupMenu = Menu::create({ProbeItem::make("P", &log, B)});
    popupMenu->setPosition(0, 0);
    // The menu is attached before the popup joins the scene, so both enter together, the popup
    // first. That order puts the menu ahead of it.
    popup->addChild(popupMenu);
    scene->addChild(popup);

    tap(B);
    EXPECT_EQ(log, (Log{"P.sel", "P.unsel", "P.act"}));
    log.clear();
    tap(A);  // the scene's own button, covered by the popup
    EXPECT_EQ(log, (Log{"popup.began"}));
}

TEST_F(MenuTest, TouchPriorityCanBeChanged) {
    Menu* m = menuWithAB();
    scene->addChild(ProbeLayer::make("layer", &log, 0, true));
    // Lower numbers are asked first, so 10 places the menu behind the layer at 0, which swallows
    // the tap.
    m->setTouchPriority(10);
    tap(A);
    EXPECT_EQ(log, (Log{"layer.began"}));
}

TEST_F(MenuTest, TopmostOfOverlappingItemsIsHit) {
    Menu* m = menuWithAB();
    m->addChild(ProbeItem::make("C", &log, A + Vec2(20, 0)));  // drawn over A
    // C spans x 80..160 and A spans 60..140, so the tap at x = 110 is inside both.
    tap(A + Vec2(10, 0));
    EXPECT_EQ(log, (Log{"C.sel", "C.unsel", "C.act"}));
}

TEST_F(MenuTest, CallbackMayRemoveTheMenuOrReplaceItself) {
    Menu* m = menuWithAB();
    auto* a = static_cast<MenuItem*>(m->getChildren()[0]);
    WeakRef<Menu> weak(m);
    // The callback drops the menu while the menu is still handling the lift, so the object has to
    // survive until that handling returns.
    a->setCallback([&, m](Ref* sender) {
        m->removeFromParent();  // the scene held the only reference
        log.push_back(sender == a ? "removed by A" : "wrong sender");
    });
    tap(A);
    EXPECT_EQ(log, (Log{"A.sel", "A.unsel", "removed by A"}));
    EXPECT_FALSE(weak.expired());  // kept until the frame ends
    frames(1);
    EXPECT_TRUE(weak.expired());

    Menu* m2 = menuWithAB();
    auto* b = static_cast<MenuItem*>(m2->getChildren()[1]);
    auto text = std::make_shared<std::string>("still here");
    b->setCallback([&, b, text](Ref*) {
        // The captures are read again after this reset, so the item has to keep the running
        // callable alive until it returns.
        b->setCallback({});      // destroys the closure that is running
        log.push_back(*text);    // which must still be usable
        director->replaceScene(Scene::create());
    });
    log.clear();
    tap(B);
    frames(1);
    EXPECT_EQ(log, (Log{"B.sel", "B.unsel", "still here"}));
}

TEST_F(MenuTest, StandsAtWindowCentreAndAlignsItems) {
    Menu* m = Menu::create();
    EXPECT_EQ(m->getPosition(), Vec2(320, 480));
    MenuItem* top = MenuItem::create();
    top->setContentSize(Size(100, 40));
    MenuItem* bottom = MenuItem::create();
    bottom->setContentSize(Size(60, 60));
    m->addChild(top);
    m->addChild(bottom);
    // The stack's upper edge is at 52.5. The first child is centred at 52.5 - 20 = 32.5 and the
    // second at 52.5 - 45 - 30 = -22.5.
    m->alignItemsVertically(5);  // 40 + 5 + 60 = 105 high, centred on the origin
    EXPECT_EQ(top->getPosition(), Vec2(0, 32.5f));
    EXPECT_EQ(bottom->getPosition(), Vec2(0, -22.5f));
    // The row starts at x = -85, which gives -85 + 50 = -35 and -85 + 110 + 30 = 55.
    m->alignItemsHorizontally(10);  // 100 + 10 + 60 = 170 wide
    EXPECT_EQ(top->getPosition(), Vec2(-35, 0));
    EXPECT_EQ(bottom->getPosition(), Vec2(55, 0));

    // Item positions are relative to the centre: (0, 0) is hit at the middle of the screen.
    int hits = 0;
    top->setCallback([&](Ref*) { ++hits; });
    top->setPosition(0, 0);
    bottom->setVisible(false);
    scene->addChild(m);
    tap(Vec2(320, 480));
    EXPECT_EQ(hits, 1);
}
