// One simulator run against one level scene. The session owns the engine set-up for the
// run (search paths, store, clock, seed, audio recorder, event log) and undoes it in its
// destructor.
//
// Time only moves through frame(): one mainLoop of 1/30 s, after which an intro popup that
// has opened is dismissed when the run skips the intro.
#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Scene.h"
#include "game/level/LevelReadout.h"
#include "tools/sim/Options.h"
#include "tools/sim/Script.h"

class GameScene;

namespace engine {
class NullRenderer;
class RecordingAudio;
}  // namespace engine

namespace sim {

class Session {
public:
    static constexpr float kFrame = 1.0f / 30;
    static constexpr int kSettleFrames = 120 * 30;

    Session(const Options& options, std::ostream& out, std::ostream& err, std::string scriptName);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Builds the level and waits until it is ready; 0, or the exit status of the failure
    // (its line already written).
    int start();
    // Runs the commands in order; the exit status of the whole run.
    int run(const std::vector<Command>& commands);

    // ---- the pieces of a run (public for the tests) ----
    void frame();
    void frames(long n);
    // Frames until the board is at rest; false when it was not within 120 s.
    bool settle();
    bool quiet() const;
    // What keeps the board from rest, for messages ("busy counter 2, pieces moving").
    std::string busyReason() const;
    void swipe(int col, int row, int direction);
    void tap(int col, int row);
    void touch(engine::Vec2 designPoint);
    void back();
    // A finger on the n-th (from 1) visible, enabled button showing `picture`; false (its
    // line written) when there is none.
    bool pressButton(const std::string& picture, long n);
    // A finger on that item-bar button; false (its line written) without a bar.
    bool useItem(ItemKind kind);
    // Up to `moves` moves; false when the bot found the board stuck.
    bool bot(long moves, BotKind kind);
    // One JSON line of the level's state and the events since the previous dump.
    std::string dump();

    GameScene* scene() const { return scene_.get(); }
    // What the run reads of the level; only while scene() is there.
    LevelReadout view() const;

private:
    bool waitForPictures();
    // The home screen or the world map as the first scene; 0 or the exit status.
    int startOutside();
    // A level scene that the map started becomes the run's level, ready as with --level.
    void adoptLevelScene();
    // A home screen that came on the stage is built before the run goes on.
    void waitForHome();
    bool waitForMission();
    void dismissIntro();
    bool fading() const;  // a scene change runs (touches are off)
    bool introPopupUp() const;
    bool playing() const;  // the scene is there and its level still plays
    engine::Vec2 pieceInWorld(int col, int row) const;
    void finger(engine::Vec2 from, engine::Vec2 to);
    int64_t msSinceLastSwap() const;
    void warn(const std::string& what);
    void onEvent(const std::string& kind, const std::string& name);

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    std::string scriptName_;
    int line_ = 0;  // script line being run, 0 before the first command
    std::string tempDir_;
    // The last few game log lines, for failure messages: a ring, the next slot to write
    // at recentNext_, recentCount_ of them written.
    std::array<std::string, 8> recentLog_;
    size_t recentNext_ = 0;
    size_t recentCount_ = 0;
    std::string buildFailure() const;
    void quietenLog();
    std::unique_ptr<engine::NullRenderer> renderer_;
    engine::RecordingAudio* audio_ = nullptr;  // owned by the audio engine
    engine::WeakRef<GameScene> scene_;
    // What the last look at the stage saw (adoptLevelScene, waitForHome): the casts are
    // made again only when one of these changed or a fade was on.
    engine::WeakRef<engine::Scene> seenStage_;
    engine::WeakRef<engine::Node> seenStageChild_;
    GameScene* seenScene_ = nullptr;
    bool seenFade_ = true;
    unsigned short botState_[3] = {};  // the random bot's own 48-bit generator
    bool missionSeen_ = false;
    bool introPending_ = false;
    std::vector<std::string> banners_, popups_;
};

}  // namespace sim
