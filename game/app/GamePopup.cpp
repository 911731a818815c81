// Modal popup: touch priority -128 (the menus' priority), registered before its children
// enter so its own menus, registered later, are asked first.
#include "game/app/GamePopup.h"

#include <algorithm>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionTransform.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/level/GameEvents.h"

namespace {

// Above the window's top edge on every supported screen: where a framed popup starts.
constexpr float kSlideInFromY = 1000;

// Whether `path` names `picture`: equal, or ending in "/" + picture.
bool picturePathIs(const std::string& path, const std::string& picture) {
    // An empty picture would be a suffix of every path, and a path shorter than the picture would
    // make the unsigned subtraction below wrap around.
    if (picture.empty() || path.size() < picture.size()) return false;
    if (path.compare(path.size() - picture.size(), picture.size(), picture) != 0) return false;
    // The suffix must begin at a path component: for "close.png", "ui/close.png" matches, but
    // "disclose.png" doesn't, as the character before the suffix is "s".
    return path.size() == picture.size() || path[path.size() - picture.size() - 1] == '/';
}

// A node's own flag stays set when an ancestor is hidden, so the whole parent chain is checked.
bool visibleUpTo(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Walks depth first, a node before its children, which fixes the order findButton() counts in. An
// item that fails the test is still searched for buttons below it.
void collectButtons(engine::Node* node, const std::string& picture, std::vector<engine::MenuItem*>& out) {
    if (!node) return;
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(node)) {
        auto* image = dynamic_cast<engine::Sprite*>(item->getNormalImage());
        engine::Texture2D* tex = image ? image->getTexture() : nullptr;
        if (tex && item->isEnabled() && visibleUpTo(item) && picturePathIs(tex->getPath(), picture)) out.push_back(item);
    }
    for (engine::Node* child : node->getChildren()) collectButtons(child, picture, out);
}

}  // namespace

bool GamePopup::init() {
    touchCallback = nullptr;
    touchTarget = nullptr;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    return initWithColor(engine::Color4B{0, 0, 0, 170}, win.width, win.height);
}

void GamePopup::show(engine::Node* node) {
    showing = true;
    pauseAllNode(node);
}

void GamePopup::hidden(engine::Ref*) {
    showing = false;
    // Removal from the parent may drop the last reference to the popup; this one keeps it alive
    // until the function returns.
    engine::RefPtr<GamePopup> keep(this);
    // Must come before the removal, after which there is no parent left to resume.
    resumeAllNode(getParent());
    removeFromParent();
}

namespace {

// The popups alive now: rarely more than two at once, so a scan beats any lookup.
std::vector<const engine::Node*>& livePopups() {
    static std::vector<const engine::Node*> all;
    return all;
}

}  // namespace

// The constructor and destructor keep the list equal to the popups in existence, so isPopup()
// needs no type test.
GamePopup::GamePopup() { livePopups().push_back(this); }

GamePopup::~GamePopup() { std::erase(livePopups(), static_cast<const engine::Node*>(this)); }

bool GamePopup::isPopup(const engine::Node* node) {
    const auto& all = livePopups();
    return node && std::find(all.begin(), all.end(), node) != all.end();
}

// Only children are tested with isPopup(), not the node passed in: given a popup as the root, this
// pauses it too.
void GamePopup::pauseAllNode(engine::Node* node) {
    if (!node) return;
    node->pauseSchedulerAndActions();
    for (engine::Node* child : node->getChildren()) {
        if (!child) break;
        if (!isPopup(child)) pauseAllNode(child);
    }
}

// Mirrors pauseAllNode() and skips the same nodes. Pauses are not counted, so a single call undoes
// however many went before.
void GamePopup::resumeAllNode(engine::Node* node) {
    if (!node) return;
    node->resumeSchedulerAndActions();
    for (engine::Node* child : node->getChildren()) {
        if (!child) break;
        if (!isPopup(child)) resumeAllNode(child);
    }
}

