// Particles are kept in one vector that is never shrunk while the system lives; a dead one
// is overwritten by the last, so stepping and drawing stay allocation-free once warm.
#include "engine/fx/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/fx/FxRandom.h"
#include "engine/fx/PlistDictionary.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// What designers write for "the finish size (or radius) equals the start".
constexpr float kSameAsStart = -1;
// GL_ONE as a blend destination: colours add up.
constexpr int kGlOne = 1;

// The trailing slash stays, so a file name can be appended directly: "fx/fire.plist" gives "fx/",
// and a bare "fire.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The picture beside the plist wins over one of the same name in the search paths.
std::string findPicture(const std::string& name, const std::string& plistFile) {
    // Expects a non-empty name, which load checks first. An absolute name skips the sibling
    // lookup. When the plist path has no directory, beside equals name and the single check at the
    // end covers it. An empty result means neither place has the file.
    FileUtils* files = FileUtils::getInstance();
    if (name[0] != '/') {
        std::string beside = directoryOf(plistFile) + name;
        if (beside != name && files->isFileExist(beside)) return beside;
    }
    return files->isFileExist(name) ? name : std::string();
}
}  // namespace

// A base of 10 with variance 2 gives a value from 8 up to, but not including, 12. One random
// number is used even when the variance is 0, so adding, dropping or reordering draws changes what
// a given seed replays.
float ParticleSystemQuad::Spread::draw() const { return base + variance * randomMinus1To1(); }

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createAutoreleased<ParticleSystemQuad>(plistFile);
}

