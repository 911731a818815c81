// Goal widget layout: the icon at 0.6 scale, the count to its right, both lowered by 6
// points so the pair sits centred in the top panel.
#include "game/level/Target.h"

#include <cstdio>

#include "engine/render/Sprite.h"
#include "engine/text/LabelTTF.h"

Target* Target::create(engine::Sprite* icon, int* counter) {
    auto* t = new (std::nothrow) Target();
    if (!t) return nullptr;
    t->autorelease();
    t->icon = icon ? icon : engine::Sprite::create();
    t->counter = counter;
    t->init();
    return t;
}

bool Target::init() {
    if (!Layer::init()) return false;
    icon->setScale(0.6f);
    engine::Rect box = icon->boundingBox();
    float w = box.size.width, h = box.size.height;
    icon->setPosition(engine::Vec2(w / 2, h / 2 - 6));
    addChild(icon);
    shownValue = counter ? *counter : 0;
    char text[32];
    std::snprintf(text, sizeof text, " x%d", shownValue);
    countLabel = engine::LabelTTF::create(text, "qua.ttf", 23);
    countLabel->setAnchorPoint(engine::Vec2(0, 0));
    countLabel->setPosition(engine::Vec2(w, h / 2 - countLabel->getContentSize().height / 2 - 6));
    addChild(countLabel);
    setContentSize(engine::Size(countLabel->getContentSize().width + w, h));
    return true;
}

void Target::update() {
    if (!counter || *counter == shownValue) return;
    shownValue = *counter;
    char text[32];
    // Same format as the first text, so the count does not jump sideways on its first change.
    std::snprintf(text, sizeof text, " x%d", shownValue);
    countLabel->setString(text);
}
