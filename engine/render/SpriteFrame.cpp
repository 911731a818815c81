// A frame retains its texture, so a sheet stays loaded while any frame of it is cached or shown.
#include "engine/render/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return createAutoreleased<SpriteFrame>(texture, rect);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        log("SpriteFrame: a frame needs a texture");
        return false;
    }
    texture->retain();
    texture_ = texture;
    rect_ = rect;
    originalSize_ = rect.size;
    return true;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

}  // namespace engine
