/*
 * Checks how menu items choose what to show, how large they are and what happens when they are
 * activated. Most tests drive an item directly through selected, unselected, setEnabled or
 * activate and then read back its images, size, scale or colour. The opacity test instead puts the
 * item in a menu on the fixture's scene and runs a frame, because the cascade is seen only in what
 * gets drawn. Pictures are placed in the cache before the items that name them are created, and
 * log lines are captured where loading is expected to fail.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"

using namespace engine;
using uitest::UiTest;

class MenuItemTest : public UiTest {};

namespace {
// A plain node with a size is enough where a test looks only at visibility, colour or layout.
Node* image(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

// Captures log lines for the duration of a test.
struct LogCapture {
    std::vector<std::string> lines;
    // The sink keeps a pointer to this object, so a capture must stay where it was built and not
    // be copied. The destructor installs an empty sink instead of the earlier one, so captures
    // should not be nested.
    LogCapture() { setLogSink([this](const std::string& l) { lines.push_back(l); }); }
    ~LogCapture() { setLogSink({}); }
    bool mentions(const std::string& text) const {
        for (auto& l : lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
};
}  // namespace

TEST_F(MenuItemTest, SpriteItemShowsOneImageForItsState) {
    // The values double as indexes into imgs below, so their order has to match the arguments of
    // create.
    enum Shown { Normal, Pressed, Disabled };
    struct Case {
        bool hasPressed, hasDisabled, selected, enabled;
        Shown shown;
    };
    // Without a pressed or disabled image the item falls back to the normal one. When an item is
    // both selected and disabled, the disabled image wins, as in the last case.
    const Case cases[] = {
        {true, true, false, true, Normal},   {true, true, true, true, Pressed},
        {false, true, true, true, Normal},   {true, true, false, false, Disabled},
        {true, false, false, false, Normal}, {true, true, true, false, Disabled},
    };
    for (const Case& c : cases) {
        Node* imgs[3] = {image(50, 30), c.hasPressed ? image(50, 30) : nullptr, c.hasDisabled ? image(50, 30) : nullptr};
        MenuItemSprite* item = MenuItemSprite::create(imgs[0], imgs[1], imgs[2]);
        if (c.selected) item->selected();
        item->setEnabled(c.enabled);
        for (int i = 0; i < 3; ++i) {
            if (!imgs[i]) continue;
            EXPECT_EQ(imgs[i]->isVisible(), i == c.shown) << "case " << (&c - cases) << " image " << i;
        }
        // Undoing both states must bring the normal image back, whichever image was shown.
        item->unselected();
        item->setEnabled(true);
        EXPECT_TRUE(imgs[0]->isVisible());
    }
}

TEST_F(MenuItemTest, SpriteItemTakesNormalSizeAndCascadesOpacity) {
    cachePicture("on.png", 107, 107);
    cachePicture("off.png", 90, 60);
    MenuItemSprite* item = MenuItemSprite::create(Sprite::create("off.png"), Sprite::create("on.png"));
    // The size follows the normal picture, 90 x 60, although the pressed one is larger at 107 x
    // 107.
    EXPECT_EQ(item->getContentSize(), Size(90, 60));
    // Swapping the normal picture (the sound switches do it) resizes the touch area.
    Node* old = item->getNormalImage();
    item->setNormalImage(Sprite::create("on.png"));
    EXPECT_EQ(item->getContentSize(), Size(107, 107));
    EXPECT_EQ(old->getParent(), nullptr);
    // The replaced picture has left the item, so the normal and pressed images are its two
    // children.
    EXPECT_EQ(item->getChildrenCount(), 2u);

    Menu* menu = Menu::create({item});
    scene->addChild(menu);
    item->setOpacity(0);
    frames(1);
    ASSERT_EQ(renderer.colors.size(), 0u);  // the sprite skips fully transparent draws
    item->setOpacity(128);
    frames(1);
    ASSERT_EQ(renderer.colors.size(), 1u);  // only the shown image draws
    EXPECT_EQ(renderer.colors[0].a, 128);
}

TEST_F(MenuItemTest, ImageItemLoadsPicturesAndFailsWithoutTheNormalOne) {
    cachePicture("btn.png", 120, 50);
    cachePicture("btn_hover.png", 120, 50);
    LogCapture logs;
    MenuItemImage* ok = MenuItemImage::create("btn.png", "btn_hover.png");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getContentSize(), Size(120, 50));
    EXPECT_NE(ok->getSelectedImage(), nullptr);
    EXPECT_EQ(ok->getDisabledImage(), nullptr);  // "" means none, and is not an error
    EXPECT_TRUE(logs.lines.empty());

    // Only the normal picture is required. A named pressed picture that cannot be loaded is logged
    // and left null, and the item is still created.
    MenuItemImage* partial = MenuItemImage::create("btn.png", "missing_hover.png");
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->getSelectedImage(), nullptr);
    EXPECT_TRUE(logs.mentions("missing_hover.png"));

    EXPECT_EQ(MenuItemImage::create("missing.png", "btn_hover.png"), nullptr);
    EXPECT_TRUE(logs.mentions("'missing.png'"));
}

TEST_F(MenuItemTest, ToggleMovesOnBeforeItsCallback) {
    std::vector<unsigned> seen;
    // Declared before create because the callback captures the variable by reference and reads it
    // only on activation, when it has been assigned.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::create([&](Ref*) { seen.push_back(toggle->getSelectedIndex()); },
                                    {MenuItem::create(), MenuItem::create(), MenuItem::create()});
    toggle->selectedItem()->setContentSize(Size(40, 40));
    // Choosing index 0 again makes the toggle take over the size just given to that item.
    toggle->setSelectedIndex(0);
    EXPECT_EQ(toggle->getContentSize(), Size(40, 40));
    for (int i = 0; i < 4; ++i) toggle->activate();
    // From index 0, four activations give 1, 2, back to 0, then 1. Each callback already sees the
    // new index.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 0, 1}));
    // Just the selected item is attached as a child, however many there are to choose from.
    EXPECT_EQ(toggle->getChildrenCount(), 1u);

    toggle->setEnabled(false);
    // While disabled, activation neither moves the index nor runs the callback, so both stay as
    // the fourth activation left them.
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(MenuItemToggle::create({}, {}), nullptr);
}

TEST_F(MenuItemTest, LabelItemZoomsWhilePressedAndGreysWhenDisabled) {
    Node* label = image(100, 30);
    label->setColor(Color3B{10, 20, 30});
    MenuItemLabel* item = MenuItemLabel::create(label);
    // A scale other than 1 shows that the zoom builds on the item's own scale: 0.5 grows to 0.6
    // and returns to 0.5 on release.
    item->setScale(0.5f);
    item->selected();
    EXPECT_FLOAT_EQ(item->getScale(), 0.6f);
    item->selected();  // a repeat does not zoom twice
    EXPECT_FLOAT_EQ(item->getScale(), 0.6f);
    item->unselected();
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f);
    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), item->getDisabledColor());
    // A disabled item ignores the press, so its scale stays at 0.5.
    item->selected();
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f);
    item->setEnabled(true);
    // The label's own colour is remembered while the item is disabled and put back afterwards, not
    // reset to white.
    EXPECT_EQ(label->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(item->getContentSize(), Size(100, 30));
}
