// The board's one-action animations, frame by frame, against the chains of actions they
// stand for. A score pop-up: a sequence of a spawn (fade out, eased rise of 20 points, one
// second) and a call that takes the label off the board; a label the cache hands out again
// must look exactly like a new one. A collected piece's shrink: a sequence of a 0.2 s
// scale to nothing, a call that gives back the busy count, and the piece's removal. A
// falling piece: a sequence of, per cell of its path, a call that refills the board and an
// eased move there, then the landing sound (the first fall of a row only), the end-of-step
// call and the busy count given back.
#include "../GameTestSupport.h"

#include <algorithm>
#include <cstring>

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionNodeInstant.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/text/LabelTTF.h"

namespace {

using gametest::LevelPlan;
using engine::LabelTTF;
using engine::RefPtr;

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class BoardActionsTest : public gametest::LevelTest {
protected:
    // The pop-up the scene just put on the board.
    RefPtr<LabelTTF> newestLabel() {
        auto& children = game->board.boardLayer->getChildren();
        return RefPtr<LabelTTF>(children.empty() ? nullptr : dynamic_cast<LabelTTF*>(children.back()));
    }

    // A label made and animated the long way, next to the scene's.
    RefPtr<LabelTTF> reference(const std::string& text, engine::Vec2 at) {
        using namespace engine;
        RefPtr<LabelTTF> label(LabelTTF::create(text, "qua.ttf", 30));
        label->setColor(Color3B{255, 255, 0});
        label->enableStroke(Color3B{43, 22, 49}, 2);
        label->setOpacity(255);
        label->setPosition(at);
        game->board.boardLayer->addChild(label.get(), 40);
        LabelTTF* raw = label.get();
        label->runAction(Sequence::create(
            {Spawn::create({FadeTo::create(1.0f, 0), EaseSineOut::create(MoveBy::create(1.0f, Vec2(0, 20)))}),
             CallFunc::create([raw] { raw->removeFromParent(); })}));
        return label;
    }

    // Both labels drawn alike: the same picture, place, size, tint and the rest.
    static void expectDrawnAlike(const LabelTTF& a, const LabelTTF& b, const std::string& when) {
        EXPECT_EQ(a.getTexture(), b.getTexture()) << when;
        EXPECT_EQ(a.getTextureRect().size, b.getTextureRect().size) << when;
        EXPECT_EQ(a.getContentSize(), b.getContentSize()) << when;
        EXPECT_EQ(a.getString(), b.getString()) << when;
        EXPECT_EQ(a.getOpacity(), b.getOpacity()) << when;
        EXPECT_TRUE(sameBits(a.getPosition().x, b.getPosition().x)) << when;
        EXPECT_TRUE(sameBits(a.getPosition().y, b.getPosition().y))
            << when << ": " << a.getPosition().y << " against " << b.getPosition().y;
        EXPECT_EQ(a.getColor(), b.getColor()) << when;
        EXPECT_EQ(a.getScaleX(), b.getScaleX()) << when;
        EXPECT_EQ(a.getScaleY(), b.getScaleY()) << when;
        EXPECT_EQ(a.getRotation(), b.getRotation()) << when;
        EXPECT_EQ(a.isVisible(), b.isVisible()) << when;
        EXPECT_EQ(a.getAnchorPoint(), b.getAnchorPoint()) << when;
        EXPECT_EQ(a.getZOrder(), b.getZOrder()) << when;
        EXPECT_EQ(a.getTag(), b.getTag()) << when;
        EXPECT_EQ(a.getParent(), b.getParent()) << when;
    }

    // Frames of 1/30 s (and an uneven one now and then) until both have left the board.
    void followSideBySide(LabelTTF& popup, LabelTTF& chain, const std::string& name) {
        for (int frame = 0; frame < 45; ++frame) {
            expectDrawnAlike(popup, chain, name + " frame " + std::to_string(frame));
            if (!popup.getParent() && !chain.getParent()) return;
            this->frames(1, frame % 7 == 3 ? 1.0f / 24 : 1.0f / 30);
        }
        ADD_FAILURE() << name << ": still on the board after 45 frames";
    }
};

}  // namespace

