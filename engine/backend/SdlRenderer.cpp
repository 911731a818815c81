// Design points are mapped to pixels here (Renderer::toPixel), so the SDL renderer needs no
// logical size of its own. Clip rectangles use the same pixel-centre rule as the software
// renderer, so both backends cut scroll views at the same pixel.
#include "engine/backend/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// Draws triangle batches through SDL between beginFrame and endFrame. A texture's first draw
// uploads it and stores the handle with this function as its deleter; the address also marks the
// upload as this backend's, which the destructor checks. Clips form a stack of pixel boxes, each
// already cut to the one below, so only the top one is given to SDL.
void destroyUpload(void* handle) { SDL_DestroyTexture(static_cast<SDL_Texture*>(handle)); }

// Gives the first pixel whose centre is at or past the edge: 10.4 gives 10 and 10.6 gives 11. Used
// for both ends of a box, it makes the far end exclusive, so adjoining clips share no pixel. The
// clamp keeps the cast to int in range.
int firstPixel(float edge) {
    return std::isfinite(edge) ? static_cast<int>(std::clamp(std::ceil(edge - 0.5f), -1e7f, 1e7f)) : 0;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : sdl_(renderer) {}

SdlRenderer::~SdlRenderer() {
    for (WeakRef<Texture2D>& ref : uploaded_) {
        Texture2D* t = ref.get();
        // Passes over textures that have died and handles that carry another deleter.
        if (!t || t->backendDeleter != destroyUpload) continue;
        SDL_DestroyTexture(static_cast<SDL_Texture*>(t->backendHandle));
        t->backendHandle = nullptr;
        t->backendDeleter = nullptr;
    }
}

void SdlRenderer::beginFrame(Color4B clear) {
    resetCounters();
    // A pushClip left unmatched in the last frame ends here.
    clips_.clear();
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(sdl_);
}

SDL_Texture* SdlRenderer::upload(const Texture2D* texture) {
    // A stored handle is returned as it is, so pixels changed after the first upload are not sent
    // again from here.
    if (texture->backendHandle) return static_cast<SDL_Texture*>(texture->backendHandle);
    auto* t = const_cast<Texture2D*>(texture);  // the upload is a cache, not a change of the picture
    int w = t->getPixelsWide(), h = t->getPixelsHigh();
    SDL_Texture* s = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!s || SDL_UpdateTexture(s, nullptr, t->pixels().data(), w * 4) != 0) {
        // A failed upload leaves no handle, so each later draw of the texture tries again; the
        // flag keeps that to one log line for the renderer's lifetime.
        if (!uploadFailureLogged_) log("SdlRenderer: cannot upload the %dx%d picture \"%s\": %s", w, h, t->getPath().c_str(), SDL_GetError());
        uploadFailureLogged_ = true;
        if (s) SDL_DestroyTexture(s);
        return nullptr;
    }
    SDL_SetTextureScaleMode(s, SDL_ScaleModeLinear);
    t->backendHandle = s;
    t->backendDeleter = destroyUpload;
    uploaded_.emplace_back(t);
    if (uploaded_.size() >= pruneAt_) {
        std::erase_if(uploaded_, [](const WeakRef<Texture2D>& r) { return r.expired(); });
        // Dead references are swept only when the list reaches this size. With 50 survivors the
        // next sweep comes at 100, with 10 at 64, so a long list is not scanned on every upload.
        pruneAt_ = std::max<size_t>(64, uploaded_.size() * 2);
    }
    return s;
}

void SdlRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count, BlendMode blend) {
    // Counted before the checks, so batches that are then skipped still show in the counters.
    countDraw(count);
    // Drops an incomplete last triangle: 7 vertices draw as 6.
    count -= count % 3;
    if (count == 0 || !vertices) return;
    SDL_Texture* tex = nullptr;
    if (texture) {
        // Without pixels or an upload the batch is dropped; going on with a null texture would
        // draw it as plain coloured triangles.
        if (texture->pixels().empty() || !(tex = upload(texture))) return;
    }
    SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (tex) {
        // The mode is stored on the SDL texture, so it is set for every draw: the last one may
        // have used the other mode.
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, mode);  // untextured geometry blends with the draw mode
    }
    // The buffer is a member so that later draws reuse its storage.
    scratch_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        Vec2 p = toPixel({v.x, v.y});
        scratch_[i] = SDL_Vertex{{p.x, p.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
    }
    SDL_RenderGeometry(sdl_, tex, scratch_.data(), static_cast<int>(count), nullptr, 0);
}

void SdlRenderer::pushClip(const Rect& designRect) {
    Vec2 a = toPixel(designRect.origin);
    Vec2 b = toPixel({designRect.getMaxX(), designRect.getMaxY()});
    // Min and max order the corners, whichever way round toPixel places them.
    PixelBox box{firstPixel(std::min(a.x, b.x)), firstPixel(std::min(a.y, b.y)), firstPixel(std::max(a.x, b.x)),
                 firstPixel(std::max(a.y, b.y))};
    if (!clips_.empty()) {
        const PixelBox& c = clips_.back();
        // Boxes that do not overlap come out with an end before the start, and stay so through
        // further nesting; applyClip handles that.
        box = {std::max(box.x0, c.x0), std::max(box.y0, c.y0), std::min(box.x1, c.x1), std::min(box.y1, c.y1)};
    }
    clips_.push_back(box);
    applyClip();
}

void SdlRenderer::popClip() {
    // A pop without a matching push is ignored.
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    const PixelBox& c = clips_.back();
    // An inverted box becomes an empty one: x from 10 to 4 gives width 0, not -6.
    SDL_Rect r{c.x0, c.y0, std::max(0, c.x1 - c.x0), std::max(0, c.y1 - c.y0)};
    SDL_RenderSetClipRect(sdl_, &r);
}

void SdlRenderer::endFrame() { SDL_RenderPresent(sdl_); }

}  // namespace engine
