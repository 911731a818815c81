/*
 * Streams a level's state as one compact JSON object through a rapidjson writer into a string
 * buffer. dumpJson opens the root object and calls the helpers one after another on the same
 * writer, so the order of the calls is the order of the members in the output. A helper writes its
 * key and then a complete value, leaving the writer ready for the next key. The level pointer may
 * be null throughout: the board helpers then write empty arrays or objects, nulls or default
 * values, and their keys stay in place.
 */
#include "tools/sim/Dump.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "game/app/Globals.h"
#include "game/board/GameTypes.h"
#include "game/board/MapProperty.h"
#include "game/level/LevelReadout.h"
#include "game/map/MapReadout.h"
#include "game/map/Progress.h"

namespace sim {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Inside an object the writer takes keys and values by turns, so a call must be followed by
// exactly one value, array or object before the next key.
void key(Writer& w, const char* k) { w.Key(k); }

void strings(Writer& w, const char* k, const std::vector<std::string>& list) {
    key(w, k);
    w.StartArray();
    // Passing the length keeps a NUL inside the text: the writer escapes it instead of ending the
    // string there.
    for (const std::string& s : list) w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
    w.EndArray();
}

void counters(Writer& w, const LevelReadout* g) {
    key(w, "counters");
    w.StartObject();
    // A value-initialised record stands in for a missing level, so the same six keys are written
    // either way.
    LevelReadout::Counters n = g ? g->counters() : LevelReadout::Counters{};
    const std::pair<const char*, int> list[] = {
        {"jellyLeft", n.jellyLeft},     {"monsterLeft", n.monsterLeft}, {"bossLeft", n.bossLeft},
        {"balloonLeft", n.balloonLeft}, {"rockLeft", n.rockLeft},       {"lettersLeft", n.lettersLeft},
    };
    for (const auto& [name, value] : list) {
        key(w, name);
        w.Int(value);
    }
    w.EndObject();
}

void goals(Writer& w, const LevelReadout* g) {
    key(w, "goals");
    w.StartArray();
    // Both arms of the conditional yield a vector by value, and the range-for keeps that temporary
    // alive for the whole loop; without a level it is empty and the member is [].
    for (const LevelReadout::Goal& goal : g ? g->goals() : std::vector<LevelReadout::Goal>{}) {
        w.StartObject();
        key(w, "type");
        w.Int(goal.type);
        key(w, "count");
        w.Int(goal.count);
        key(w, "effect");
        w.Int(goal.effect);
        w.EndObject();
    }
    w.EndArray();
}

void grid(Writer& w, const LevelReadout* g) {
    key(w, "grid");
    w.StartArray();
    // Rows are the outer arrays, so a reader indexes grid[row][col], while piece() takes the
    // column first. A null level ends the loop before its first pass.
    for (int r = 0; g && r < LevelReadout::ROWS; ++r) {
        w.StartArray();
        for (int c = 0; c < LevelReadout::COLS; ++c) {
            // A piece counts only while the "jewel" layer still has its tile.
            std::optional<LevelReadout::Piece> j = g->piece(c, r);
            if (!j) {
                // An empty cell still takes its place in the row, so an index in the array remains
                // the column number.
                w.Null();
                continue;
            }
            w.StartObject();
            key(w, "kind");
            w.Int(j->kind);
            key(w, "style");
            w.Int(j->style);
            // "rock" and "letter" are written only for pieces that have them; a reader has to test
            // for the member rather than expect a zero or an empty text.
            if (kinds::isRock(j->kind)) {
                key(w, "rock");
                w.Int(j->rockLevel);
            }
            if (j->letter) {
                key(w, "letter");
                w.String(j->letter->c_str(), static_cast<rapidjson::SizeType>(j->letter->size()));
            }
            w.EndObject();
        }
        w.EndArray();
    }
    w.EndArray();
}

void layers(Writer& w, const LevelReadout* g) {
    key(w, "layers");
    w.StartObject();
    // This list fixes the order of the members. A layer the level does not have is left out
    // altogether, which tells it apart from a layer that is there but has no tiles: that one is
    // written as rows of empty strings.
    for (const char* name : {"jewel", "gen", "map", "ice", "rope", "jelly", "balloon", "monster", "boss", "boom"}) {
        if (!g || !g->hasLayer(name)) continue;
        key(w, name);
        w.StartArray();
        for (int r = 0; r < LevelReadout::ROWS; ++r) {
            w.StartArray();
            for (int c = 0; c < LevelReadout::COLS; ++c) {
                std::string label = tileLabel(*g, g->tileAt(name, c, r));
                w.String(label.c_str(), static_cast<rapidjson::SizeType>(label.size()));
            }
            w.EndArray();
        }
        w.EndArray();
    }
    w.EndObject();
}

// The living monsters in the scene's order; the colour is the jewel kind that kills one.
void monsters(Writer& w, const LevelReadout* g) {
    key(w, "monsters");
    w.StartArray();
    for (const LevelReadout::Monster& m : g ? g->monsters() : std::vector<LevelReadout::Monster>{}) {
        w.StartObject();
        key(w, "col");
        w.Int(m.col);
        key(w, "row");
        w.Int(m.row);
        key(w, "colour");
        w.Int(m.colour);
        w.EndObject();
    }
    w.EndArray();
}

void scene(Writer& w, const SceneDump& d) {
    key(w, "scene");
    w.String(d.scene.c_str(), static_cast<rapidjson::SizeType>(d.scene.size()));
    // The members below belong to the world map alone; without its record the helper ends here,
    // with "scene" as the only member written.
    if (!d.map) return;
    // The lives are a member of every dump already ("lives", before "scene").
    const MapReadout& m = *d.map;
    key(w, "countdown");
    w.String(m.countdown.c_str(), static_cast<rapidjson::SizeType>(m.countdown.size()));
    // The range test comes before the casts because converting a float beyond int's range is
    // undefined. An offset of -320.0 survives the round trip through int and is written as -320;
    // -320.5 becomes -320 on the way, differs, and goes out as a double.
    key(w, "mapOffset");
    // Offsets are whole points in practice; a fraction (mid-drag) is written as such.
    if (m.mapOffset > -1e7f && m.mapOffset < 1e7f && m.mapOffset == static_cast<float>(static_cast<int>(m.mapOffset))) w.Int(static_cast<int>(m.mapOffset));
    else w.Double(static_cast<double>(m.mapOffset));
    key(w, "levels");
    w.StartArray();
    for (const MapLevelReadout& l : m.levels) {
        w.StartObject();
        key(w, "number");
        w.Int(l.number);
        key(w, "state");
        w.Int(l.state);
        key(w, "stars");
        w.Int(l.stars);
        key(w, "highscore");
        w.Int(l.highscore);
        w.EndObject();
    }
    w.EndArray();
}

void ints(Writer& w, const char* k, const std::vector<int>& list) {
    key(w, k);
    w.StartArray();
    for (int v : list) w.Int(v);
    w.EndArray();
}

// The boss, the bomb and the sequence strip (null where the level has none), the word and
// the level-1 tutorial's page.
void modes(Writer& w, const LevelReadout* g) {
    key(w, "boss");
    // The optional lives for the whole if statement, so the fields are read only when it holds a
    // value. Boss, bomb and sequence all write null otherwise, which keeps the three keys in every
    // dump.
    if (auto b = g ? g->boss() : std::nullopt) {
        w.StartObject();
        key(w, "health");
        w.Int(b->health);
        key(w, "shown");
        w.Int(b->shown);
        w.EndObject();
    } else {
        w.Null();
    }
    key(w, "bomb");
    if (auto b = g ? g->bomb() : std::nullopt) {
        w.StartObject();
        ints(w, "code", b->code);
        key(w, "solved");
        w.Int(b->solved);
        w.EndObject();
    } else {
        w.Null();
    }
    key(w, "sequence");
    if (auto s = g ? g->sequence() : std::nullopt) {
        w.StartObject();
        ints(w, "current", s->current);
        key(w, "progress");
        w.Int(s->progress);
        key(w, "remaining");
        w.Int(s->remaining);
        w.EndObject();
    } else {
        w.Null();
    }
    key(w, "word");
    // The local string owns the text while the writer reads it through the pointer.
    const std::string word = g ? g->word() : "";
    w.String(word.c_str(), static_cast<rapidjson::SizeType>(word.size()));
    key(w, "tutorialStep");
    w.Int(g ? g->tutorialStep() : 0);
}

}  // namespace

