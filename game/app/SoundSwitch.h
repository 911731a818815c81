// The music and effects switches of the home screen and the world map: the stored state
// decides which picture is the normal one, and a tap counts only on a fully shown panel.
#pragma once

namespace engine {
class MenuItemSprite;
class Node;
}  // namespace engine

namespace sound_switch {

// Normal picture `onFile` when on (the other one disabled), the reverse when off; each
// picture taken as the rectangle (0, 0, 107, 107).
void showState(engine::MenuItemSprite* item, bool on, const char* onFile, const char* offFile);
// The music switch's tap: flips Config's music flag, shows it and writes "sound_bg";
// ignored unless `panel` is fully opaque. The effects switch likewise.
void tapMusic(engine::MenuItemSprite* item, const engine::Node* panel);
void tapEffects(engine::MenuItemSprite* item, const engine::Node* panel);

inline constexpr const char* BG_ON = "pop_sound_bg_on.png";
inline constexpr const char* BG_OFF = "pop_sound_bg_off.png";
inline constexpr const char* EFF_ON = "pop_sound_eff_on.png";
inline constexpr const char* EFF_OFF = "pop_sound_eff_off.png";

}  // namespace sound_switch
