// One piece on the board: a sprite that knows its cell, kind and style and reads the
// finger itself.
//
// Every piece registers for touches while it is on the stage, at priority 0 and without
// swallowing, so every piece sees every touch and only the one under the finger claims it.
// A swipe becomes one move (touchState 1 until the finger lifts); a touch that never becomes
// a swipe is a tap, which the scene uses for tap-to-swap.
// Watch out: the scene keeps plain pointers to pieces in its grid (BoardModel); code that
// may outlive a piece (a selection, a tutorial pair) holds a WeakRef instead.
#pragma once
#include <optional>
#include <string>
#include <vector>
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "game/board/GameTypes.h"

class GameScene;

// The cell centres a piece has been given to fall through and whose animation has not
// started yet. The number of non-empty paths among all live pieces is counted here, so
// gravity can tell without a walk over the board that no piece waits to be set moving.
// Kept by the path itself (a piece that goes with its path pending takes its count along),
// so no caller has to remember to lower it; pieces live on the main thread only.
class DropPath {
public:
    using const_iterator = std::vector<engine::Vec2>::const_iterator;
    using iterator = const_iterator;
    using value_type = engine::Vec2;

    DropPath() = default;
    DropPath(const DropPath&) = delete;
    DropPath& operator=(const DropPath&) = delete;
    ~DropPath() {
        if (!points_.empty()) --pending_;
    }

    void push_back(engine::Vec2 p) {
        if (points_.empty()) ++pending_;
        points_.push_back(p);
    }
    void clear() {
        if (!points_.empty()) --pending_;
        points_.clear();
    }
    bool empty() const { return points_.empty(); }
    size_t size() const { return points_.size(); }
    const engine::Vec2& back() const { return points_.back(); }
    const_iterator begin() const { return points_.begin(); }
    const_iterator end() const { return points_.end(); }
    const std::vector<engine::Vec2>& points() const { return points_; }
    friend bool operator==(const DropPath& a, const std::vector<engine::Vec2>& b) { return a.points_ == b; }

    // Live pieces (of any scene) holding a non-empty path.
    static int pending() { return pending_; }

private:
    std::vector<engine::Vec2> points_;
    static inline int pending_ = 0;
};

// Swipe directions.
enum jewel_move { JEWEL_MOVE_LEFT = 0, JEWEL_MOVE_RIGHT = 1, JEWEL_MOVE_DOWN = 2, JEWEL_MOVE_UP = 3 };

class Jewel : public engine::Sprite, public engine::TouchDelegate {
public:
    static constexpr int TOUCH_IDLE = 2, TOUCH_STARTED = 0, TOUCH_USED = 1;
    static constexpr int COLLECT_NORMAL = 3, COLLECT_MARKED = 4;
    static constexpr int KIND_COLOUR_BOMB = kinds::COLOUR_BOMB, KIND_ROCK = kinds::ROCK;
    static constexpr int TAG_LETTER = 150001;  // the child label drawing a letter jewel's letter

    // Null texture is allowed (a picture that failed to load): the piece then has no touch area.
    static Jewel* create(engine::Texture2D* texture);
    static Jewel* create(engine::Texture2D* texture, const engine::Rect& rect);

    bool initWithTexture(engine::Texture2D* texture) override;
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) override;

    engine::Rect rect() const;
    bool containsTouchLocation(engine::Touch* touch) const;
    void registerTouch();
    void unregisterTouch();

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    void setStyle(PieceStyle s) { style = s; }
    void setGameScene(GameScene* scene) { gameScene = scene; }
    void setData(int c, int r, int k) { col = c; row = r; kind = k; }
    bool isMarked() const { return collectState == COLLECT_MARKED; }

    GameScene* gameScene = nullptr;
    engine::Vec2 touchStart;
    int touchState = TOUCH_IDLE;
    int collectState = COLLECT_NORMAL;
    std::optional<std::string> letter;  // the letter of a "clear_word" jewel
    int letterIndex = 0;
    int col = 0;
    int row = 0;
    int kind = 0;
    PieceStyle style = PieceStyle::Plain;
    int touchWidth = 0, touchHeight = 0;
    int rockLevel = 0;
    DropPath dropPath;
    bool touchRegistered = false;
    bool effectStarted = false;
    // Counted toward the "clear_jewel" goals already: a combination counts its two pieces
    // when the pair starts, and their collection by the effect must not count them again.
    bool goalCounted = false;
    bool movedLastStep = false;
    // The piece a special goes off with (a fall's group mate, the stripe that swept it).
    engine::WeakRef<Jewel> partner;

    Jewel() = default;
    ~Jewel() override;

private:
    static Jewel* createWith(engine::Texture2D* texture, const engine::Rect* rect);
    void initTouchState(engine::Texture2D* texture);
};