// Success is judged by the error text alone. The result of load is not looked at, so each failing
// return in load has to fill in error or the node would be handed out half set up.
bool ParticleSystemQuad::init(const std::string& plistFile) {
    if (!Node::init()) return false;
    std::string error;
    PlistDictionary dict;
    if (!FileUtils::getInstance()->isFileExist(plistFile)) {
        error = "file not found";
    } else if (dict.parse(FileUtils::getInstance()->getStringFromFile(plistFile), error)) {
        load(dict, plistFile, error);
    }
    if (!error.empty()) {
        log("ParticleSystemQuad: \"%s\": %s", plistFile.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Checks run before the texture is retained, so a rejected plist leaves no reference to give back.
// Keys that are absent read as 0, which is why the required ones are tested for a usable value
// rather than for presence.
bool ParticleSystemQuad::load(const PlistDictionary& d, const std::string& plistFile, std::string& error) {
    auto num = [&d](const char* key) { return static_cast<float>(d.getNumber(key)); };
    auto spread = [&](const char* key, const char* variance) { return Spread{num(key), num(variance)}; };

    double total = d.getNumber("maxParticles");
    // Written as a negated range so that NaN is refused too. The upper bound is the largest 32-bit
    // unsigned value, which keeps the later cast in range; a fraction is cut off there, so 10.7
    // becomes 10.
    if (!(total >= 1 && total <= 4294967295.0)) {
        error = "maxParticles must be at least 1";
        return false;
    }
    int type = static_cast<int>(d.getNumber("emitterType"));
    if (type != 0 && type != 1) {
        error = "emitterType must be 0 (gravity) or 1 (radius)";
        return false;
    }
    life_ = spread("particleLifespan", "particleLifespanVariance");
    // The emission rate divides by this base, so zero cannot be let through. The variance may
    // still bring a single particle's life down to 0; addParticle handles that.
    if (!(life_.base > 0)) {
        error = "particleLifespan must be above 0";
        return false;
    }
    const std::string& picture = d.getString("textureFileName");
    if (picture.empty()) {
        error = d.has("textureImageData") ? "embedded textureImageData is not supported; name a textureFileName"
                                          : "no textureFileName";
        return false;
    }
    std::string path = findPicture(picture, plistFile);
    if (path.empty()) {
        error = "picture \"" + picture + "\" not found";
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(path);
    if (!texture) {
        error = "picture \"" + path + "\" does not load";
        return false;
    }
    // This reference is held until the destructor releases it, so the texture outlives any
    // clearing of the cache.
    texture_ = texture;
    texture_->retain();

    totalParticles_ = static_cast<unsigned>(total);
    radiusMode_ = type == 1;
    duration_ = num("duration");
    // Every negative duration becomes the one value that update compares against exactly.
    if (duration_ < 0) duration_ = DURATION_INFINITY;
    // With 100 particles and a lifespan of 2 seconds this is 50 per second, which replaces each
    // particle at about the pace it dies.
    emissionRate_ = static_cast<float>(totalParticles_) / life_.base;
    angle_ = spread("angle", "angleVariance");
    speed_ = spread("speed", "speedVariance");
    gravity_ = {num("gravityx"), num("gravityy")};
    radialAccel_ = spread("radialAcceleration", "radialAccelVariance");
    tangentialAccel_ = spread("tangentialAcceleration", "tangentialAccelVariance");
    startRadius_ = spread("maxRadius", "maxRadiusVariance");
    // A missing minRadius keeps the starting radius. A missing finishParticleSize, by contrast,
    // reads as 0 and shrinks the particle to nothing.
    endRadius_ = d.has("minRadius") ? spread("minRadius", "minRadiusVariance") : Spread{kSameAsStart, 0};
    rotatePerSecond_ = spread("rotatePerSecond", "rotatePerSecondVariance");
    startSize_ = spread("startParticleSize", "startParticleSizeVariance");
    endSize_ = spread("finishParticleSize", "finishParticleSizeVariance");
    startSpin_ = spread("rotationStart", "rotationStartVariance");
    endSpin_ = spread("rotationEnd", "rotationEndVariance");
    posVariance_ = {num("sourcePositionVariancex"), num("sourcePositionVariancey")};
    static const char* const channels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        std::string c = channels[i];
        startColor_[i] = {static_cast<float>(d.getNumber("startColor" + c)),
                          static_cast<float>(d.getNumber("startColorVariance" + c))};
        endColor_[i] = {static_cast<float>(d.getNumber("finishColor" + c)),
                        static_cast<float>(d.getNumber("finishColorVariance" + c))};
    }
    // Only the destination factor decides: 1 adds colours, and anything else, a missing key
    // included, blends by alpha.
    blend_ = static_cast<int>(d.getNumber("blendFuncDestination")) == kGlOne ? BlendMode::Additive : BlendMode::Alpha;
    return true;
}

ParticleSystemQuad::~ParticleSystemQuad() {
    if (texture_) texture_->release();
}

void ParticleSystemQuad::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystemQuad::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Removal with cleanup drops the per-frame update; a system added again keeps running.
void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Start and end values are drawn once here and turned into change per second, so stepParticle only
// has to multiply by dt. A size going from 10 to 30 over 2 seconds gets a deltaSize of 10.
void ParticleSystemQuad::addParticle(const AffineTransform& nodeToWorld) {
    Particle p;
    p.timeToLive = std::max(0.0f, life_.draw());
    // A life drawn as 0 or less has no rate of change; using 0 avoids the division, and the
    // particle is dropped when update next ages it.
    float invLife = p.timeToLive > 0 ? 1 / p.timeToLive : 0;
    p.pos = {posVariance_.x * randomMinus1To1(), posVariance_.y * randomMinus1To1()};
    // The anchor records where the emitter is now, so later movement of the emitter does not drag
    // the particle along. GROUPED needs none, as its position is relative to the node itself.
    if (positionType_ == PositionType::FREE) p.anchor = nodeToWorld.apply({0, 0});
    if (positionType_ == PositionType::RELATIVE) p.anchor = position_;

    float start[4], end[4];
    for (int i = 0; i < 4; ++i) {
        start[i] = std::clamp(startColor_[i].draw(), 0.0f, 1.0f);
        end[i] = std::clamp(endColor_[i].draw(), 0.0f, 1.0f);
    }
    p.color = {start[0], start[1], start[2], start[3]};
    p.deltaColor = {(end[0] - start[0]) * invLife, (end[1] - start[1]) * invLife, (end[2] - start[2]) * invLife,
                    (end[3] - start[3]) * invLife};

    p.size = std::max(0.0f, startSize_.draw());
    // The marker is compared with the base only, before any draw, so an end size of -1 leaves
    // deltaSize at 0 whatever its variance.
    if (endSize_.base != kSameAsStart) p.deltaSize = (std::max(0.0f, endSize_.draw()) - p.size) * invLife;
    p.rotation = startSpin_.draw();
    p.deltaRotation = (endSpin_.draw() - p.rotation) * invLife;

    if (radiusMode_) {
        p.radius = startRadius_.draw();
        if (endRadius_.base != kSameAsStart) p.deltaRadius = (endRadius_.draw() - p.radius) * invLife;
        p.angle = angle_.draw() * kDegToRad;
        // Converted here, so despite its name the field holds radians per second, matching angle.
        p.degreesPerSecond = rotatePerSecond_.draw() * kDegToRad;
    } else {
        float a = angle_.draw() * kDegToRad;
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed_.draw();
        p.radialAccel = radialAccel_.draw();
        p.tangentialAccel = tangentialAccel_.draw();
    }
    particles_.push_back(p);
}

void ParticleSystemQuad::stepParticle(Particle& p, float dt) const {
    if (radiusMode_) {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Position is recomputed from angle and radius, replacing the scattered start position
        // from addParticle. The signs put angle 0 opposite the x axis: a radius of 50 gives (-50,
        // 0).
        p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    } else {
        float len = p.pos.length();
        // A particle exactly on its emission point has no outward direction, so only gravity acts
        // on it for that step.
        Vec2 radial = len > 0 ? p.pos / len : Vec2();
        Vec2 tangential(-radial.y, radial.x);
        // Velocity changes before position, so the new acceleration already counts in this step's
        // movement.
        p.dir += (radial * p.radialAccel + tangential * p.tangentialAccel + gravity_) * dt;
        p.pos += p.dir * dt;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

// Emission comes first, then ageing, so a new particle is also stepped by the full dt in the frame
// that emits it.
void ParticleSystemQuad::update(float dt) {
    if (active_) {
        const float interval = 1 / emissionRate_;
        // Time is not saved up while the system is full; otherwise a burst would follow as soon as
        // particles died.
        if (particles_.size() < totalParticles_) emitCounter_ += dt;
        if (particles_.size() < totalParticles_ && emitCounter_ > interval) {
            AffineTransform nodeToWorld = nodeToWorldTransform();
            // At 50 per second the interval is 0.02, so a dt of 0.05 emits two particles and
            // carries 0.01 over to the next frame.
            while (particles_.size() < totalParticles_ && emitCounter_ > interval) {
                addParticle(nodeToWorld);
                emitCounter_ -= interval;
            }
        }
        elapsed_ += dt;
        if (duration_ != DURATION_INFINITY && duration_ < elapsed_) stopSystem();
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            stepParticle(p, dt);
            ++i;
        } else {
            // The last particle moves into this slot and has not been aged yet, so i stays where
            // it is. Drawing order is not kept.
            p = particles_.back();
            particles_.pop_back();
        }
    }
    if (!active_ && particles_.empty() && autoRemove_ && parent_) {
        unscheduleUpdate();
        // The parent may hold the last reference; keep this alive until the frame ends.
        retain();
        removeFromParentAndCleanup(true);
        autorelease();
    }
}

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& world) {
    if (particles_.empty() || displayedOpacity_ == 0) return;
    AffineTransform toNode;
    // Anchors are brought into node space so that one world transform can place all corners. The
    // inverse cancels the emitter's current placement, leaving the particle at its recorded point.
    if (positionType_ == PositionType::FREE) toNode = world.inverse();
    if (positionType_ == PositionType::RELATIVE) toNode = nodeToParentTransform().inverse();
    const float r = displayedColor_.r / 255.0f, g = displayedColor_.g / 255.0f, b = displayedColor_.b / 255.0f;
    const float a = displayedOpacity_ / 255.0f;
    auto channel = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    vertices_.clear();
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        Vec2 centre = p.pos;
        if (positionType_ != PositionType::GROUPED) centre += toNode.apply(p.anchor);
        float h = p.size / 2;
        // Rotation is clockwise in degrees, as for nodes.
        float rad = p.rotation * kDegToRad, cs = std::cos(rad), sn = std::sin(rad);
        // With y up, a rotation of 90 takes the corner direction (1, 0) to (0, -1), which is
        // clockwise.
        auto corner = [&](float x, float y) { return world.apply(centre + Vec2(x * cs + y * sn, -x * sn + y * cs)); };
        Vec2 bl = corner(-h, -h), br = corner(h, -h), tl = corner(-h, h), tr = corner(h, h);
        Color4B c{channel(p.color.r * r), channel(p.color.g * g), channel(p.color.b * b), channel(p.color.a * a)};
        if (c.a == 0) continue;
        // Two triangles share the br to tl diagonal. Texture v is 1 at the bottom because picture
        // rows run downwards.
        vertices_.insert(vertices_.end(), {Vertex{bl.x, bl.y, 0, 1, c}, Vertex{br.x, br.y, 1, 1, c},
                                           Vertex{tl.x, tl.y, 0, 0, c}, Vertex{br.x, br.y, 1, 1, c},
                                           Vertex{tr.x, tr.y, 1, 0, c}, Vertex{tl.x, tl.y, 0, 0, c}});
    }
    if (!vertices_.empty()) renderer.drawTriangles(texture_, vertices_.data(), vertices_.size(), blend_);
}

}  // namespace engine
