// What the level shows the player that a headless run cannot see: centre banners and
// popups. The level reports each one here; a listener (the simulator, a test) may watch
// them as they happen, and a small log keeps them until someone takes it, so a reader
// that looks only now and then misses nothing.
#pragma once
#include <functional>
#include <string>
#include <vector>

class GameEvents {
public:
    struct Event {
        std::string kind;  // "banner" (the picture file) or "popup" (e.g. "mission", "pause")
        std::string name;
    };
    using Listener = std::function<void(const std::string& kind, const std::string& name)>;
    // The most events the log keeps; a full log forgets its oldest.
    static constexpr size_t kLogLimit = 4096;

    static void setListener(Listener l);
    static void report(const char* kind, const std::string& name);
    // The events reported since the last take, oldest first; the log is emptied.
    static std::vector<Event> take();
    static void clear();
};
