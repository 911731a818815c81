// A skeletal animation on stage: a node that poses a skeleton from its tracks every frame
// and draws each slot's region attachment from the atlas page, in slot order.
//
// Loaded from "<dir>/skeleton.json" and "<dir>/skeleton.atlas"; the page picture is looked
// up next to the atlas. Runs while on stage (scheduleUpdate on entering). setColor tints
// every slot (on top of the slots' own colours) and setOpacity fades them all.
//
// The listener gets start, end, complete and custom events (see SkeletonAnimationState).
// It may call setAnimation / addAnimation / clearTracks or remove this node from its parent:
// the node keeps itself alive until the call that fired the callback returns.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonAnimationState.h"

namespace engine {

class Skeleton;
class Texture2D;

class SkeletonAnimation : public Node {
public:
    using EventType = SkeletonEventType;
    using Event = SkeletonEvent;
    using TrackEntry = SkeletonTrackEntry;
    using Listener = std::function<void(SkeletonAnimation* node, int track, EventType type,
                                        const std::string& animationName, const Event* event, int loopCount)>;

    // Null and one log line when a file is missing or malformed.
    static SkeletonAnimation* createWithFile(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);
    bool init(const std::string& jsonFile, const std::string& atlasFile, float scale);

    // False (and a log line) for an unknown animation name or a track outside 0..15.
    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTrack(int track);
    void clearTracks();
    const TrackEntry* getCurrent(int track = 0) const;

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }
    void setAnimationListener(Listener listener) { listener_ = std::move(listener); }

    const Skeleton& getSkeleton() const { return *skeleton_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

    SkeletonAnimation();
    ~SkeletonAnimation() override;

private:
    bool checked(bool ok, int track, const std::string& name) const;

    std::string file_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<SkeletonAnimationState> state_;
    RefPtr<Texture2D> texture_;
    Listener listener_;
    float timeScale_ = 1;
    std::vector<Vertex> vertices_;  // reused every frame
};

}  // namespace engine
