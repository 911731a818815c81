// The one process-wide listener and log of banners and popups.
#include "game/level/GameEvents.h"

#include <utility>

namespace {

GameEvents::Listener& listener() {
    static GameEvents::Listener l;
    return l;
}

std::vector<GameEvents::Event>& events() {
    static std::vector<GameEvents::Event> log;
    return log;
}

// A run that nobody reads (the game in a window) must not grow without end.
constexpr size_t kLogLimit = 4096;

}  // namespace

void GameEvents::setListener(Listener l) { listener() = std::move(l); }

void GameEvents::report(const char* kind, const std::string& name) {
    auto& log = events();
    if (log.size() >= kLogLimit) log.erase(log.begin());
    log.push_back({kind, name});
    if (listener()) listener()(kind, name);
}

std::vector<GameEvents::Event> GameEvents::take() {
    std::vector<GameEvents::Event> out;
    out.swap(events());
    return out;
}

void GameEvents::clear() { events().clear(); }
