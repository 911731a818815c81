/*
 * Connects files, animation state and skeleton to a drawable node. init() parses the atlas, then
 * the skeleton against it, and gives the same data to the pose and to the track state. Each update
 * advances the tracks, which pose the skeleton and fire callbacks; draw() then turns the posed
 * slots into one batch of triangles. The track and update methods need a successful init(), as the
 * pose and state objects do not exist before it.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

namespace {

// The page picture sits next to the atlas; a picture already cached under that name (or its
// bare name) is reused rather than decoded again.
RefPtr<Texture2D> loadPage(const std::string& atlasFile, const std::string& page) {
    namespace fs = std::filesystem;
    std::string full = FileUtils::getInstance()->fullPathForFilename(atlasFile);
    // For "hero/skeleton.atlas" and page "a.png" this tries "hero/a.png", then the same picture
    // beside the resolved atlas path, then plain "a.png".
    const std::string candidates[] = {(fs::path(atlasFile).parent_path() / page).lexically_normal().generic_string(),
                                      (fs::path(full).parent_path() / page).lexically_normal().generic_string(),
                                      fs::path(page).filename().generic_string()};
    TextureCache* cache = TextureCache::getInstance();
    // The first name that is cached or exists decides the result; later names are not tried even
    // if loading it yields no texture.
    for (const std::string& name : candidates) {
        if (cache->textureForKey(name) || FileUtils::getInstance()->isFileExist(name))
            return RefPtr<Texture2D>(cache->addImage(name));
    }
    return {};
}

bool readFile(const std::string& file, std::string& text) {
    if (!FileUtils::getInstance()->isFileExist(file)) {
        log("SkeletonAnimation: %s: file not found", file.c_str());
        return false;
    }
    text = FileUtils::getInstance()->getStringFromFile(file);
    return true;
}

}  // namespace

// Defined here, where Skeleton is a complete type, because the header only forward-declares it and
// the unique_ptr member needs its destructor.
SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                                     float scale) {
    return createAutoreleased<SkeletonAnimation>(jsonFile, atlasFile, scale);
}

bool SkeletonAnimation::init(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    if (!Node::init()) return false;
    file_ = jsonFile;
    std::string atlasText, jsonText, error;
    if (!readFile(atlasFile, atlasText) || !readFile(jsonFile, jsonText)) return false;
    SkeletonAtlas atlas;
    if (!atlas.parse(atlasText, error)) {
        log("SkeletonAnimation: %s: %s", atlasFile.c_str(), error.c_str());
        return false;
    }
    // The atlas has to be parsed by now, since the skeleton's attachments are built with it.
    std::shared_ptr<SkeletonData> data = SkeletonData::parse(jsonText, atlas, scale, error);
    if (!data) {
        log("SkeletonAnimation: %s: %s", jsonFile.c_str(), error.c_str());
        return false;
    }
    // A missing picture is logged but does not fail init(): tracks still run and events still
    // fire, while draw() returns early.
    texture_ = loadPage(atlasFile, atlas.getPagePicture());
    if (!texture_)
        log("SkeletonAnimation: %s: page picture \"%s\" not found; nothing is drawn", atlasFile.c_str(),
            atlas.getPagePicture().c_str());
    skeleton_ = std::make_unique<Skeleton>(data);
    state_ = std::make_unique<SkeletonAnimationState>(data);
    // The listener is looked up when an event fires, so it can be set or changed after init(). The
    // local copy keeps the function alive if the callback replaces it.
    state_->setListener([this](int track, EventType type, const std::string& name, const Event* event, int loops) {
        if (!listener_) return;
        Listener listener = listener_;
        listener(this, track, type, name, event, loops);
    });
    setContentSize(data->size);
    return true;
}

// Passes the result through so that callers can log and return in one expression.
bool SkeletonAnimation::checked(bool ok, int track, const std::string& name) const {
    if (!ok) log("SkeletonAnimation: %s: no animation \"%s\" for track %d", file_.c_str(), name.c_str(), track);
    return ok;
}

// Replacing an animation fires end and start callbacks while state_ is still running, so the extra
// reference stops a callback from destroying it mid-call.
bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    RefPtr<SkeletonAnimation> keepAlive(this);
    return checked(state_->setAnimation(track, name, loop), track, name);
}

// On an idle track the animation starts at once and fires its start callback here, hence the
// reference.
bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    RefPtr<SkeletonAnimation> keepAlive(this);
    return checked(state_->addAnimation(track, name, loop, delay), track, name);
}

void SkeletonAnimation::clearTrack(int track) {
    RefPtr<SkeletonAnimation> keepAlive(this);
    state_->clearTrack(track);
}

void SkeletonAnimation::clearTracks() {
    RefPtr<SkeletonAnimation> keepAlive(this);
    state_->clearTracks();
}

const SkeletonAnimation::TrackEntry* SkeletonAnimation::getCurrent(int track) const { return state_->getCurrent(track); }

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
    RefPtr<SkeletonAnimation> keepAlive(this);
    // A time scale of 0.5 turns a 0.02 s frame into 0.01 s. A negative scale does not play
    // backwards, because the state treats negative steps as 0.
    state_->update(dt * timeScale_, *skeleton_);
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& world) {
    if (!texture_) return;
    const SkeletonData& data = skeleton_->getData();
    float tw = static_cast<float>(texture_->getPixelsWide()), th = static_cast<float>(texture_->getPixelsHigh());
    // Clearing keeps the capacity, so later frames rarely allocate.
    vertices_.clear();
    for (size_t i = 0; i < data.slots.size(); ++i) {
        const Skeleton::SlotPose& slot = skeleton_->getSlots()[i];
        // A negative index means the slot shows nothing at present.
        if (slot.attachment < 0) continue;
        const SkeletonData::Attachment& att = data.attachments[static_cast<size_t>(slot.attachment)];
        // Goes from bone space to skeleton space, then through the node's own transform.
        AffineTransform t = skeleton_->getBones()[static_cast<size_t>(data.slots[i].bone)].world.then(world);
        // Multiplies the slot's colour by the node's: 200 with a tint of 128 gives 100, and 255
        // leaves it unchanged.
        Color4B c{static_cast<uint8_t>(slot.color.r * displayedColor_.r / 255),
                  static_cast<uint8_t>(slot.color.g * displayedColor_.g / 255),
                  static_cast<uint8_t>(slot.color.b * displayedColor_.b / 255),
                  static_cast<uint8_t>(slot.color.a * displayedOpacity_ / 255)};
        // Regions are in page pixels: 64 to 128 on a page 256 wide becomes 0.25 to 0.5.
        float u0 = att.region.getMinX() / tw, u1 = att.region.getMaxX() / tw;
        float v0 = att.region.getMinY() / th, v1 = att.region.getMaxY() / th;
        const float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        // Two triangles share the diagonal from corner 0 to corner 2. The uv table and att.corners
        // must use the same corner order, or the picture would be twisted.
        for (int corner : {0, 1, 2, 0, 2, 3}) {
            Vec2 p = t.apply(att.corners[corner]);
            vertices_.push_back(Vertex{p.x, p.y, uv[corner][0], uv[corner][1], c});
        }
    }
    // All slots use the one page, so a single call draws them, with later slots over earlier ones.
    if (!vertices_.empty()) renderer.drawTriangles(texture_.get(), vertices_.data(), vertices_.size(), BlendMode::Alpha);
}

}  // namespace engine