void GamePopup::onEnter() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
    LayerColor::onEnter();
}

void GamePopup::onExit() {
    // A popup can leave the scene while the director is being torn down, so the director is looked
    // up without creating a new one.
    if (auto* d = engine::Director::getInstanceIfAlive()) d->getTouchDispatcher()->removeDelegate(this);
    LayerColor::onExit();
}

bool GamePopup::onTouchBegan(engine::Touch*) {
    // touchTarget serves only as a switch here: the callback runs when both are set, and the
    // target itself is never called.
    if (touchTarget && touchCallback) touchCallback();
    return true;
}

GamePopup* GamePopup::createFramed(const std::string& panel, float scale) {
    GamePopup* popup = create();
    if (!popup) return nullptr;
    popup->removeAllChildren();
    // Replaces the window size and dim colour of init() with a fully transparent layer; the size
    // is set again from the panel below.
    popup->initWithColor(engine::Color4B{0, 0, 0, 0});
    // Makes the position refer to the anchor point, set to the middle below, so moving to the
    // visible centre centres the panel.
    popup->ignoreAnchorPointForPosition(false);
    engine::Sprite* bg = engine::Sprite::create(panel);
    if (!bg) bg = engine::Sprite::create();
    if (scale != 1.0f) bg->setScale(scale);
    bg->setAnchorPoint(engine::Vec2(0, 0));
    popup->addChild(bg);
    // The bounding box includes the sprite's scale: a 400 by 300 picture at scale 0.5 gives a
    // popup of 200 by 150. Titles and buttons are siblings of the sprite, so they are not scaled
    // with it.
    popup->setContentSize(bg->boundingBox().size);
    popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    engine::Vec2 centre = engine::VisibleRect::center();
    popup->setPosition(engine::Vec2(centre.x, kSlideInFromY));
    popup->runAction(engine::EaseElasticOut::create(engine::MoveTo::create(1.5f, centre), 1.5f));
    return popup;
}

engine::LabelTTF* GamePopup::addTitle(const std::string& text, float size, engine::Vec2 at, engine::Color3B colour) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, "qua.ttf", size);
    if (!label) return nullptr;
    label->setColor(colour);
    label->setPosition(at);
    addChild(label);
    return label;
}

engine::Menu* GamePopup::addButtons(const std::vector<PopupButton>& buttons, const std::vector<engine::MenuItem*>& others) {
    std::vector<engine::MenuItem*> items;
    for (const PopupButton& b : buttons) {
        engine::MenuItemImage* item = engine::MenuItemImage::create(b.normal, b.pressed, b.onClick);
        if (!item) continue;
        item->setPosition(b.at);
        items.push_back(item);
    }
    for (engine::MenuItem* item : others)
        if (item) items.push_back(item);
    engine::Menu* menu = engine::Menu::createWithArray(items);
    if (!menu) return nullptr;
    // With the menu at the panel's origin, each button's position is directly in panel points.
    // Order 1 then draws the menu above the panel and titles, which are added without an order.
    menu->setPosition(engine::Vec2(0, 0));
    addChild(menu, 1);
    return menu;
}

// Adding comes before show() because hidden() later finds the node to resume through getParent().
// Without a parent nothing is shown, paused or reported.
void GamePopup::open(engine::Node* parent, const std::string& name) {
    if (!parent) return;
    parent->addChild(this, 40);
    show(parent);
    GameEvents::report("popup", name);
}

engine::MenuItem* GamePopup::findButton(engine::Node* root, const std::string& picture, int n) {
    std::vector<engine::MenuItem*> found;
    collectButtons(root, picture, found);
    // Testing n below 1 first keeps a negative value from turning into a huge size_t. With three
    // matches, n = 3 returns found[2] and n = 4 returns null.
    if (n < 1 || static_cast<size_t>(n) > found.size()) return nullptr;
    return found[static_cast<size_t>(n) - 1];
}
