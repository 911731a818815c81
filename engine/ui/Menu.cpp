/*
 * Holds buttons, lays them out and turns one touch at a time into select, unselect and activate
 * calls. onTouchBegan() starts tracking, onTouchMoved() keeps selectedItem_ in step with the
 * finger, and ended or cancelled goes through dropTracking(). Registering again and leaving the
 * stage use the same reset, so no item stays pressed from a touch that will not finish here.
 */
#include "engine/ui/Menu.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/ui/MenuItem.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithArray(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new (std::nothrow) Menu();
    if (menu && menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool Menu::init() { return initWithArray({}); }

// Out of line: the selected-item reference needs the complete MenuItem.
Menu::~Menu() = default;

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    touchPriority_ = HANDLER_PRIORITY;
    swallowsTouches_ = true;
    touchEnabled_ = true;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    return true;
}

// Starting at -padding cancels the one padding too many that the loop adds. Two items 40 high with
// padding 5 give 85, so their positions are 22.5 and -22.5. Positions mark item centres, which
// fits the 0.5 anchor MenuItem sets.
void Menu::alignItemsVertically(float padding) {
    const auto& kids = getChildren();
    float height = -padding;
    for (Node* c : kids) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : kids) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    const auto& kids = getChildren();
    float width = -padding;
    for (Node* c : kids) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : kids) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

bool Menu::canTakeTouches() const {
    if (!enabled_ || !visible_) return false;
    for (const Node* p = parent_; p; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    return true;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const auto& kids = getChildren();
    Vec2 world = touch->getLocation();
    // Goes backwards because later children are in front.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(item->convertToNodeSpace(world))) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one finger is tracked, a second touch is not claimed.
    if (tracking_ || !canTakeTouches()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    // Kept apart from selectedItem_, which may become null when the finger slides off while the
    // touch is still ours.
    tracking_ = true;
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* current = itemForTouch(touch);
    if (current == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = current;
    if (current) current->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    onTouchMoved(touch);  // the finger may have been lifted somewhere new
    RefPtr<MenuItem> item = selectedItem_;
    // Tracking ends before the callback runs, so if the callback takes this menu off the stage,
    // onExit() has no press left to undo. The local reference keeps the item for activate().
    dropTracking();
    if (!item) return;
    // The item's callback may remove this menu; keep it alive until the frame ends.
    retain();
    item->activate();
    autorelease();
}

void Menu::onTouchCancelled(Touch*) { dropTracking(); }

void Menu::dropTracking() {
    // The local reference holds the item while unselected() runs, with tracking_ already false by
    // then.
    RefPtr<MenuItem> item = std::move(selectedItem_);
    tracking_ = false;
    if (item) item->unselected();
}

void Menu::registerWithTouchDispatcher() {
    // A fresh registration knows nothing of earlier claims: no ended will come for them.
    dropTracking();
    Layer::registerWithTouchDispatcher();
}

void Menu::onExit() {
    dropTracking();
    Layer::onExit();
}

}  // namespace engine
