// The level scene: the board, its cycle of swap, collect, fall and refill, the goals and
// the HUD. One class of operations because every step of the cycle reads the same grid and
// layers; the operations are spread over one source file per concern (board model, input,
// matching, swap, gravity, effects, status, HUD, flow), each named after what it holds.
//
// Its state lives in small records, each with one owner (see each header):
//   board   BoardModel   the grid, the tile layers, tile properties, enemies, spawners and
//                        the cell predicates (game/board/BoardModel.h)
//   cycle   BoardCycle   the busy counter, the move in progress, the move and hint clocks
//   status  LevelStatus  status, limit, goal counters, score, combo (game/level/LevelStatus.h)
//   hud     LevelHud     the HUD nodes the scene changes, and the popup on top
//   intro   LevelIntro   the mission popup and the tutorial pages
//   gameData             the level record read from the level file (GameData.h)
// The simulator and the benchmarks read the level through LevelReadout (LevelReadout.h)
// only; the tests read through it too, and write the records only to set up a board.
//
// What to watch for:
// - The per-frame update runs its steps in a fixed order (settle, status test, hint, collect,
//   once-per-move turn, combo, mineral push, hint timer); changing the order changes play.
// - Operations of later features (special effects, obstacles, enemies, modes, level end,
//   tutorials, items) are called under their own names; see the comment at each.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "game/app/LoadingListener.h"
#include "game/board/BoardCycle.h"
#include "game/board/BoardModel.h"
#include "game/board/GameData.h"
#include "game/board/GameTypes.h"
#include "game/board/Jewel.h"
#include "game/board/MapProperty.h"
#include "game/board/SheetPictures.h"
#include "game/level/LevelHud.h"
#include "game/level/LevelIntro.h"
#include "game/level/LevelStatus.h"
#include "game/level/Target.h"

namespace engine {
class LabelAtlas;
class LabelTTF;
class LayerColor;
class MenuItemSprite;
class FiniteTimeAction;
class ProgressTimer;
class Sprite;
class Texture2D;
class TMXLayer;
}  // namespace engine

class GamePopup;

class GameScene : public engine::Layer, public LoadingListener {
public:
    static constexpr int COLS = BoardModel::COLS, ROWS = BoardModel::ROWS;
    // A cell of the board is one tile of the level's tile map.
    static constexpr float CELL = pictures::MAP_TILE;
    static constexpr int TAG_LOADING = 99;  // the loading layer, at z-order 99 of the scene
    // Children of boardLayer while a tutorial page is up: its dimming overlay and its arrow.
    static constexpr int TAG_TUTORIAL_OVERLAY = 99, TAG_TUTORIAL_ARROW = 1001;
    static constexpr int Z_LOADING = 99, Z_FADE_IN = 99;
    static constexpr int TAG_SELECT = 1;
    static constexpr int TAG_MOVE_ACTION = 2;

    // Sheet groups of the piece pictures (index 1 to 5 by kind).
    enum SheetGroup {
        SHEET_ACTIVE = 0, SHEET_NORMAL, SHEET_STYLE_50, SHEET_STYLE_60, SHEET_STYLE_70,
        SHEET_LINE_EFFECT, SHEET_AREA_EFFECT, SHEET_PARTICLE, SHEET_COMBO, SHEET_GROUPS
    };

    // ---- read access ----
    // A level scene built from these files ("" = the shipped "map/map-N.tmx" / tile file).
    static engine::Scene* sceneForLevel(int level, const std::string& levelFile, const std::string& tilesFile);
    int levelIndex() const { return currentLevel; }
    // The level's "game_type" text ("" before the level file is read).
    const std::string& gameType() const;
    // The "clear_jewel" goal records (type, count, effect).
    const std::vector<engine::RefPtr<GameJewel>>& goals() const;
    engine::TMXLayer* getLayer(const std::string& name) const;
    const MapProperty* propertyOfGID(int gid) const { return gid > 0 ? getPropertyMap(gid - 1) : nullptr; }
    bool isMissionOpen() const;
    // Dismissing is a touch on the mission popup.
    bool dismissMission();
    // The board waits for the introduction to end.
    bool isBoardFrozen() const { return intro.introPending; }
    // The board is at rest: nothing holds the busy counter, nothing moves, and while the
    // level plays nothing waits to be collected and no cell waits for a piece. Once the
    // level is over the per-frame update stops, so only the first two can still change.
    bool isSettled() const;
    // Seconds until the one-second swap rule lets a swap by.
    double swapReadyIn() const;

