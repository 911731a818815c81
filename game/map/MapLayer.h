// The world map: a strip 640 wide and 13 slices of 960 high, scrolled in a table view that
// keeps only the slices in sight; the level buttons from "map.json" travel with the slices
// as cells are reused. The heart shows the lives and the refill countdown and opens the
// store, the settings button folds out music, effects and back, and the avatar stands on
// the level reached.
//
// Watch out: lower slices draw over higher ones (z-order 13 - i), so a button near the top
// edge of a slice is never hidden by the slice above. `offsetY` outlives the layer: the
// level popup saves the scroll there, so coming back from a level shows the same place.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"
#include "game/map/Level.h"

namespace engine {
class LabelTTF;
class Menu;
class MenuItemSprite;
class Sprite;
class SpriteBatchNode;
}  // namespace engine
class Level;
class MapLayer;
class ShopPopup;

inline constexpr int MAP_SLICES = 13;
inline constexpr float MAP_SLICE_HEIGHT = 960;
inline constexpr float MAP_HEIGHT = MAP_SLICES * MAP_SLICE_HEIGHT;
inline constexpr int TAG_BTN_MESSAGE = 10000;

// The settings panel of the map and its three items.
extern engine::Sprite* bgSetting;
extern engine::MenuItemSprite* pBtnBgMap;
extern engine::MenuItemSprite* pBtnSoundMap;
extern engine::MenuItemSprite* pBtnBackMap;
// The social start-up of the map's update: cleared by every new map.
extern bool loaded;
extern bool loadedFacebook;
extern bool loggingFb;

// A friend standing on the map: social id and the level reached.
struct FriendOnMap {
    std::string fbId;
    int currlevel = 0;
};
extern std::vector<FriendOnMap> listFriendFB;

// The online operations the map calls. The game-server and social clients install them;
// while nobody is logged in the map never calls them, and unset ones are skipped.
struct MapSocial {
    std::function<void()> loginFB;
    // After a log-in answer: register the player with the game server, and (world map
    // only) post the scores it has not confirmed.
    std::function<void()> registerID;
    std::function<void()> checkPostedScore;
    std::function<void()> getAppRequest;
    std::function<void()> loadFriends;
    std::function<void()> requestFriend;
    std::function<void(int level)> loadHighScore;
    // Loads a picture from `url` into the sprite (the avatar cache).
    std::function<void(engine::Sprite* sprite, const std::string& url)> downloadImage;
    // Number of friend requests waiting (the request list).
    std::function<size_t()> pendingRequests;
    // Builds the friend-requests popup (it is shown and kept by the map).
    std::function<ShopPopup*()> createRequestsPopup;
    // The social graph's base address (ends with "/"); set with the social client.
    std::string graphBase;
};
MapSocial& mapSocial();
// The social graph's picture address of a social id.
std::string avatarUrl(const std::string& fbId);

// One slice of the map as a table cell; piece 0 is the bottom of the map.
class MapPiece : public engine::TableViewCell {
public:
    MapPiece(int index, MapLayer* owner);
    ~MapPiece() override;
    // Takes in every level whose height lies in this slice: (index x 960, index x 960 + 960].
    void addLevels();
    void setBackground(int slice);

    engine::Sprite* background = nullptr;
    int index = 0;
    MapLayer* owner = nullptr;
};

// The table view of the map, which cannot be dragged past its bottom or top end.
class myTableView : public engine::TableView {
public:
    static myTableView* create(engine::TableViewDataSource* dataSource, const engine::Size& size,
                               engine::Node* container);

protected:
    engine::Vec2 adjustDragMove(const engine::Vec2& move) override;
};

class MapLayer : public engine::Layer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static MapLayer* create() { return engine::createAutoreleased<MapLayer>(); }
    // A new scene holding a new map.
    static engine::Scene* scene();
    bool init() override;
    ~MapLayer() override;

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    // Table view.
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

    // Lives.
    void checkCountLife(float dt);
    void addLife(int n);
    void play();

    // Buttons.
    void helpGame(engine::Ref* sender);
    void soundBG(engine::Ref* sender);
    void soundEffect(engine::Ref* sender);
    void onBackMenuClicked(engine::Ref* sender);
    void openShop(engine::Ref* sender);
    void openMail(engine::Ref* sender);
    void requestFriend(engine::Ref* sender);
    void openMainShop();
    void playGame(engine::Ref* sender);
    // The level popup of a level that has a high score.
    void openLevelPopup(Level* level);

    void initFriendInMap(const std::string& json);
    // The host app's messages (log-in, purchases, the product list) while the map is on stage.
    void ReceiveSelector(const std::string& body);

    // The popup most recently opened from the map, or null once it has closed.
    ShopPopup* currentPopup() const { return popup.get(); }
    // What the open popup is ("levelPopup", "lives", "store", "requests"), empty without one.
    const std::string& popupKind() const;
    const std::vector<engine::RefPtr<Level>>& getLevels() const { return levels; }
    myTableView* getTable() const { return mapTable; }

    engine::Sprite* avatar = nullptr;
    float tickAccumulator = 0;
    int secondsToNextLife = 0;
    engine::LabelTTF* livesLabel = nullptr;
    engine::LabelTTF* countdownLabel = nullptr;
    std::vector<engine::RefPtr<Level>> levels;
    myTableView* mapTable = nullptr;
    engine::WeakRef<ShopPopup> popup;
    bool mailShown = false;
    engine::SpriteBatchNode* sliceBatches[MAP_SLICES] = {};

    // Whether a point (design coordinates) is on one of the map's own buttons (heart,
    // settings panel, mail). Level buttons leave such touches to them: a level's menu enters
    // the stage again whenever its piece scrolls back into sight, and would otherwise be
    // asked before the buttons drawn over it.
    bool hudTakes(const engine::Vec2& world) const;
    // The slice picture of slice i ("world_map/000_map_slice.png" ...).
    static std::string slicePicture(int i);

private:
    bool loadLevels();
    void keepPopup(ShopPopup* p, const char* kind);
    void showLives();
    void socialStartUp();
    void updateMailButton();

    std::string popupKind_;
    std::vector<engine::WeakRef<engine::Menu>> hudMenus;
};