TEST_F(BoardActionsTest, APopUpFadesRisesAndLeavesOnTheFramesOfTheChainAndComesBackAsNew) {
    ASSERT_TRUE(build(gametest::quietLevel()));
    game->status.comboCount = 3;
    const engine::Vec2 here = GameScene::getPosition(3, 6);

    game->addPointTextEffect(at(3, 6), 1);
    RefPtr<LabelTTF> first = newestLabel();
    ASSERT_NE(first.get(), nullptr);
    RefPtr<LabelTTF> chain = reference("30", here);
    followSideBySide(*first, *chain, "new label");

    // Something changed the label while it was shown; the cache gives it out again as new.
    first->setScale(2);
    first->setRotation(30);
    first->setVisible(false);
    first->setColor(engine::Color3B{1, 2, 3});
    first->setTag(77);
    first->setOpacity(9);
    game->status.comboCount = 3;  // the resting board let the combo go
    game->addPointTextEffect(at(5, 2), 1);
    RefPtr<LabelTTF> again = newestLabel();
    ASSERT_EQ(again.get(), first.get()) << "the finished label was not reused";
    RefPtr<LabelTTF> chainAgain = reference("30", GameScene::getPosition(5, 2));
    followSideBySide(*again, *chainAgain, "reused label");

    // Another amount is another label; a pass later the amount grows with the combo.
    game->status.comboCount = 4;
    game->addPointTextEffect(at(4, 4), 2);
    RefPtr<LabelTTF> other = newestLabel();
    ASSERT_NE(other.get(), first.get());
    RefPtr<LabelTTF> chainOther = reference("80", GameScene::getPosition(4, 4));
    followSideBySide(*other, *chainOther, "label of 80");
}

// A pop-up cut short (the board clears its layer's actions on a restart) never hands its
// label back, and the cache never gives out a label that is still on the board.
TEST_F(BoardActionsTest, APopUpStillShowingIsNeverHandedOutTwice) {
    ASSERT_TRUE(build(gametest::quietLevel()));
    game->status.comboCount = 1;
    game->addPointTextEffect(at(3, 6), 1);
    RefPtr<LabelTTF> a = newestLabel();
    frames(10);
    game->addPointTextEffect(at(3, 6), 1);
    RefPtr<LabelTTF> b = newestLabel();
    ASSERT_NE(a.get(), b.get());
    // A second label of an amount in the air is made like the first: the same picture.
    EXPECT_EQ(b->getTexture(), a->getTexture());
    EXPECT_EQ(b->getContentSize(), a->getContentSize());
    EXPECT_EQ(b->getColor(), a->getColor());
    EXPECT_EQ(b->getString(), a->getString());
    frames(25);  // a has ended, b is still rising
    ASSERT_EQ(a->getParent(), nullptr);
    ASSERT_NE(b->getParent(), nullptr);
    game->addPointTextEffect(at(4, 6), 1);
    EXPECT_EQ(newestLabel().get(), a.get());
    b->stopAllActions();
    frames(40);
    EXPECT_NE(b->getParent(), nullptr) << "a stopped pop-up stays where it was";
    game->addPointTextEffect(at(5, 6), 1);
    EXPECT_NE(newestLabel().get(), b.get());
}

// The shrink of a collected piece that starts at an odd scale, next to a sprite running the
// chain with the same start: the same scale bits on every frame, the busy count given back
// and the piece gone on the frame the chain makes its call and removes its sprite.
TEST_F(BoardActionsTest, ACollectedPieceShrinksAndLeavesOnTheFramesOfTheChain) {
    ASSERT_TRUE(build(gametest::quietLevel()));
    frames(5);
    ASSERT_EQ(view().lockCount(), 0);
    RefPtr<Jewel> piece(at(3, 6));
    piece->setScale(0.8f, 1.25f);
    RefPtr<engine::Sprite> chain(engine::Sprite::create());
    chain->setScale(0.8f, 1.25f);
    game->board.boardLayer->addChild(chain.get(), 5);
    int frame = 0, called = -1;
    piece->collectState = Jewel::COLLECT_MARKED;
    const int locksBefore = view().lockCount();
    game->runEffectJewel(piece.get());
    ASSERT_EQ(view().lockCount(), locksBefore + 1);
    {
        using namespace engine;
        chain->runAction(Sequence::create(
            {ScaleTo::create(0.2f, 0), CallFunc::create([&] { called = frame; }), RemoveSelf::create()}));
    }
    for (; frame < 12; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_TRUE(sameBits(piece->getScaleX(), chain->getScaleX())) << piece->getScaleX() << " " << chain->getScaleX();
        EXPECT_TRUE(sameBits(piece->getScaleY(), chain->getScaleY())) << piece->getScaleY() << " " << chain->getScaleY();
        EXPECT_EQ(piece->getParent() == nullptr, chain->getParent() == nullptr);
        // The busy count goes back on the frame of the chain's call.
        EXPECT_EQ(view().lockCount(), called < 0 ? locksBefore + 1 : locksBefore);
        if (!chain->getParent()) break;
        frames(1, frame == 2 ? 1.0f / 24 : 1.0f / 30);
    }
    ASSERT_GE(called, 0) << "the chain never ended";
    EXPECT_EQ(called, frame - 1);
    EXPECT_EQ(piece->getParent(), nullptr);
    EXPECT_EQ(view().lockCount(), locksBefore);
}

