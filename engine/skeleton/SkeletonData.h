// The setup pose and animations of one skeleton, read from its JSON file and atlas.
//
// Everything is resolved at load time (parents, slots' bones, attachments' regions and
// corner offsets, keyframes) so that posing a frame is arithmetic only. Angles are degrees
// counter-clockwise with y up; the load scale is already applied to every length. Shared,
// read-only, between the nodes made from the same files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class SkeletonAtlas;

// A custom event keyed in an animation.
struct SkeletonEvent {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class SkeletonData {
public:
    struct Bone {
        std::string name;
        int parent = -1;
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    };
    struct Attachment {
        std::string name;
        Rect region;       // pixels in the page picture, top-left origin
        Vec2 corners[4];   // bone space: bottom-left, bottom-right, top-right, top-left
    };
    struct Slot {
        std::string name;
        int bone = 0;
        int attachment = -1;  // -1: nothing drawn
        Color4B color;
    };
    // Linear keyframes; `value` holds as many numbers as the timeline needs (1 to 4).
    struct Key {
        float time = 0;
        float value[4] = {0, 0, 0, 0};
    };
    struct AttachmentKey {
        float time = 0;
        int attachment = -1;
    };
    struct BoneTimeline {
        int bone = 0;
        std::vector<Key> rotate, translate, scale;
    };
    struct SlotTimeline {
        int slot = 0;
        std::vector<Key> color;  // 0..255 per channel
        std::vector<AttachmentKey> attachment;
    };
    struct EventKey {
        float time = 0;
        SkeletonEvent event;
    };
    struct Animation {
        std::string name;
        float duration = 0;
        std::vector<BoneTimeline> bones;
        std::vector<SlotTimeline> slots;
        std::vector<EventKey> events;  // sorted by time
    };

    // Null with a short reason in `error` when the JSON does not describe a valid skeleton
    // or names a region the atlas lacks.
    static std::shared_ptr<SkeletonData> parse(const std::string& json, const SkeletonAtlas& atlas, float scale,
                                               std::string& error);

    const Animation* findAnimation(const std::string& name) const;
    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    int findAttachment(const std::string& name) const;

    Size size;
    std::vector<Bone> bones;  // parents before children
    std::vector<Slot> slots;  // draw order
    std::vector<Attachment> attachments;
    std::vector<Animation> animations;
};

}  // namespace engine
