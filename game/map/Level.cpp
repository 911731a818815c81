// A level button and what touching it does: an unplayed level starts at once (a life is
// spent), a level without lives opens the lives popup, a won level opens the level popup.
#include "game/map/Level.h"

#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/input/Touch.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/app/Globals.h"
#include "game/map/MapLayer.h"
#include "game/map/Progress.h"

using namespace engine;

namespace {

// A level's menu, which leaves touches on the map's own buttons to them.
class LevelMenu : public Menu {
public:
    static LevelMenu* create(MenuItem* item, Level* level) {
        auto* m = new (std::nothrow) LevelMenu();
        if (!m || !m->initWithArray({item})) {
            delete m;
            return nullptr;
        }
        m->autorelease();
        m->level_ = level;
        return m;
    }
    bool onTouchBegan(Touch* touch) override {
        if (level_ && level_->map && level_->map->hudTakes(touch->getLocation())) return false;
        return Menu::onTouchBegan(touch);
    }

private:
    Level* level_ = nullptr;  // the parent, which outlives its menu
};

}  // namespace

Level* Level::create(float x, float y, int number, MapLayer* map) {
    auto* level = new (std::nothrow) Level();
    if (!level) return nullptr;
    level->mapPosition = Vec2(x, y);
    level->number = number;
    level->stars = 0;
    level->highScore = 0;
    loadMap(level);
    // Level 1 is always playable.
    if (level->state == 2 && number == 1) level->state = 1;
    level->map = map;
    if (!level->init()) {
        delete level;
        return nullptr;
    }
    level->autorelease();
    return level;
}

bool Level::init() {
    if (!Layer::init()) return false;
    if (state == 0 || state == 1) {
        button = Sprite::create("imgLevelButtonBg.png");
        if (button) {
            button->setAnchorPoint(Vec2(0.5f, 0));
            button->setPosition(0, 0);
            addChild(button);
        }
        MenuItemImage* item = MenuItemImage::create("imgLevelButtonBg.png", "imgLevelButtonBg.png",
                                                    [this](Ref* s) { onLevelClicked(s); });
        if (item) {
            item->setAnchorPoint(Vec2(0.5f, 0));
            item->setPosition(0, 0);
            if (Menu* menu = LevelMenu::create(item, this)) {
                menu->setPosition(0, 0);
                addChild(menu);
            }
        }
        float height = button ? button->getContentSize().height : 0;
        const float xs[3] = {-34, 0, 34};
        for (int k = 1; k <= 3; ++k) {
            if (stars < k) continue;
            Sprite* star = Sprite::create("imgHighscoreStarGold.png");
            if (!star) continue;
            star->setPosition(xs[k - 1], height - 12);
            addChild(star);
            // The level just won grows its stars in one after the other.
            if (number == currentLevelSuccess) {
                star->setScale(0);
                star->runAction(ScaleTo::create(1 + 0.3f * static_cast<float>(k), 1));
            }
        }
    } else {
        button = Sprite::create("locked_level_icon.png");
        if (button) {
            button->setAnchorPoint(Vec2(0.5f, 0));
            addChild(button);
        }
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    if (LabelTTF* label = LabelTTF::create(text, "qua.ttf", 40)) {
        label->setPosition(0, 40);
        addChild(label, 1);
    }
    return true;
}

void Level::onLevelClicked(Ref*) {
    if (!map) return;
    if (highScore == 0 && countLife > 0) {
        currentLevelIndex = number;
        map->play();
        return;
    }
    if (countLife < 1) {
        map->openMainShop();
        return;
    }
    map->openLevelPopup(this);
}