// Two pieces of one row falling along two-cell paths (one cell, then two), next to sprites
// running the chain from the same places with calls that note their frame: the same
// position bits on every frame, the landing sound for the first fall of the row only, the
// end of step and the busy count on the frames of the chain's calls; then both rest home.
TEST_F(BoardActionsTest, AFallingPieceMovesAndCallsOnTheFramesOfTheChain) {
    using namespace engine;
    ASSERT_TRUE(build(gametest::quietLevel()));
    frames(5);
    ASSERT_EQ(view().lockCount(), 0);
    struct Fall {
        RefPtr<Jewel> piece;
        RefPtr<Sprite> chain;
        int ended = -1, unlocked = -1, sounded = -1;
    };
    int frame = 0;
    Fall falls[2];
    const int cols[2] = {4, 3};  // the row is set moving from its right end: 4 plays the sound
    for (int i = 0; i < 2; ++i) {
        Fall& f = falls[i];
        const int c = cols[i];
        f.piece = RefPtr<Jewel>(at(c, 5));
        f.piece->setPosition(GameScene::getPosition(c, 2));
        f.piece->movedLastStep = false;
        f.piece->dropPath.push_back(GameScene::getPosition(c, 3));
        f.piece->dropPath.push_back(GameScene::getPosition(c, 5));
        f.chain = RefPtr<Sprite>(Sprite::create());
        f.chain->setPosition(GameScene::getPosition(c, 2));
        game->board.boardLayer->addChild(f.chain.get(), 5);
        std::vector<FiniteTimeAction*> steps;
        Vec2 p = GameScene::getPosition(c, 2);
        for (int r : {3, 5}) {
            const Vec2 q = GameScene::getPosition(c, r);
            steps.push_back(CallFunc::create([] {}));
            steps.push_back(EaseIn::create(MoveTo::create(0.17f + 0.07f * p.distance(q) / GameScene::CELL, q), 1.5f));
            p = q;
        }
        if (i == 0) steps.push_back(CallFunc::create([&f, &frame] { f.sounded = frame; }));
        steps.push_back(CallFunc::create([&f, &frame] { f.ended = frame; }));
        steps.push_back(CallFunc::create([&f, &frame] { f.unlocked = frame; }));
        f.chain->runAction(Sequence::create(steps));
    }
    gametest::clearSounds();
    game->pushJewel();
    ASSERT_EQ(view().lockCount(), 2);
    for (const Fall& f : falls) {
        EXPECT_TRUE(f.piece->dropPath.empty());
        EXPECT_NE(f.piece->getActionByTag(GameScene::TAG_MOVE_ACTION), nullptr);
    }
    for (; frame < 40; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        int held = 0;
        bool chainsDone = true;
        for (const Fall& f : falls) {
            const Vec2 a = f.piece->getPosition(), b = f.chain->getPosition();
            EXPECT_TRUE(sameBits(a.x, b.x) && sameBits(a.y, b.y)) << a.x << "," << a.y << " against " << b.x << "," << b.y;
            EXPECT_EQ(f.piece->movedLastStep, f.ended >= 0);
            held += f.unlocked < 0;
            chainsDone = chainsDone && f.chain->numberOfRunningActions() == 0;
        }
        EXPECT_EQ(view().lockCount(), held);
        const auto sounds = gametest::playedEffects();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "drop.mp3"), falls[0].sounded >= 0 ? 1 : 0);
        if (chainsDone) break;
        frames(1, frame % 5 == 2 ? 1.0f / 24 : 1.0f / 30);
    }
    for (const Fall& f : falls) {
        ASSERT_GE(f.unlocked, 0) << "a chain never ended";
        EXPECT_EQ(f.ended, f.unlocked);
        EXPECT_EQ(f.piece->getActionByTag(GameScene::TAG_MOVE_ACTION), nullptr);
        EXPECT_EQ(f.piece->getPosition(), GameScene::getPosition(f.piece->col, f.piece->row));
    }
    EXPECT_EQ(falls[0].sounded, falls[0].unlocked);
    EXPECT_EQ(falls[1].sounded, -1);
}
