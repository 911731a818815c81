// The current pose of one skeleton: each bone's local values and world transform, each
// slot's colour and attachment. Animations are applied on top of the setup pose; world
// transforms are in the skeleton's own space (y up, origin at the node's origin).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Skeleton {
public:
    struct BonePose {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
        AffineTransform world;
    };
    struct SlotPose {
        Color4B color;
        int attachment = -1;
    };

    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    void setToSetupPose();
    // Poses the animation at `time` seconds (already wrapped or clamped by the caller).
    void apply(const SkeletonData::Animation& animation, float time);
    void updateWorldTransforms();

    const SkeletonData& getData() const { return *data_; }
    const std::vector<BonePose>& getBones() const { return bones_; }
    const std::vector<SlotPose>& getSlots() const { return slots_; }
    // Null when there is no such bone.
    const BonePose* findBone(const std::string& name) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<BonePose> bones_;
    std::vector<SlotPose> slots_;
};

}  // namespace engine
