/*
 * Builds a static picture with one moving part: a coloured background, a band across the middle,
 * five jewels in a row and two lines of text. Each jewel comes from its picture file when there is
 * one and otherwise from a blob computed pixel by pixel, so the row appears without assets.
 */
#include "game/app/TestScene.h"

#include <cmath>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VisibleRect.h"
#include "engine/text/LabelTTF.h"

namespace game {

namespace {

using namespace engine;

// A round, shaded blob so the scene shows something even without generated assets.
Texture2D* makeBlob(Color3B c) {
    const int n = 77;
    std::vector<uint8_t> px(n * n * 4, 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Offsets from the centre in units of the radius: x = 0 gives -1 and x = 76 about
            // 0.97. Pixels beyond 0.95 keep their initial zeros and stay transparent.
            float dx = (x - n / 2.0f) / (n / 2.0f), dy = (y - n / 2.0f) / (n / 2.0f);
            float d = std::sqrt(dx * dx + dy * dy);
            if (d > 0.95f) continue;
            // Brightest, at 1.15, around (-0.35, -0.35), about 0.9 in the centre and 0.43 at the
            // far rim. Above 1 a channel can overflow, 250 becoming 287, hence the cap at 255
            // below.
            float light = 1.15f - 0.5f * std::sqrt((dx + 0.35f) * (dx + 0.35f) + (dy + 0.35f) * (dy + 0.35f));
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = static_cast<uint8_t>(std::fmin(255.f, c.r * light));
            p[1] = static_cast<uint8_t>(std::fmin(255.f, c.g * light));
            p[2] = static_cast<uint8_t>(std::fmin(255.f, c.b * light));
            // A half-transparent rim between 0.88 and 0.95 softens the edge.
            p[3] = d > 0.88f ? 160 : 255;
        }
    }
    return Texture2D::createWithPixels(px.data(), n, n);
}

Sprite* jewel(int colour, Color3B fallback) {
    std::string file = "jewels/jewel" + std::to_string(colour) + ".png";
    if (FileUtils::getInstance()->isFileExist(file)) {
        if (Sprite* s = Sprite::create(file)) return s;
    }
    return Sprite::createWithTexture(makeBlob(fallback));
}

}  // namespace

Scene* createTestScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    Rect vis = VisibleRect::getVisibleRect();
    scene->addChild(LayerColor::create(Color4B{40, 90, 160, 255}));
    LayerColor* band = LayerColor::create(Color4B{255, 210, 90, 255}, vis.size.width, 160);
    band->setPosition(0, VisibleRect::center().y - 80);
    scene->addChild(band);

    const Color3B tints[5] = {{230, 60, 60}, {220, 70, 220}, {60, 210, 230}, {80, 200, 80}, {250, 220, 60}};
    for (int i = 0; i < 5; ++i) {
        Sprite* s = jewel(i + 1, tints[i]);
        // Offsets run from -200 to 200 in steps of 100, which puts the third jewel in the centre.
        s->setPosition(VisibleRect::center() + Vec2((i - 2) * 100.0f, 0));
        scene->addChild(s, 1);
        if (i == 2) {
            // The two moves cancel out, so the jewel returns to its place each second and never
            // drifts.
            s->runAction(RepeatForever::create(Sequence::create(
                {MoveBy::create(0.5f, Vec2(0, 120)), MoveBy::create(0.5f, Vec2(0, -120))})));
        }
    }
    if (LabelTTF* title = LabelTTF::create("Pebble Quest", "qua.ttf", 64)) {
        title->setPosition(VisibleRect::top() - Vec2(0, 160));
        title->setColor(Color3B{255, 255, 255});
        scene->addChild(title, 2);
    }
    if (LabelTTF* sub = LabelTTF::create("engine test scene", "qua.ttf", 32)) {
        sub->setPosition(VisibleRect::bottom() + Vec2(0, 140));
        scene->addChild(sub, 2);
    }
    return scene;
}

}  // namespace game