    static engine::Scene* scene();
    static GameScene* create() { return engine::createAutoreleased<GameScene>(); }
    bool init() override;
    ~GameScene() override;

    // ---- flow: construction, first build, restart, stage ----
    void loadingResource();
    void onLoadSuccess() override;
    void initStaticValue();
    // Builds the level from its file; false (logged) when the file is missing or malformed.
    bool buildLevel();
    void restart();
    void backHome(engine::Ref* sender);
    void actionBackMap() { backHome(nullptr); }
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;
    // True once the loading layer reported and the level was built.
    bool isLevelBuilt() const { return levelBuilt; }
    // Why the level or the tile-properties file was refused: one line per problem, naming
    // the file, the property or cell, and what is wrong (each also logged).
    const std::vector<std::string>& levelProblems() const { return buildProblems; }

    // ---- board model and level file ----
    bool loadPropertiesMap();
    bool loadLevel();
    void initLevel();
    Jewel* getJewel(int c, int r) const { return board.getJewel(c, r); }
    void setJewel(int c, int r, Jewel* jewel) { board.setJewel(c, r, jewel); }
    static constexpr engine::Vec2 getPosition(int c, int r) { return {CELL * c, -CELL * r}; }
    int getMapJewel(int c, int r) const { return board.getMapJewel(c, r); }
    void setTileIDJewel(int id, engine::Vec2 cell);
    int getMapGen(int c, int r) const { return board.getMapGen(c, r); }
    int getMapBar(int c, int r) const { return board.getMapBar(c, r); }
    int getMapRope(int c, int r) const { return board.getMapRope(c, r); }
    int getMapBalloon(int c, int r) const { return board.getMapBalloon(c, r); }
    int getMapJelly(int c, int r) const { return board.getMapJelly(c, r); }
    int getMapIce(int c, int r) const { return board.getMapIce(c, r); }
    int getMapMonster(int c, int r) const { return board.getMapMonster(c, r); }
    MapProperty* getPropertyMap(int id) const { return board.getPropertyMap(id); }
    int getTileID(const std::string& name) const { return board.getTileID(name); }
    int getTileID(const std::string& name, int level) const { return board.getTileID(name, level); }
    bool isJewelExist(int c, int r) const { return board.isJewelExist(c, r); }
    bool isJewel(int c, int r) const { return board.isJewel(c, r); }
    bool isJewelControler(int c, int r) const { return board.isJewelControler(c, r); }
    bool isJewelCanCollect(int c, int r) const { return board.isJewelCanCollect(c, r); }
    bool isJewelCanDrop(int c, int r) const { return board.isJewelCanDrop(c, r); }
    bool isEmptySlotJewel(int c, int r) const { return board.isEmptySlotJewel(c, r); }
    bool isSlotCanDropJewel(int c, int r) const { return board.isSlotCanDropJewel(c, r); }
    static bool isPlayableCell(int c, int r) { return BoardModel::isPlayableCell(c, r); }
    Jewel* createJewel(int kind, PieceStyle style);
    Jewel* addJewel(int c, int r, int kind, PieceStyle style, int rockLevel);
    Jewel* createRock(int kind, int level);
    engine::Sprite* createMapSprite(int gid);

    // ---- pieces and input ----
    void choseJewel(Jewel* jewel);
    void activeJewel(Jewel* jewel);
    void deActiveJewel(Jewel* jewel);
    engine::Texture2D* getTextureFromJewel(Jewel* jewel) const;
    engine::Texture2D* getJewelCollectImage(const GameJewel* goal) const;
    void unlockTouch();
    // The picture of a piece by group and kind (1 to 5); null when not loaded.
    engine::Texture2D* sheetTexture(int group, int kind) const;
    engine::Texture2D* colourBombTexture() const { return colourBombSheet; }
    // The picture a style has of its own for a colour: the plain, striped or area sheet of
    // that colour, or the colour-bomb sheet; false (and `out` untouched) for a style that
    // has none (the wide forms, which exist only while going off).
    bool styleSheet(PieceStyle style, int kind, engine::Texture2D*& out) const;

