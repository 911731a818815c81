#include "tools/sim/Session.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/backend/NullRenderer.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/scene/VisibleRect.h"
#include "game/app/Config.h"
#include "game/app/DataDirs.h"
#include "game/app/GamePopup.h"
#include "game/app/Globals.h"
#include "game/app/SplashScene.h"
#include "game/app/StoredKeys.h"
#include "game/board/GameScene.h"
#include "game/bridge/ProductItem.h"
#include "game/desktop/DesktopHost.h"
#include "game/level/GameEvents.h"
#include "game/level/LevelReadout.h"
#include "game/map/MapLayer.h"
#include "game/map/MapReadout.h"
#include "game/map/Progress.h"
#include "tools/sim/BoardCopy.h"
#include "tools/sim/Dump.h"

namespace fs = std::filesystem;
using engine::Director;
using engine::Vec2;

namespace sim {

namespace {

// The decoder thread needs real time; the run's simulated clock does not move meanwhile.
constexpr auto kPictureTimeout = std::chrono::seconds(60);
constexpr int kMissionFrames = 10 * 30;
constexpr float kSwipeDistance = 60;
// A swipe the game refused this many times in a row means the bot misreads the board.
constexpr int kMaxRefusals = 3;
// Reshuffles come from the idle-second hint check; this many idle seconds without a move
// means the board is stuck.
constexpr int kMaxIdleSecondsWithoutMove = 10;
// However the limit moves, a bot waiting this many seconds for a move gives up.
constexpr int kMaxWaitWithoutMove = 600;

std::string makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "pebblequest-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

Vec2 directionVector(int direction) {
    switch (direction) {
        case JEWEL_MOVE_LEFT: return {-kSwipeDistance, 0};
        case JEWEL_MOVE_RIGHT: return {kSwipeDistance, 0};
        case JEWEL_MOVE_DOWN: return {0, -kSwipeDistance};
        default: return {0, kSwipeDistance};
    }
}

}  // namespace

Session::Session(const Options& options, std::ostream& out, std::ostream& err, std::string scriptName)
    : options_(options), out_(out), err_(err), scriptName_(std::move(scriptName)) {
    // Every run starts as a fresh process would: no product list, nobody logged in.
    listProduct.clear();
    facebookID.clear();
    accessToken.clear();
    name.clear();
    gameID.clear();
    engine::setLogSink([this](const std::string& line) {
        // A ring: the game logs a line for every piece collected, so keeping the last
        // few must not move strings or allocate once the slots have grown.
        recentLog_[recentNext_].assign(line);
        recentNext_ = (recentNext_ + 1) % recentLog_.size();
        if (recentCount_ < recentLog_.size()) ++recentCount_;
        if (options_.verbose) err_ << line << '\n';
    });
    tempDir_ = makeTempDir();
    auto* files = engine::FileUtils::getInstance();
    if (!tempDir_.empty()) files->setWritablePath(tempDir_);
    std::vector<std::string> search = options_.dataDirs;
    // An installed simulator reads the installed data; from the build tree, the assets.
    std::string installed = game::installedDataDir();
    search.push_back(installed.empty() ? std::string(PQ_DEFAULT_ASSET_DIR) : installed);
    files->setSearchPaths(search);

    engine::Clock::setSeconds(options_.clock);
    long seed = options_.seedGiven ? options_.seed : static_cast<long>(options_.clock);
    if (options_.seedGiven) game::setFixedSeed(seed);
    else game::clearFixedSeed();
    srand48(seed);
    botState_[0] = 0x330E;
    botState_[1] = static_cast<unsigned short>(seed & 0xFFFF);
    botState_[2] = static_cast<unsigned short>((seed >> 16) & 0xFFFF);

    currentLevelIndex = options_.level;
    game::levelFileOverride = options_.levelFile;
    game::tilePropertiesOverride = options_.tilesFile;

    auto recorder = std::make_unique<engine::RecordingAudio>();
    audio_ = recorder.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(recorder));
    GameEvents::setListener([this](const std::string& kind, const std::string& name) { onEvent(kind, name); });

    renderer_ = std::make_unique<engine::NullRenderer>(engine::NullRenderer::Headless);
    Director* d = Director::getInstance();
    d->setRenderer(renderer_.get());
    d->setFrameSize(640, 960);
    d->setAnimationInterval(1.0 / 30);
    d->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
}