// With a name "x", level 2 gives "x:2" and level 0 gives plain "x". Id 0 is answered before the
// lookup, and an id such as 37 with no properties, or with an unnamed entry, gives "37".
std::string tileLabel(const LevelReadout& scene, int gid) {
    if (gid == 0) return "";
    const MapProperty* p = scene.propertyOfGID(gid);
    if (!p || p->name.empty()) return std::to_string(gid);
    return p->level ? p->name + ":" + std::to_string(p->level) : p->name;
}

// The level number comes as its own argument because the scene may be null, and the saved progress
// is still looked up by it.
std::string dumpJson(const LevelReadout* g, int level, const std::vector<std::string>& sounds,
                     const std::vector<std::string>& banners, const std::vector<std::string>& popups,
                     const SceneDump* sceneDump, const std::vector<std::string>& bridge) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    key(w, "level");
    w.Int(level);
    key(w, "gameType");
    std::string type = g ? g->gameType() : "";
    w.String(type.c_str(), static_cast<rapidjson::SizeType>(type.size()));
    const std::pair<const char*, int> fields[] = {
        {"gameStatus", g ? g->gameStatus() : 0}, {"limitLeft", g ? g->limitLeft() : 0},
        {"score", g ? g->score() : 0},           {"comboCount", g ? g->comboCount() : 0},
        {"lockCount", g ? g->lockCount() : 0},
    };
    for (const auto& [name, value] : fields) {
        key(w, name);
        w.Int(value);
    }
    counters(w, g);
    goals(w, g);
    grid(w, g);
    layers(w, g);
    key(w, "events");
    w.StartObject();
    strings(w, "sounds", sounds);
    strings(w, "banners", banners);
    strings(w, "popups", popups);
    // This member depends on the run, unlike the three lists before it, which are written even
    // when empty.
    if (!bridge.empty()) strings(w, "bridge", bridge);
    w.EndObject();
    key(w, "progress");
    w.StartObject();
    // Progress is read by level number and not from the scene, so it is filled in even when the
    // scene has gone.
    LevelProgress p = readProgress(level);
    key(w, "state");
    w.Int(p.state);
    key(w, "rank");
    w.Int(p.rank);
    key(w, "highscore");
    w.Int(p.highscore);
    w.EndObject();
    monsters(w, g);
    key(w, "items");
    w.StartObject();
    // Without a scene the owned items come from the store, so the counts are still real ones and
    // not placeholders.
    LevelReadout::Items owned = g ? g->items() : LevelReadout::storedItems();
    key(w, "hammer");
    w.Int(owned.hammer);
    key(w, "extra");
    w.Int(owned.extra);
    w.EndObject();
    key(w, "lives");
    w.Int(countLife);
    modes(w, g);
    // This has to stay after the older members, since readers rely on new ones being appended at
    // the end.
    if (sceneDump) scene(w, *sceneDump);
    w.EndObject();
    // The returned string copies the text before the buffer is destroyed. Line breaks and NULs
    // within values have been escaped, so the result is a single line and the copy ends at the
    // closing brace.
    return buffer.GetString();
}

}  // namespace sim
