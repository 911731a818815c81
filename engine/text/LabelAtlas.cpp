// The glyph cells are worked out once per text change; drawing only transforms the corners,
// and the whole text goes to the renderer in one call.
#include "engine/text/LabelAtlas.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startChar) {
    // A failed allocation gives null here, and the delete below accepts null.
    auto* label = new (std::nothrow) LabelAtlas();
    if (label && label->initWithString(text, charMapFile, itemWidth, itemHeight, startChar)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startChar) {
    // Checked before anything else because layout() divides by both sizes.
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("LabelAtlas: \"%s\": item size %dx%d must be positive", charMapFile.c_str(), itemWidth, itemHeight);
        return false;
    }
    if (!Node::init()) return false;
    itemW_ = itemWidth;
    itemH_ = itemHeight;
    startChar_ = startChar;
    texture_ = TextureCache::getInstance()->addImage(charMapFile);  // logs a missing picture
    // The label holds its own reference, which the destructor gives back.
    if (texture_) texture_->retain();
    text_ = text;
    layout();
    return true;
}

LabelAtlas::~LabelAtlas() {
    if (texture_) texture_->release();
}

void LabelAtlas::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void LabelAtlas::layout() {
    // Set before the texture check, so a label without a picture still has its size. The count is
    // in bytes, so a multi-byte character takes several cells.
    setContentSize(Size(static_cast<float>(text_.size() * itemW_), static_cast<float>(itemH_)));
    glyphs_.clear();
    if (!texture_) return;
    int tw = texture_->getPixelsWide(), th = texture_->getPixelsHigh();
    int columns = tw / itemW_, rows = th / itemH_;
    for (size_t i = 0; i < text_.size(); ++i) {
        // The cast keeps bytes above 127 positive.
        int k = static_cast<unsigned char>(text_[i]) - startChar_;
        // A picture narrower than one cell gives 0 columns, and this test keeps the modulo below
        // from dividing by zero. Skipped characters still use up their index i, which leaves a
        // gap.
        if (k < 0 || columns <= 0 || k >= columns * rows) continue;
        // With 16x16 cells in a 64x32 picture starting at '0', the character '5' has k = 5: column
        // 1, row 1, so x = 16, y = 16 and the cell spans u 0.25 to 0.5, v 0.5 to 1.
        float x = static_cast<float>((k % columns) * itemW_), y = static_cast<float>((k / columns) * itemH_);
        glyphs_.push_back({static_cast<float>(i * itemW_), x / tw, y / th, (x + itemW_) / tw, (y + itemH_) / th});
    }
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& world) {
    // Glyphs exist only when there is a texture, so this test also covers the missing picture.
    if (glyphs_.empty() || displayedOpacity_ == 0) return;
    Color4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    float h = static_cast<float>(itemH_), w = static_cast<float>(itemW_);
    scratch_.clear();
    for (const Glyph& g : glyphs_) {
        Vec2 bl = world.apply({g.x, 0}), br = world.apply({g.x + w, 0});
        Vec2 tl = world.apply({g.x, h}), tr = world.apply({g.x + w, h});
        // Two triangles per glyph. The bottom corners take v1 because v grows downwards in the
        // picture while y grows upwards in the label.
        scratch_.insert(scratch_.end(), {{bl.x, bl.y, g.u0, g.v1, c}, {br.x, br.y, g.u1, g.v1, c},
                                         {tl.x, tl.y, g.u0, g.v0, c}, {br.x, br.y, g.u1, g.v1, c},
                                         {tr.x, tr.y, g.u1, g.v0, c}, {tl.x, tl.y, g.u0, g.v0, c}});
    }
    renderer.drawTriangles(texture_, scratch_.data(), scratch_.size(), BlendMode::Alpha);
}

}  // namespace engine
