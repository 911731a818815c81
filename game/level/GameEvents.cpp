// The one process-wide listener and log of banners and popups.
#include "game/level/GameEvents.h"

#include <deque>
#include <iterator>
#include <utility>

namespace {

GameEvents::Listener& listener() {
    static GameEvents::Listener l;
    return l;
}

// A deque, so that a full log drops its oldest entry without moving the others (a run
// that nobody reads reports into a full log every time).
std::deque<GameEvents::Event>& events() {
    static std::deque<GameEvents::Event> log;
    return log;
}

}  // namespace

void GameEvents::setListener(Listener l) { listener() = std::move(l); }

void GameEvents::report(const char* kind, const std::string& name) {
    auto& log = events();
    if (log.size() >= kLogLimit) log.pop_front();
    log.push_back({kind, name});
    if (listener()) listener()(kind, name);
}

std::vector<GameEvents::Event> GameEvents::take() {
    auto& log = events();
    std::vector<GameEvents::Event> out(std::make_move_iterator(log.begin()), std::make_move_iterator(log.end()));
    log.clear();
    return out;
}

void GameEvents::clear() { events().clear(); }