Session::~Session() {
    GameEvents::setListener(nullptr);
    // The stand-in answers through the engine's bridge, so it goes before the engine.
    desktop::DesktopHost::destroyInstance();
    if (Director* d = Director::getInstanceIfAlive()) d->setRenderer(nullptr);
    engine::shutdownEngine();
    audio_ = nullptr;
    engine::setLogSink({});
    engine::setLogQuiet(false);
    game::levelFileOverride.clear();
    game::tilePropertiesOverride.clear();
    game::clearFixedSeed();
    engine::Clock::useSystemClock();
    if (!tempDir_.empty()) {
        std::error_code ec;
        fs::remove_all(tempDir_, ec);
    }
}

void Session::warn(const std::string& what) {
    err_ << "pebblequest-sim: ";
    if (line_ > 0) err_ << scriptName_ << ":" << line_ << ": ";
    err_ << what << '\n';
}

void Session::onEvent(const std::string& kind, const std::string& name) {
    if (kind == "banner") banners_.push_back(name);
    if (kind != "popup") return;
    popups_.push_back(name);
    if (name == "mission") missionSeen_ = true;
    if (name == "mission" || name == "tutorial") introPending_ = true;
}

LevelReadout Session::view() const { return LevelReadout(*scene()); }

// ---- start-up ----

int Session::start() {
    if (tempDir_.empty()) {
        warn("cannot create a temporary directory");
        return 1;
    }
    std::string store = options_.storePath.empty() ? tempDir_ + "/store.sqlite" : options_.storePath;
    if (!engine::UserDefault::getInstance()->setStoreFile(store)) {
        warn("bad --store '" + store + "' (cannot open a store there)");
        return 2;
    }
    // What the start-up writes (the lives asked for, the first scene's flags) is one commit;
    // the transaction ends before the first frame, or with this call on an early return.
    engine::UserDefault::Transaction startupWrites(*engine::UserDefault::getInstance());
    // The desktop stand-in answers for the app's Java part with its default products and
    // no log-in profile (a run never reads the player's own settings file).
    desktop::HostSettings host;
    desktop::parsePurchaseReply(options_.bridgeReply, host.purchase);
    desktop::DesktopHost::getInstance()->install(host);
    // The sound switches are read once per process; this run's store decides them.
    Config::getConfig()->init();
    // The stock the run asks for is the stored one every scene starts from.
    if (options_.lives >= 0) {
        countLife = options_.lives;
        engine::UserDefault::getInstance()->setIntegerForKey(keys::LIFE, countLife);
    }
    if (options_.start != Start::Level) {
        startupWrites.commit();
        int status = startOutside();
        if (status == 0) quietenLog();
        return status;
    }
    // Straight into a level, the lives are the ones the world map would credit.
    if (options_.lives < 0) creditLivesOnMapStart();

    engine::Scene* s = GameScene::scene();
    for (engine::Node* child : s->getChildren())
        if (auto* g = dynamic_cast<GameScene*>(child)) scene_ = g;
    if (!scene_.get()) {
        warn("the level scene could not be created");
        return 1;
    }
    startupWrites.commit();
    Director::getInstance()->runWithScene(s);
    if (!waitForPictures()) return 1;
    if (!view().isLevelBuilt()) {
        std::string what = options_.levelFile.empty() ? "level " + std::to_string(options_.level)
                                                      : "level file '" + options_.levelFile + "'";
        // One line: the first problem the level rules found (pebblequest-levels lists all).
        const std::vector<std::string>& problems = scene()->levelProblems();
        std::string why = problems.empty() ? buildFailure() : problems.front();
        if (problems.size() > 1) why += " (and " + std::to_string(problems.size() - 1) + " more)";
        warn(what + " could not be built" + (why.empty() ? "" : ": " + why));
        return 2;
    }
    if (!waitForMission()) return 1;
    quietenLog();
    return 0;
}

int Session::startOutside() {
    Director* d = Director::getInstance();
    if (options_.start == Start::Map) {
        d->runWithScene(MapLayer::scene());
        d->mainLoop(0);
        return 0;
    }
    engine::Scene* s = SplashScene::scene();
    auto* home = s->getChildren().empty() ? nullptr : dynamic_cast<SplashScene*>(s->getChildren()[0]);
    if (!home) {
        warn("the home scene could not be created");
        return 1;
    }
    engine::WeakRef<SplashScene> watch(home);
    d->runWithScene(s);
    auto deadline = std::chrono::steady_clock::now() + kPictureTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        d->mainLoop(0);
        if (!watch.get()) return 0;
        if (watch.get()->isBuilt()) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    warn("the home screen's pictures did not load within 60 s");
    return 1;
}