    // ---- matching ----
    std::vector<Jewel*> getCollectJewels(Jewel* jewel) const;
    std::vector<Jewel*> checkCollectJewel(Jewel* jewel) const { return getCollectJewels(jewel); }
    std::vector<Jewel*> collectJewelByRow(Jewel* jewel) const;
    std::vector<Jewel*> collectJewelByCol(Jewel* jewel) const;
    std::vector<Jewel*> collectAllJewelRow() const;
    std::vector<Jewel*> collectAllJewelCol() const;
    // Both of the above, the field read once.
    void collectAllRuns(std::vector<Jewel*>& columns, std::vector<Jewel*>& rows) const;
    bool hasCollectAllJewel() const;
    bool checkSwapRow(Jewel* jewel, int c, int r, std::vector<Jewel*>& list) const;
    bool checkSwapCol(Jewel* jewel, int c, int r, std::vector<Jewel*>& list) const;
    bool checkSwapLine(Jewel* jewel, int c, int r, int dc, int dr, std::vector<Jewel*>& list) const;
    bool checkSwapJewel(int c, int r, std::vector<Jewel*>& list) const;
    std::vector<Jewel*> checkEatable(int c, int r) const;
    static bool hasContaint(int c, int r, const std::vector<Jewel*>& list);
    Jewel* searchAliveJewel() const;

    // ---- swap and resolve ----
    void setLockUpdate();
    void unlockUpdate();
    void moveJewel(Jewel* jewel, int direction);
    void swapJewel(Jewel* a, Jewel* b);
    void moveJewelToPostion(Jewel* jewel, engine::Vec2 point, float duration);
    void moveJewelToPostionRunEffect(Jewel* mover, Jewel* other, engine::Vec2 point, float duration);
    void setStyleJewel(const std::vector<Jewel*>& list, Jewel* jewel);
    void collectAllJewel();
    void addPointTextEffect(Jewel* jewel, int count);
    // A score pop-up label showing `points`, reused from the cache when one is free.
    engine::LabelTTF* pointLabel(int points);
    // A pop-up that ended: its label leaves the board and waits in the cache.
    void pointLabelDone(engine::LabelTTF* label, int points);
    void addTextCombo();
    void updateCountJewel(Jewel* jewel);

    // ---- gravity and refill ----
    void switchJewel(Jewel* jewel, int c, int r);
    void genMoveJewelNextStep(Jewel* jewel);
    void sortJewelByCol(int c);
    void sortJewelByCol(int c, int r);
    bool waitJewelDrop(int c, int r) const;
    void reSort();
    void sortJewel();
    // New pieces at the entry cells above every empty slot they can reach.
    void addNewJewels();
    // Both gravity passes, then every piece given a path sets off.
    void pushJewel();
    // addNewJewels then pushJewel, as every fall step and the per-frame update run them.
    void refillAndPush();
    std::vector<engine::FiniteTimeAction*> getMoveJewel(Jewel* jewel, bool quiet);
    void jewelMoveStart(engine::Node* node);
    void moveJewelEndStep(engine::Node* node);
    void playDropSound();
    bool hasPush() const { return board.hasPush(); }
    void reshuffle();
    void reCreateJewel(engine::Node* node);

    // ---- special jewels and what each does when it goes off ----
    void setEffectJewel(Jewel* jewel, PieceStyle style);
    void setJewelEffectDelay(engine::Node* node);
    void runEffectJewel(Jewel* jewel);
    void collectEffectSlide(Jewel* jewel);
    void createCollectEffectJewel(Jewel* mover, Jewel* other);
    bool clearAndRunEffectJewel();
    // One lightning bolt: the target is struck 0.6 s later (collectEffectSlide).
    void effectThunderFromJewel(Jewel* source, Jewel* target);
    // The cells an area blast clears, each sending a particle into `boom`.
    void addEffectBoom(Jewel* jewel, class EffectBoom* boom);
    // One point of damage to the first entry of the boss list.
    void attackBoss();
    // Row (vertical = false) or column sweep of a stripe; `wide` sweeps three lines.
    void sweepLine(Jewel* stripe, bool vertical, bool wide);
    // An area blast: 3 x 3 for style 70, 5 x 5 for style 71.
    void blastArea(Jewel* bomb);
    // The piece a colour bomb takes its colour from: its partner while that is still on
    // the board, otherwise a random plain jewel (null when there is none).
    Jewel* bombPartner(Jewel* bomb);
    // The dimming overlay of a lightning effect, gone `seconds` later.
    void addDimOverlay(float seconds);
    // Bolts from each piece to the next (the first from `from`), bolt i fired i x 0.15 s
    // on; answers when the last one fires.
    float fireChain(Jewel* from, const std::vector<Jewel*>& targets);
    void flyToBoss(Jewel* jewel);

