// A particle emitter loaded from a designer's XML plist; each particle is a square, rotated,
// tinted copy of one picture.
//
// Gravity mode (emitterType 0) shoots particles at an angle and speed and pulls them with
// gravity and radial / tangential acceleration; radius mode (emitterType 1) spins them
// around the emitter while their radius goes from maxRadius to minRadius. Every "...Variance"
// key widens its value by a uniform draw in [-variance, variance] (srand48 replays a run).
// A finishParticleSize of -1 keeps the start size. Particles are emitted at
// maxParticles / particleLifespan per second, never more than maxParticles alive at once,
// for `duration` seconds (-1: until stopSystem).
//
// Where particles live once emitted: FREE (default) stays where it was emitted on screen,
// RELATIVE in the emitter's parent, GROUPED moves with the emitter.
//
// Watch for: with auto-remove set, the system takes itself off its parent once it has
// stopped and its last particle has died; whoever still points at it must hold a reference.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class PlistDictionary;
class Texture2D;

class ParticleSystemQuad : public Node {
public:
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1;

    // Null, and one log line, when the plist is missing or malformed or its picture is not found.
    static ParticleSystemQuad* create(const std::string& plistFile);
    bool init(const std::string& plistFile);

    bool isActive() const { return active_; }
    // Emits no more; living particles finish their lives.
    void stopSystem();
    // Drops every particle and starts emitting again from the beginning of the duration.
    void resetSystem();
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }

    size_t getParticleCount() const { return particles_.size(); }
    unsigned getTotalParticles() const { return totalParticles_; }
    float getDuration() const { return duration_; }
    float getEmissionRate() const { return emissionRate_; }
    Texture2D* getTexture() const { return texture_; }
    BlendMode getBlendMode() const { return blend_; }
    void setBlendMode(BlendMode b) { blend_ = b; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

    ParticleSystemQuad() = default;
    ~ParticleSystemQuad() override;

private:
    struct Spread {
        float base = 0, variance = 0;
        float draw() const;
    };
    struct Particle {
        Vec2 pos;     // from the emission point, node units
        Vec2 anchor;  // the emission point: world (FREE) or parent (RELATIVE) space
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    bool load(const PlistDictionary& dict, const std::string& plistFile, std::string& error);
    void addParticle(const AffineTransform& nodeToWorld);
    void stepParticle(Particle& p, float dt) const;

    // --- emitter settings ---
    bool radiusMode_ = false;
    unsigned totalParticles_ = 0;
    float duration_ = 0, emissionRate_ = 0;
    Spread life_, angle_, speed_, radialAccel_, tangentialAccel_;
    Spread startSize_, endSize_, startSpin_, endSpin_;
    Spread startRadius_, endRadius_, rotatePerSecond_;
    Spread startColor_[4], endColor_[4];
    Vec2 gravity_, posVariance_;
    Texture2D* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;

    // --- state ---
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    PositionType positionType_ = PositionType::FREE;
    float elapsed_ = 0, emitCounter_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
};

}  // namespace engine
