/*
 * Turns keyed animation data into bone and slot poses. A frame starts from the setup pose, has one
 * or more animations applied over it, and ends with updateWorldTransforms(), which apply() does
 * not call itself. Bones and slots are matched to the shared data by index.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Linear between keys, held before the first and after the last.
void sample(const std::vector<SkeletonData::Key>& keys, float time, int count, float* out) {
    // The list must not be empty; apply() checks that before each call.
    if (time <= keys.front().time) {
        for (int i = 0; i < count; ++i) out[i] = keys.front().value[i];
        return;
    }
    // Finds the first key later than the time, so of several keys at the same time the last one
    // wins.
    size_t next = 1;
    while (next < keys.size() && keys[next].time <= time) ++next;
    if (next == keys.size()) {
        for (int i = 0; i < count; ++i) out[i] = keys.back().value[i];
        return;
    }
    const SkeletonData::Key& a = keys[next - 1];
    const SkeletonData::Key& b = keys[next];
    // With keys 10 at 0 s and 20 at 2 s, time 0.5 gives f = 0.25 and a value of 12.5.
    float f = (b.time > a.time) ? (time - a.time) / (b.time - a.time) : 1.0f;
    for (int i = 0; i < count; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
}

// Clamps before rounding, since a value outside 0..255 would wrap when narrowed to a byte.
uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, v)))); }

}  // namespace

// Sizes are read through data_, which is declared first and so already set; the parameter has been
// moved from by then.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data)), bones_(data_->bones.size()), slots_(data_->slots.size()) {
    setToSetupPose();
    updateWorldTransforms();
}

void Skeleton::setToSetupPose() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        const SkeletonData::Bone& b = data_->bones[i];
        bones_[i].x = b.x;
        bones_[i].y = b.y;
        bones_[i].rotation = b.rotation;
        bones_[i].scaleX = b.scaleX;
        bones_[i].scaleY = b.scaleY;
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].color = data_->slots[i].color;
        slots_[i].attachment = data_->slots[i].attachment;
    }
}

// Keys are relative to the setup pose: a setup rotation of 30 with a key of 15 gives 45, and a
// setup scale of 2 with a key of 0.5 gives 1. Values are assigned, not added up, so a later
// animation replaces an earlier one, but only where it has keys.
void Skeleton::apply(const SkeletonData::Animation& animation, float time) {
    float v[4];
    for (const SkeletonData::BoneTimeline& tl : animation.bones) {
        const SkeletonData::Bone& setup = data_->bones[static_cast<size_t>(tl.bone)];
        BonePose& pose = bones_[static_cast<size_t>(tl.bone)];
        if (!tl.rotate.empty()) {
            sample(tl.rotate, time, 1, v);
            pose.rotation = setup.rotation + v[0];
        }
        if (!tl.translate.empty()) {
            sample(tl.translate, time, 2, v);
            pose.x = setup.x + v[0];
            pose.y = setup.y + v[1];
        }
        if (!tl.scale.empty()) {
            sample(tl.scale, time, 2, v);
            pose.scaleX = setup.scaleX * v[0];
            pose.scaleY = setup.scaleY * v[1];
        }
    }
    for (const SkeletonData::SlotTimeline& tl : animation.slots) {
        SlotPose& pose = slots_[static_cast<size_t>(tl.slot)];
        if (!tl.color.empty()) {
            sample(tl.color, time, 4, v);
            pose.color = Color4B{channel(v[0]), channel(v[1]), channel(v[2]), channel(v[3])};
        }
        // Attachment keys are steps: the last key at or before `time` wins.
        for (const SkeletonData::AttachmentKey& k : tl.attachment) {
            if (k.time > time) break;
            pose.attachment = k.attachment;
        }
    }
}

// One forward pass is enough only if each parent comes before its children in the data; otherwise
// a child would be combined with its parent's previous transform.
void Skeleton::updateWorldTransforms() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        BonePose& p = bones_[i];
        float c = std::cos(p.rotation * kDegToRad), s = std::sin(p.rotation * kDegToRad);
        AffineTransform local{c * p.scaleX, s * p.scaleX, -s * p.scaleY, c * p.scaleY, p.x, p.y};
        int parent = data_->bones[i].parent;
        p.world = parent < 0 ? local : local.then(bones_[static_cast<size_t>(parent)].world);
    }
}

const Skeleton::BonePose* Skeleton::findBone(const std::string& name) const {
    int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

}  // namespace engine
