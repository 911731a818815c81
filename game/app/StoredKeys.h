// Every name under which the game keeps a value in the key-value store, with its type
// and default. Keys with "%d" take the 1-based level number (see levelKey).
// Watch out: the posted-score key ends in two "ß" (UTF-8 C3 9F C3 9F); without them it is
// a different key, and stored progress depends on the exact bytes.
#pragma once
#include <string>

namespace keys {

inline constexpr const char* SOUND_BG = "sound_bg";                 // bool, true
inline constexpr const char* SOUND_EFFECT = "sound_effect";         // bool, true
inline constexpr const char* LIFE = "life";                         // int, 5
inline constexpr const char* LAST_TIME = "last_time";               // double, 0
inline constexpr const char* ON_PAUSE = "onpause";                  // bool, false
inline constexpr const char* NO_LIFE = "no_life";                   // bool, false
inline constexpr const char* STATE = "state%d";                     // int, 2 (2 locked, 1 open, 0 done)
inline constexpr const char* RANK = "rank%d";                       // int, 0
inline constexpr const char* HIGHSCORE = "highscore%d";             // int, 0
inline constexpr const char* POSTED_SCORE = "level%dPostedScore\xC3\x9F\xC3\x9F";  // bool, false
inline constexpr const char* FRIENDS_HIGHSCORE = "HighScore%d";     // string (JSON), ""
inline constexpr const char* USER_FACEBOOK = "user_facebook";       // string, ""
inline constexpr const char* NAME = "name";                         // string, "Player"
inline constexpr const char* GAME_ID = "gameId";                    // string, ""
inline constexpr const char* FRIEND_FB = "friend_fb";               // string (JSON), ""
inline constexpr const char* LAST_TIME_LOAD_FB = "last_time_loadFB";            // double, 0
inline constexpr const char* LAST_TIME_LOAD_REQUEST = "last_time_loadRequest";  // double, 0
inline constexpr const char* ITEM_HAMMER = "item_bua";              // int, 1
inline constexpr const char* ITEM_ADD_MOVE = "item_add_move";       // int, 1

inline constexpr bool DEFAULT_SOUND = true;
inline constexpr int DEFAULT_LIFE = 5;
inline constexpr int DEFAULT_STATE = 2;
inline constexpr const char* DEFAULT_NAME = "Player";
inline constexpr int DEFAULT_ITEM = 1;

// A "%d" key with the level number put in place.
std::string levelKey(const char* format, int level);

}  // namespace keys