    // ---- obstacles (their reactions come with the obstacles) ----
    // One hit on `cell` from the jewel destroyed at `origin` (an own-cell hit when both are
    // equal); nonzero when an obstacle took it. Each clear* answers 1 when it took the hit.
    int clearEffect(engine::Vec2 cell, engine::Vec2 origin, int kind);
    int clearIce(int c, int r);
    int clearRope(int c, int r);
    int clearJelly(int c, int r);
    int clearBalloon(int c, int r);
    int clearMonster(int c, int r, int kind);
    void downLevelRock(Jewel* rock);
    // The once-per-move obstacle step: enemies' turn, balloon spawners, balloons rising.
    void runEffectBalloon();
    void moveUpBalloonDone(engine::Node* node, class DataCell* cell);
    bool isJewelIceCanUpLevel(int c, int r) const;
    bool checkMineral() const;
    void pushMineral();
    // A sprite playing `texture` as `frames` side-by-side frames; loops -1 forever, 0 once,
    // n times otherwise; a finite one is removed through target's removeObject.
    engine::Sprite* createAnimateSprite(engine::Texture2D* texture, int frames, float delay, int loops,
                                        GameScene* target);
    // The "level" of the tile at a cell of an obstacle layer; 0 without a tile.
    int tileLevel(engine::TMXLayer* layer, int c, int r) const { return board.tileLevel(layer, c, r); }
    // Monsters from the "monster" layer (at most one per column) into the boss list.
    void createMonsters();

    // ---- goals, limit, status ----
    // Whether a level type counts moves or seconds; by its text or its parsed value.
    static bool isGameCountMove(std::string type);
    static bool isGameCountTime(std::string type);
    static bool isGameCountMove(GameType type) { return countsMoves(type); }
    static bool isGameCountTime(GameType type) { return countsTime(type); }
    Target* createTarget(engine::Texture2D* texture, int* counter);
    Target* createTarget(const std::string& tileName, int* counter);
    void initTarget();
    void initTopTarget();
    void actionTarget(int* counter);
    void timeCount();
    void initProgressTime();
    void update(float dt) override;
    // True when it ended the level or changed the board.
    bool checkGameStatus();
    void updateGameStatus(float dt);
    void addTextCenterEffect(const std::string& picture);
    void updateStarMeter(int oldScore, int newScore);
    void starUp(engine::Node* marker);

    // ---- modes (the bomb and the sequence strip come with the modes) ----
    void unlockBoom(Jewel* jewel);
    void sequenCathJewels(Jewel* jewel);

    // ---- boss battles, bomb, sequence strip, letters, tutorials ----
    // (GameSceneBoss.cpp, GameSceneModes.cpp, GameSceneTutorial.cpp)
    void createBoss();
    void bossAttackIce(class Boss* boss);
    void bossAttackIceToJewel(engine::Node* node, class DataCell* cell);
    void createModeObjects();
    void moveJewelUnlockBoomDone(engine::Sprite* sprite, int kind);
    void moveJewelSequenCathDone(engine::Sprite* sprite, int kind);
    bool clearWord(int c, int r);
    void addLetterLabel(Jewel* jewel);
    void endHelpMission();
    void showTutorialPage(int step);
    void showGoalPage();

    // ---- level end: the bonus, the result popups and their buttons (GameSceneLevelEnd) ----
    void initWin();
    void bonusDone(engine::Node* star);
    void createVictoryPopup();
    void showHelpPopupBeforeLoose();
    void createGameoverPopup(engine::Ref* sender);
    void playon(engine::Ref* sender);
    void onNextLevelClicked(engine::Ref* sender);
    void onReplayClicked(engine::Ref* sender);
    void countCountLife();
    // Closes the result popup, slides the board away and rebuilds the scene for
    // currentLevelIndex (next level and replay).
    void slideOutAndRestart();

    // ---- items: the item bar, the hammer and the extra limit (GameSceneItems) ----
    static constexpr int TAG_LAYER_BLACK = 1500;
    static constexpr int ITEM_HAMMER = 0, ITEM_EXTRA_LIMIT = 1, ITEM_STORE = 2;
    void addItemBoard();
    void onUseItem(int kind);
    void hintWhenUseHammer();
    // The hammer branch of choseJewel: true when an armed hammer took the touched piece.
    bool hammerJewel(Jewel* jewel);
    void saveMe(engine::Ref* sender);
    void showShopPopup();

    // ---- hints and the mission popup ----
    void createHintPopup();
    void endHint();
    void countTimeHint();
    // True when it showed the next tutorial page (which edits the board).
    bool nextHint();
    void showHelpMission();

