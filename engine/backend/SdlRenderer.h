// The window backend: a thin layer over an SDL_Renderer that the platform code created.
// Textures are uploaded on first use and the upload is kept on the Texture2D (backendHandle),
// which frees it when the texture dies; textures still alive when this renderer goes away
// have their uploads freed here, because SDL would otherwise free them twice.
//
// Watch for: the SDL_Renderer must outlive this object.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class SdlRenderer : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Color4B clear) override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count, BlendMode blend) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    // Presents the frame.
    void endFrame() override;

private:
    struct PixelBox {
        int x0, y0, x1, y1;  // half-open
    };
    SDL_Texture* upload(const Texture2D* texture);
    void applyClip();

    SDL_Renderer* sdl_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<WeakRef<Texture2D>> uploaded_;
    std::vector<PixelBox> clips_;
    size_t pruneAt_ = 64;
    bool uploadFailureLogged_ = false;
};

}  // namespace engine
