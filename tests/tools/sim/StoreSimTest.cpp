// The store, purchases and the log-in played through the simulator, with the desktop
// stand-in answering for the app's Java part: what the game sent (events.bridge), what was
// credited (items, lives) and what the stand-in's answers did on each scene.
#include <unistd.h>

#include <filesystem>

#include "SimHarness.h"

using namespace simtest;

namespace {

class StoreSim : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::string(PQ_BINARY_DIR) + "/test-scratch/simstore-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(dir);
        store = dir + "store.sqlite";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir, store;
};

std::vector<std::string> sent(const rapidjson::Document& d) {
    std::vector<std::string> out;
    const rapidjson::Value& events = d["events"];
    if (!events.HasMember("bridge")) return out;
    for (const auto& v : events["bridge"].GetArray()) out.push_back(v.GetString());
    return out;
}

const std::string kLoadingShop = R"({"name":"loading_shop"})";
std::string buy(const char* product) {
    return std::string(R"({"name":"buy_item","id":"com.lumivale.pebblequest.)") + product + "\"}";
}

// Level 3: the first hammer is spent on a jewel, so the next tap on the hammer finds none
// and opens the store.
constexpr const char* kSpendHammerThenTapIt = "item hammer\ntap 4 5\nsettle\nitem hammer\nframes 1\n";

TEST_F(StoreSim, OutOfHammersTheStoreAsksOnceThenShowsItsButtonsAtOnce) {
    std::string script = std::string(kSpendHammerThenTapIt) + "dump\nwait 1\nbutton shop/x.png\nwait 2\ndump\n" +
                         "item hammer\nbutton shop/box.png 3\nframes 1\ndump\nwait 3\ndump\n";
    SimResult r = runSim({"--level", "3", "--seed", "1", "--lives", "7"}, script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 4u);
    rapidjson::Document open = parse(r.lines[0]);
    expectSubset(parse(R"({"events":{"popups":["mission","store"]},"items":{"hammer":0}})"), open);
    EXPECT_EQ(sent(open), std::vector<std::string>{kLoadingShop});
    // Closed: nothing was sent meanwhile, so the dump is as it was before the member existed.
    rapidjson::Document closed = parse(r.lines[1]);
    EXPECT_FALSE(closed["events"].HasMember("bridge"));
    // Open again: the buttons are there in the same frame and no second list is asked for.
    rapidjson::Document again = parse(r.lines[2]);
    expectSubset(parse(R"({"events":{"popups":["store","buying"]}})"), again);
    EXPECT_EQ(sent(again), std::vector<std::string>{buy("life")});
    // Lives bought in a level stop at the level's ceiling of 10.
    expectSubset(parse(R"({"lives":10})"), parse(r.lines[3]));
}

