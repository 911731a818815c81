// The switches only change the setting; the music that plays is left alone until the next
// level starts its music (or the app comes back from the background).
#include "game/app/SoundSwitch.h"

#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/app/Config.h"
#include "game/app/StoredKeys.h"

namespace sound_switch {

void showState(engine::MenuItemSprite* item, bool on, const char* onFile, const char* offFile) {
    if (!item) return;
    const engine::Rect rect(0, 0, 107, 107);
    item->setNormalImage(engine::Sprite::create(on ? onFile : offFile, rect));
    item->setDisabledImage(engine::Sprite::create(on ? offFile : onFile, rect));
}

void tapMusic(engine::MenuItemSprite* item, const engine::Node* panel) {
    if (!panel || panel->getOpacity() != 255) return;
    Config* config = Config::getConfig();
    config->musicOn = !config->musicOn;
    showState(item, config->musicOn, BG_ON, BG_OFF);
    engine::UserDefault::getInstance()->setBoolForKey(keys::SOUND_BG, config->musicOn);
}

void tapEffects(engine::MenuItemSprite* item, const engine::Node* panel) {
    if (!panel || panel->getOpacity() != 255) return;
    Config* config = Config::getConfig();
    config->effectsOn = !config->effectsOn;
    showState(item, config->effectsOn, EFF_ON, EFF_OFF);
    engine::UserDefault::getInstance()->setBoolForKey(keys::SOUND_EFFECT, config->effectsOn);
}

}  // namespace sound_switch
