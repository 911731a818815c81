/*
 * Holds the mapping from design points to pixels: setView derives separate x and y scales, and
 * toPixel applies them; a design axis of zero size gets scale 1.
 */
#include "engine/render/Renderer.h"

namespace engine {

void Renderer::setView(Vec2 designOrigin, Size designSize, int pixelWidth, int pixelHeight) {
    origin_ = designOrigin;
    designSize_ = designSize;
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    scaleX_ = designSize.width > 0 ? pixelWidth / designSize.width : 1;
    scaleY_ = designSize.height > 0 ? pixelHeight / designSize.height : 1;
}

Vec2 Renderer::toPixel(Vec2 p) const {
    return {(p.x - origin_.x) * scaleX_, (origin_.y + designSize_.height - p.y) * scaleY_};
}

}  // namespace engine