void Session::adoptLevelScene() {
    // A level scene that takes the stage goes on with the run: the one the map's play
    // starts, and the new one the home button puts there (and a replay without lives).
    engine::Scene* running = Director::getInstance()->getRunningScene();
    if (auto* fade = dynamic_cast<engine::TransitionScene*>(running)) running = fade->getInScene();
    if (!running || running->getChildren().empty()) return;
    auto* level = dynamic_cast<GameScene*>(running->getChildren()[0]);
    if (!level || level == scene_.get()) return;
    scene_ = level;
    missionSeen_ = false;
    // Loading takes no simulated time, as at the start of a --level run.
    if (!waitForPictures()) return;
}

void Session::waitForHome() {
    // The home screen the map's back button puts on the stage loads its pictures again;
    // as at the start, that takes no simulated time.
    engine::Scene* running = Director::getInstance()->getRunningScene();
    if (auto* fade = dynamic_cast<engine::TransitionScene*>(running)) running = fade->getInScene();
    if (!running || running->getChildren().empty()) return;
    auto* home = dynamic_cast<SplashScene*>(running->getChildren()[0]);
    if (!home || home->isBuilt()) return;
    engine::WeakRef<SplashScene> watch(home);
    auto deadline = std::chrono::steady_clock::now() + kPictureTimeout;
    while (watch.get() && !watch.get()->isBuilt() && std::chrono::steady_clock::now() < deadline) {
        Director::getInstance()->mainLoop(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool Session::fading() const {
    return dynamic_cast<engine::TransitionScene*>(Director::getInstance()->getRunningScene()) != nullptr;
}

// The ring explains a level that failed to build; once the run is under way nobody reads
// the log unless --verbose shows it, so the game's lines are not even formatted.
void Session::quietenLog() {
    if (!options_.verbose) engine::setLogQuiet(true);
}

std::string Session::buildFailure() const {
    // The game logs the reason first and then that the level was not built.
    for (size_t back = 1; back <= recentCount_; ++back) {
        const std::string& line = recentLog_[(recentNext_ + recentLog_.size() - back) % recentLog_.size()];
        if (line.find("not built") == std::string::npos) return line;
    }
    return "";
}

bool Session::waitForPictures() {
    // Frames of zero length: the loading takes no simulated time, so the run does not
    // depend on how fast the decoder thread happens to be.
    auto deadline = std::chrono::steady_clock::now() + kPictureTimeout;
    Director* d = Director::getInstance();
    while (std::chrono::steady_clock::now() < deadline) {
        d->mainLoop(0);
        if (!scene()) {
            warn("the level scene went away while loading");
            return false;
        }
        if (view().isLevelBuilt() || view().picturesLoaded()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    warn("the level's pictures did not load within 60 s");
    return false;
}

bool Session::waitForMission() {
    for (int i = 0; i < kMissionFrames && !missionSeen_; ++i) frame();
    if (!missionSeen_) {
        warn("the mission popup did not open within 10 s of the level build");
        return false;
    }
    // With the intro skipped, frame() has already dismissed it.
    return true;
}

bool Session::introPopupUp() const { return scene() && view().popupShowing(); }

void Session::dismissIntro() {
    // A tap anywhere ends the mission popup and a tutorial page; a page opened by the
    // dismissal itself is tapped away too.
    for (int guard = 0; introPending_ && guard < 16; ++guard) {
        introPending_ = false;
        if (!introPopupUp() && !(scene() && view().tutorialPageShowing())) break;
        touch(engine::VisibleRect::center());
    }
    introPending_ = false;
}

// ---- time ----

void Session::frame() {
    Director::getInstance()->mainLoop(kFrame);
    engine::Scene* stage = Director::getInstance()->getRunningScene();
    engine::Node* child = stage && !stage->getChildren().empty() ? stage->getChildren()[0] : nullptr;
    if (seenFade_ || !stage || stage != seenStage_.get() || child != seenStageChild_.get() || scene() != seenScene_) {
        adoptLevelScene();
        waitForHome();
        seenStage_ = engine::WeakRef<engine::Scene>(stage);
        seenStageChild_ = engine::WeakRef<engine::Node>(child);
        seenScene_ = scene();
        seenFade_ = fading();
    }
    // While a fade runs, touches are off: the intro waits for the fade to end.
    if (options_.intro == Intro::Skip && introPending_ && !fading()) dismissIntro();
}

void Session::frames(long n) {
    for (long i = 0; i < n; ++i) frame();
}

bool Session::quiet() const { return !scene() || view().isSettled(); }

std::string Session::busyReason() const {
    if (!scene()) return "no level scene";
    LevelReadout g = view();
    std::string why;
    auto add = [&](const std::string& part) { why += (why.empty() ? "" : ", ") + part; };
    if (g.lockCount()) add("busy counter " + std::to_string(g.lockCount()));
    if (g.hasPush()) {
        std::string where;
        for (int c = 0; c < LevelReadout::COLS && where.empty(); ++c)
            for (int r = 0; r < LevelReadout::ROWS && where.empty(); ++r) {
                const Jewel* j = g.isJewel(c, r) ? g.pieceNode(c, r) : nullptr;
                if (!j) continue;
                bool away = !(j->getPosition() == GameScene::getPosition(c, r));
                bool sliding = j->getActionByTag(GameScene::TAG_MOVE_ACTION) != nullptr;
                if (away || sliding)
                    where = " (first at (" + std::to_string(c) + ", " + std::to_string(r) + ")" +
                            (sliding ? ", sliding" : ", away from its cell") + ")";
            }
        add("pieces moving" + where);
    }
    if (g.hasCollectAllJewel()) add("pieces waiting to be collected");
    if (g.boardMoving()) add("cells waiting for a piece");
    return why.empty() ? "at rest" : why;
}

bool Session::playing() const {
    return scene() && view().gameStatus() == static_cast<int>(GameStatus::Playing);
}

bool Session::settle() {
    // Quiet at the end of two frames in a row: the frame that releases the board is
    // followed by one whose per-frame update (and status test) sees it at rest.
    int quietFrames = 0;
    for (int i = 0; i < kSettleFrames && quietFrames < 2; ++i) {
        frame();
        quietFrames = quiet() ? quietFrames + 1 : 0;
    }
    return quietFrames >= 2 || quiet();
}

// ---- input ----

Vec2 Session::pieceInWorld(int col, int row) const {
    if (!scene()) return GameScene::getPosition(col, row);
    return view().cellInWorld(col, row);
}

void Session::finger(Vec2 from, Vec2 to) {
    Director* d = Director::getInstance();
    d->dispatchTouch(0, 0, from);
    if (!(to == from)) d->dispatchTouch(1, 0, to);
    d->dispatchTouch(2, 0, to);
}

void Session::swipe(int col, int row, int direction) {
    Vec2 from = pieceInWorld(col, row);
    finger(from, from + directionVector(direction));
}

void Session::tap(int col, int row) {
    Vec2 at = pieceInWorld(col, row);
    finger(at, at);
}

void Session::touch(Vec2 designPoint) { finger(designPoint, designPoint); }

void Session::back() { Director::getInstance()->dispatchBackKey(); }

bool Session::pressButton(const std::string& picture, long n) {
    // The buttons a player sees: visible and enabled, in the order the stage holds them.
    engine::Scene* stage = Director::getInstance()->getRunningScene();
    engine::MenuItem* item = GamePopup::findButton(stage, picture, static_cast<int>(n));
    if (!item) {
        int shown = 0;
        while (GamePopup::findButton(stage, picture, shown + 1)) ++shown;
        warn("button: no " + (n > 1 ? "button " + std::to_string(n) + " " : std::string("button ")) +
             "showing the picture '" + picture + "' (" + std::to_string(shown) + " visible and enabled)");
        return false;
    }
    engine::Size size = item->getContentSize();
    Vec2 at = item->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    finger(at, at);
    return true;
}

bool Session::useItem(ItemKind kind) {
    std::optional<Vec2> at = scene() ? view().itemButtonInWorld(kind == ItemKind::Hammer) : std::nullopt;
    if (!at) {
        warn("item: the level has no item bar");
        return false;
    }
    finger(*at, *at);
    return true;
}

// ---- the bot ----

int64_t Session::msSinceLastSwap() const {
    int64_t now = engine::Clock::microseconds() / 1000;
    int64_t d = scene() ? now - view().lastSwapTime() : 1000;
    return d < 0 ? -d : d;
}

bool Session::bot(long moves, BotKind kind) {
    int refusals = 0;
    for (long n = 0; n < moves; ++n) {
        if (!playing()) break;
        if (!settle()) {
            warn("bot: the board did not come to rest within 120 s (" + busyReason() + ")");
            return false;
        }
        if (!playing()) break;
        std::vector<Move> legal = BoardCopy::capture(view()).legalMoves();
        // No move: the game reshuffles from its idle-second check; give it the seconds. A
        // reshuffle that finds no move either still spends the limit, so the level goes on
        // toward its end; only a board where nothing changes for that long is stuck.
        int limitSeen = view().limitLeft();
        for (int s = 0, total = 0; legal.empty() && s < kMaxIdleSecondsWithoutMove && total < kMaxWaitWithoutMove;
             ++s, ++total) {
            frames(30);
            settle();
            if (!playing()) break;
            legal = BoardCopy::capture(view()).legalMoves();
            if (view().limitLeft() != limitSeen) {
                limitSeen = view().limitLeft();
                s = 0;
            }
        }
        if (!playing()) break;
        if (legal.empty()) {
            warn("bot: no move on the board after " + std::to_string(kMaxIdleSecondsWithoutMove) + " idle seconds");
            return false;
        }
        while (msSinceLastSwap() < 1000) frame();
        const Move* m = kind == BotKind::Greedy
                            ? bestMove(legal)
                            : &legal[static_cast<size_t>(nrand48(botState_)) % legal.size()];
        int64_t before = view().lastSwapTime();
        swipe(m->col, m->row, m->direction);
        if (!scene()) break;
        if (view().lastSwapTime() == before) {
            if (++refusals >= kMaxRefusals) {
                warn("bot: the game refused the swipe at (" + std::to_string(m->col) + ", " + std::to_string(m->row) +
                     ") " + std::to_string(kMaxRefusals) + " times");
                return false;
            }
            frame();
            continue;
        }
        refusals = 0;
        if (!settle()) {
            warn("bot: the board did not come to rest within 120 s (" + busyReason() + ")");
            return false;
        }
    }
    // A level that ended plays out its bonus before the bot hands back.
    for (int i = 0; i < kSettleFrames && scene() && view().gameStatus() == static_cast<int>(GameStatus::Bonus); ++i)
        frame();
    return true;
}

// ---- the script ----

std::string Session::dump() {
    std::vector<std::string> sounds;
    if (audio_) {
        sounds = audio_->getPlayedEffects();
        audio_->clear();
    }
    std::vector<std::string> bridge = desktop::DesktopHost::getInstance()->takeSentActions();
    std::optional<LevelReadout> g;
    if (scene()) g.emplace(*scene());
    // The level the scene plays: one more after next level, the one the map started.
    int level = g && g->levelIndex() > 0 ? g->levelIndex() : options_.level;
    std::string json;
    if (!options_.startGiven) {
        json = dumpJson(g ? &*g : nullptr, level, sounds, banners_, popups_, nullptr, bridge);
    } else {
        SceneDump extra;
        extra.scene = runningSceneName();
        std::optional<MapReadout> map;
        if (MapLayer* m = runningMap()) map.emplace(readMap(*m));
        extra.map = map ? &*map : nullptr;
        json = dumpJson(g ? &*g : nullptr, options_.start == Start::Level ? level : currentLevelIndex, sounds,
                        banners_, popups_, &extra, bridge);
    }
    banners_.clear();
    popups_.clear();
    return json;
}

int Session::run(const std::vector<Command>& commands) {
    int status = 0;
    for (const Command& c : commands) {
        line_ = c.line;
        switch (c.kind) {
            case CommandKind::Swipe: swipe(c.col, c.row, static_cast<int>(c.direction)); break;
            case CommandKind::Tap: tap(c.col, c.row); break;
            case CommandKind::Touch: touch(Vec2(c.x, c.y)); break;
            case CommandKind::Wait: frames(static_cast<long>(c.seconds * 30 + 0.5)); break;
            case CommandKind::Frames: frames(c.count); break;
            case CommandKind::Settle:
                if (!settle()) {
                    warn("settle: the board did not come to rest within 120 s (" + busyReason() + ")");
                    status = 1;
                }
                break;
            case CommandKind::Bot:
                if (!bot(c.count, c.bot)) status = 1;
                break;
            case CommandKind::Back: back(); break;
            case CommandKind::Dump: out_ << dump() << '\n' << std::flush; break;
            case CommandKind::Button:
                if (!pressButton(c.picture, c.count)) return 2;
                break;
            case CommandKind::Item:
                if (!useItem(c.item)) return 2;
                break;
            case CommandKind::Profile:
                desktop::DesktopHost::getInstance()->setProfile(c.profileId, c.profileName, c.profileToken);
                break;
        }
    }
    line_ = 0;
    return status;
}

}  // namespace sim