TEST_F(StoreSim, TheMiddleButtonBuysMovesAndTheHammerGoesOnTheBarAndIntoTheStore) {
    std::string script = std::string(kSpendHammerThenTapIt) + "wait 1\nbutton shop/box.png 2\nframes 1\ndump\nwait 3\n" +
                         "button shop/box.png 1\nwait 3\ndump\n";
    SimResult r = runSim({"--level", "3", "--seed", "1", "--store", store}, script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    rapidjson::Document moves = parse(r.lines[0]);
    EXPECT_EQ(sent(moves), (std::vector<std::string>{kLoadingShop, buy("move")}));
    expectSubset(parse(R"({"items":{"hammer":0,"extra":1}})"), moves);
    rapidjson::Document both = parse(r.lines[1]);
    EXPECT_EQ(sent(both), std::vector<std::string>{buy("hammer")});
    expectSubset(parse(R"({"items":{"hammer":5,"extra":6}})"), both);
    // The next level scene's bar reads the stored counts.
    SimResult next = runSim({"--level", "3", "--seed", "1", "--store", store}, "dump\n");
    ASSERT_EQ(next.status, 0) << next.err;
    expectSubset(parse(R"({"items":{"hammer":5,"extra":6}})"), parse(next.lines[0]));
}

TEST_F(StoreSim, OnTheMapAPurchaseRaisesOnlyTheStoredCountFromItsDefault) {
    SimResult r = runSim({"--start", "map", "--lives", "3"},
                         "wait 1\nbutton world_map/heart.png\nwait 1\nbutton shop/box.png 1\nwait 3\ndump\n"
                         "button shop/box.png 3\nwait 3\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    rapidjson::Document d = parse(r.lines[0]);
    expectSubset(parse(R"({"scene":"map","events":{"popups":["store","buying"]},"items":{"hammer":6,"extra":1}})"),
                 d);
    EXPECT_EQ(sent(d), (std::vector<std::string>{kLoadingShop, buy("hammer")}));
    // Lives by the map's rule: 3 + 5 stops at the ceiling of 5.
    expectSubset(parse(R"({"lives":5,"countdown":"FULL","items":{"hammer":6}})"), parse(r.lines[1]));
}

TEST_F(StoreSim, TheLivesPopupsBuyButtonOpensTheStore) {
    // Level 1 is touched without lives: the lives popup, whose first button buys.
    SimResult r = runSim({"--start", "map", "--lives", "0"},
                         "wait 1\ntouch 300 85\nwait 2\ndump\nbutton popup_game/btn_shopfb.png\nwait 2\n"
                         "button shop/box.png 3\nwait 3\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    expectSubset(parse(R"({"events":{"popups":["lives"]},"lives":0})"), parse(r.lines[0]));
    rapidjson::Document bought = parse(r.lines[1]);
    expectSubset(parse(R"({"events":{"popups":["store","buying"]},"lives":5})"), bought);
    EXPECT_EQ(sent(bought), (std::vector<std::string>{kLoadingShop, buy("life")}));
}

TEST_F(StoreSim, ProductsArrivingAfterTheStoreClosedFillTheListButBuildNoButtons) {
    // Closed in the frame it opened; the list arrives during the slide-out, while the popup
    // is still on the stage.
    std::string closeAtOnce = "wait 1\nbutton world_map/heart.png\nbutton shop/x.png\nframes 6\n";
    SimResult gone = runSim({"--start", "map"}, closeAtOnce + "button shop/box.png\n");
    EXPECT_EQ(gone.status, 2);
    EXPECT_NE(gone.err.find("'shop/box.png' (0 visible and enabled)"), std::string::npos) << gone.err;
    // The list is there for the next store: its buttons at once, nothing asked.
    SimResult r = runSim({"--start", "map"}, closeAtOnce + "wait 2\ndump\nbutton world_map/heart.png\n"
                                                           "button shop/box.png 2\nframes 1\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(sent(parse(r.lines[0])), std::vector<std::string>{kLoadingShop});
    EXPECT_EQ(sent(parse(r.lines[1])), std::vector<std::string>{buy("move")});
}

TEST_F(StoreSim, AFailedPurchaseCreditsNothingAndTheStoreStaysOpen) {
    struct Case {
        const char* reply;
        int hammers;
    } cases[] = {{"success", 6}, {"fail", 1}, {"none", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        SimResult r = runSim({"--start", "map", "--bridge-reply", c.reply},
                             "wait 1\nbutton world_map/heart.png\nwait 1\nbutton shop/box.png 1\nwait 3\ndump\n"
                             "button shop/box.png 1\nframes 1\ndump\n");
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.lines.size(), 2u);
        expectSubset(parse(std::string(R"({"items":{"hammer":)") + std::to_string(c.hammers) + "}}"),
                     parse(r.lines[0]));
        // The store is still up and its buttons answer once the notice has gone; an
        // unanswered purchase leaves the notice up, taking the touch.
        std::vector<std::string> second = sent(parse(r.lines[1]));
        if (std::string(c.reply) == "none") EXPECT_TRUE(second.empty());
        else EXPECT_EQ(second, std::vector<std::string>{buy("hammer")});
    }
}

TEST_F(StoreSim, AnAnswerForAMapThatHasLeftIsLost) {
    // The purchase is asked for, then the back key takes the player home before the answer
    // comes: the home screen consumes it and nothing is credited.
    SimResult r = runSim({"--start", "map", "--store", store},
                         "wait 1\nbutton world_map/heart.png\nwait 1\nbutton shop/box.png 1\nback\nwait 3\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    expectSubset(parse(R"({"scene":"home","items":{"hammer":1}})"), parse(r.lines[0]));
}

TEST_F(StoreSim, TheHomeLogInUsesTheProfileAndTheButtonIsGoneOnTheNextVisit) {
    SimResult r = runSim({"--start", "home", "--store", store},
                         "profile 1001 Ann secret-token-1\nwait 3\nbutton home_ui/fb.png\nwait 3\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    rapidjson::Document d = parse(r.lines[0]);
    expectSubset(parse(R"({"scene":"map"})"), d);
    EXPECT_EQ(sent(d), std::vector<std::string>{R"({"name":"login_facebook"})"});
    EXPECT_EQ(r.out.find("secret-token-1"), std::string::npos);
    SimResult next = runSim({"--start", "home", "--store", store}, "wait 3\nbutton home_ui/fb.png\n");
    EXPECT_EQ(next.status, 2);
    EXPECT_NE(next.err.find("'home_ui/fb.png' (0 visible and enabled)"), std::string::npos) << next.err;
    // Without a profile the log-in fails and the button stays for the next visit.
    SimResult failed = runSim({"--start", "home", "--store", dir + "other.sqlite"},
                              "wait 3\nbutton home_ui/fb.png\nwait 3\nback\nwait 3\nbutton home_ui/fb.png\n");
    EXPECT_EQ(failed.status, 0) << failed.err;
}

TEST_F(StoreSim, BadBridgeOptionsAndProfileLinesAreBadInput) {
    EXPECT_EQ(runSim({"--bridge-reply", "maybe"}, "dump\n").status, 2);
    SimResult r = runSim({"--level", "3"}, "profile 1001 Ann\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: profile ID NAME TOKEN"), std::string::npos) << r.err;
}

}  // namespace