    // ---- HUD, pause menu, resources ----
    void loadResource();
    void initHUD();
    void removeObject(engine::Node* node);
    static void clearActionAndScheduleNode(engine::Node* node);
    void menuPauseCallback(engine::Ref* sender);
    void soundEffect(engine::Ref* sender);
    void soundBG(engine::Ref* sender);
    void ReceiveSelector(const std::string& body);
    // The loading list, in the order the loading layer is given it.
    static std::vector<std::string> preloadList();
    static void preloadLevelEndPictures();
    float boardScale() const;

    // ---- state: the records (see the top of this file) ----
    BoardModel board;
    BoardCycle cycle;
    LevelStatus status;
    LevelHud hud;
    LevelIntro intro;
    engine::RefPtr<GameData> gameData;

private:
    engine::TMXLayer* layerNamed(const char* name) const;
    static int gidAt(engine::TMXLayer* layer, int c, int r) { return BoardModel::gidAt(layer, c, r); }
    bool readLevelProperties();
    void placePieces();
    void addBoardBacking();
    void detachOverlayLayers();
    bool scanColumnAbove(const BoardModel::ColumnCells& col, int c, int r, int* stop = nullptr);
    bool waitJewelDrop(const BoardModel::ColumnCells& col, int c, int r) const;
    // `waits`: whether the slot waits for a piece from straight above (waitJewelDrop), once
    // asked (an empty slot always is).
    bool reSortColumn(int c, int t, bool& preferLeft, bool& waits);
    Jewel* reSortCandidate(int c, int s, bool preferLeft, bool& fromLeft) const;
    // New pieces for the columns whose bit is set (at least every column with an empty
    // slot, as BoardModel::emptySlotColumns gives them); answers the columns still with one.
    unsigned fillEntries(unsigned columns);
    // sortJewel and reSort for the columns whose bit is set (at least every column with
    // an empty slot).
    void sortColumns(unsigned columns);
    void reSortColumns(unsigned columns);
    void startPendingFalls();
    void markCrossings(std::vector<Jewel*>& v, std::vector<Jewel*>& h);
    void collectGroups(const std::vector<Jewel*>& list, bool vertical);
    void awardGroupSpecial(const std::vector<Jewel*>& group, PieceStyle style);
    void playFailedSwap(Jewel* a, Jewel* b, engine::Vec2 pa, engine::Vec2 pb);
    void shrinkAway(Jewel* jewel);
    void settleBoard();
    bool goalMet();
    bool checkLimit();
    void hintTimer(float dt);
    void buildTopPanel();
    void buildLimitBox();
    void buildBoardLayer();
    void addPauseToggles(GamePopup* popup, float w);
    void addSheet(const std::string& file);

    engine::Texture2D* sheets[SHEET_GROUPS][kinds::LAST_COLOUR + 1] = {};  // by group and colour
    engine::Texture2D* colourBombSheet = nullptr;
    engine::Texture2D* mapSheet = nullptr;
    bool propertiesLoaded = false;
    int currentLevel = 0;   // the level number this scene was built for
    bool levelBuilt = false;
    std::vector<std::string> buildProblems;
    std::string tilePropertiesText;  // as read once per scene, for the level rules of every (re)build
    bool refuse(const std::vector<std::string>& problems);
    static const std::string& tilePropertiesName();
    // Finished score pop-up labels (LabelTTF) kept for reuse; at most kPointLabelCache
    // (a blast shows dozens at once).
    static constexpr size_t kPointLabelCache = 64;
    std::vector<std::pair<int, engine::RefPtr<engine::Node>>> pointLabels;  // by the amount shown
    // One label of each amount made (the first of all first): a new label is made like the
    // one of its amount, sharing its picture, or like the first. At most kPointLabelCache.
    std::vector<std::pair<int, engine::RefPtr<engine::Node>>> pointLabelModels;
};

// GameScene::getPosition of every cell, [c][r], for the scans that compare each piece with
// its cell's centre on every idle frame.
inline constexpr auto kCellCentres = [] {
    std::array<std::array<engine::Vec2, GameScene::ROWS>, GameScene::COLS> at{};
    for (int c = 0; c < GameScene::COLS; ++c)
        for (int r = 0; r < GameScene::ROWS; ++r)
            at[static_cast<size_t>(c)][static_cast<size_t>(r)] = GameScene::getPosition(c, r);
    return at;
}();
