// A fading ribbon that trails behind a moving node.
//
// Every frame the node's position (in its parent) is sampled; a sample closer than the
// minimum segment to the last one is skipped, and each kept point fades out over the fade
// time. The ribbon is drawn in the parent's space through the kept points, strokeWidth
// wide, with the texture stretched along it (u across, v from the tail to the head). The
// node's own scale and rotation play no part: it is a point that leaves a trail.
//
// Nothing is sampled before the first setPosition, so a streak created at the origin and
// then placed does not draw a ribbon from the origin. Fewer than two points draw nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class MotionStreak : public Node {
public:
    // A null texture draws the ribbon in plain colour.
    static MotionStreak* create(float fadeTime, float minSeg, float strokeWidth, const Color3B& color,
                                Texture2D* texture);
    // Null when the picture does not load (the texture cache logs why).
    static MotionStreak* create(float fadeTime, float minSeg, float strokeWidth, const Color3B& color,
                                const std::string& textureFile);
    bool init(float fadeTime, float minSeg, float strokeWidth, const Color3B& color, Texture2D* texture);

    void setPosition(const Vec2& p) override;
    using Node::setPosition;
    // Forgets every point; the ribbon starts again from the next sample.
    void reset();
    size_t getPointCount() const { return points_.size(); }

    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);
    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode getBlendMode() const { return blend_; }
    float getStroke() const { return stroke_; }
    void setStroke(float width) { stroke_ = width; }

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity,
               const Color3B& parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

    MotionStreak() = default;
    ~MotionStreak() override;

private:
    struct Point {
        Vec2 at;
        float age;
    };

    static constexpr size_t kInitialPoints = 32;

    std::vector<Point> points_;
    std::vector<Vertex> vertices_;
    AffineTransform parentWorld_;
    Texture2D* texture_ = nullptr;
    float fadeTime_ = 0, minSeg_ = 0, stroke_ = 0;
    bool positionSet_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
