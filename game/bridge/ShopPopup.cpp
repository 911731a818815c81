// The panel is positioned at the visible centre first and then lifted to y 1000, so it
// always drops straight down into place whatever the screen's height.
#include "game/bridge/ShopPopup.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/VisibleRect.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

using namespace engine;

bool ShopPopup::init() {
    if (!GamePopup::init()) return false;
    touchCallback = nullptr;
    touchTarget = nullptr;
    return true;
}

void ShopPopup::initHUD() {
    Vec2 centre = VisibleRect::center();
    panel = Sprite::create("shop/mons_shop.png");
    if (!panel) return;
    panel->setPosition(centre);
    panel->setPositionY(1000);
    panel->runAction(EaseElasticOut::create(MoveTo::create(1.5f, centre), 1.6f));
    addChild(panel);
    MenuItemImage* x = MenuItemImage::create("shop/x.png", "shop/x_hv.png", [this](Ref* s) { closeShop(s); });
    if (x) x->setPosition(530, 680);
    Menu* menu = Menu::create({x});
    menu->setPosition(0, 0);
    panel->addChild(menu, 1);
}

void ShopPopup::initShopData() { store.initShopData(this, panel); }
void ShopPopup::initProducts() { store.initProducts(); }
void ShopPopup::buyItem(Ref* sender) { store.buyItem(sender); }
void ShopPopup::buyDone() { store.buyDone(); }
void ShopPopup::buyFail() { store.buyFail(); }
void ShopPopup::hiddenPreLoading() { store.hiddenPreLoading(); }

void ShopPopup::hidden(Ref*) {
    showing = false;
    if (!panel) {
        close();
        return;
    }
    Rect visible = VisibleRect::getVisibleRect();
    Vec2 away(visible.getMidX(), visible.getMaxY() + visible.size.height / 2);
    panel->stopAllActions();
    panel->runAction(Sequence::create(
        {EaseBackIn::create(MoveTo::create(1, away)), CallFunc::create([this] { close(); })}));
}

void ShopPopup::close() { GamePopup::hidden(nullptr); }

void ShopPopup::closeShop(Ref* sender) {
    // A second tap while the panel is already leaving must not start another slide-out.
    if (!showing) return;
    ShopPopup::hidden(sender);
    log("close popup");
}
