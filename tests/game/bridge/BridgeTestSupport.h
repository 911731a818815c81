// A stage for the bridge and store tests: a director with the null renderer, the generated
// pictures, a scratch key-value store, empty log-in globals and product list, and the log
// captured line by line.
#pragma once
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../TestServices.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/backend/NullRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/app/Globals.h"
#include "game/bridge/ProductItem.h"
#include "game/desktop/DesktopHost.h"
#include "tests/game/bridge/StoreFixture.h"

namespace bridgetest {

// Every test starts with the process-wide services, the globals and the clock set to known values,
// and TearDown undoes that so nothing leaks into the next test of the same process. Derived
// fixtures stage a scene, deliver() a body, run frames() and then look at the counters, the
// globals or the log.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from sharing one store
        // file. Tests within a process reuse the path, so TearDown has to remove it.
        dir = std::string(PQ_BINARY_DIR) + "/test-scratch/bridge-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(dir);
        engine::Clock::setSeconds(1800000000);
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths({dir, std::string(PQ_ASSET_DIR) + "/"});
        files->setWritablePath(dir);
        engine::UserDefault::getInstance()->setStoreFile(dir + "store.sqlite");
        director = engine::Director::getInstance();
        director->setFrameSize(640, 960);
        director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
        // Reset only after both sizes are set, so nothing held from an earlier test's screen size
        // is used to place popups.
        engine::VisibleRect::reset();
        director->setRenderer(&renderer);
        // A list left over from an earlier test would make the store show its buttons at once and
        // send no loading_shop request.
        listProduct.clear();
        facebookID.clear();
        accessToken.clear();
        name.clear();
        gameID.clear();
        // The sink captures this fixture, so it must be taken out in TearDown before logLines is
        // destroyed.
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }

    void TearDown() override {
        // The host and the services go before the sink is removed, so a line logged while they
        // shut down still finds a live logLines. The scratch directory goes last, once nothing set
        // up on it is needed.
        desktop::DesktopHost::destroyInstance();
        gametest::endServicesKeepingPictures();
        engine::setLogSink({});
        listProduct.clear();
        engine::Clock::useSystemClock();
        std::filesystem::remove_all(dir);
    }

    // Each frame advances 1/30 s, so frames(75) stands for 2.5 seconds.
    void frames(int n) {
        for (int i = 0; i < n; ++i) director->mainLoop(1.0f / 30);
    }

    // A store scene on stage (its handler registered).
    storetest::StoreScene* stage(bool onMap = false) {
        storetest::StoreScene* layer = nullptr;
        engine::Scene* s = storetest::StoreScene::scene(&layer);
        // Both fields are set before the scene enters, because onEnter registers the handler under
        // the group it finds then.
        layer->onMap = onMap;
        if (onMap) layer->group = "MapScene";
        if (director->getRunningScene()) {
            director->replaceScene(s);
        } else {
            director->runWithScene(s);
        }
        // One frame completes the scene change; a body delivered earlier could find no handler for
        // this scene.
        frames(1);
        return layer;
    }

    // The "action" texts sent through the engine's bridge (recording mode), oldest first.
    std::vector<std::string> sentActions() {
        std::vector<std::string> out;
        for (const auto& m : engine::NativeBridge::getInstance()->getSentMessages()) {
            rapidjson::Document d;
            d.Parse(m.body.c_str());
            // A body without a text "action" becomes "?" instead of being skipped, so the result
            // keeps one entry per message.
            out.push_back(d.IsObject() && d.HasMember("action") && d["action"].IsString() ? d["action"].GetString()
                                                                                              : "?");
        }
        return out;
    }

    static std::string productsBody() {
        // The price of the second product is a number on purpose, to cover both forms a host may
        // send.
        return R"({"action":"loading_shop","products":[)"
               R"({"name":"Hammers","id":"com.lumivale.pebblequest.hammer","price":"0.99"},)"
               R"({"name":"Moves","id":"com.lumivale.pebblequest.move","price":99},)"
               R"({"name":"Lives","id":"com.lumivale.pebblequest.life","price":"1.99"}]})";
    }

    // Hands the body to the bridge without an envelope. The scene sees it only when a later frame
    // dispatches it.
    static void deliver(const std::string& body) { engine::NativeBridge::getInstance()->deliver("ReceiveSelector", body); }

    // Null means that no buttons have been built on the panel yet.
    static engine::Menu* productMenu(storetest::StoreFrame* popup) {
        for (engine::Node* child : popup->panel->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) return menu;
        return nullptr;
    }

    // Every label text under a node, depth first.
    static std::vector<std::string> texts(engine::Node* node) {
        std::vector<std::string> out;
        // A null node gives an empty list, so comparing the texts of a notice that is gone fails
        // the check instead of crashing.
        if (!node) return out;
        if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) out.push_back(label->getString());
        for (engine::Node* child : node->getChildren()) {
            auto more = texts(child);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }

    // A finger down and up on the centre of a node.
    void tap(engine::Node* node) {
        // Taken once, so the release lands on the same point even if the node moves when pressed.
        // A node of 100 by 40 is touched at (50, 20) in its own space.
        engine::Vec2 at = node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        director->dispatchTouch(0, 0, at);
        director->dispatchTouch(2, 0, at);
    }

    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::string dir;
    engine::Director* director = nullptr;
    // The director is given only the address of this renderer, so a test that swaps in another one
    // has to put this one back.
    engine::NullRenderer renderer;
    std::vector<std::string> logLines;
};

}  // namespace bridgetest
