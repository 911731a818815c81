// Which animation plays on each track, and the callbacks that follow from time passing.
//
// Callbacks fire synchronously, in this order within a track: start when an entry becomes
// current; custom events as their time is crossed (once per loop); complete each time a
// loop, or a non-looping run, reaches the end (with the number of loops completed so far);
// end when the entry is replaced, cleared, or a non-looping run finishes with nothing
// queued after it. A listener may call back into the state (set, add, clear) at any point:
// entries are shared, and after every callback the track is re-checked, so an entry that
// was replaced stops producing callbacks at once and is never touched after it is dropped.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Skeleton;

enum class SkeletonEventType { Start, End, Complete, Event };

// One animation scheduled on a track.
struct SkeletonTrackEntry {
    const SkeletonData::Animation* animation = nullptr;
    int track = 0;
    bool loop = false;
    float delay = 0;      // queued entries: time on the previous entry's clock at which this one starts
    float time = 0;       // seconds since this entry started
    float lastTime = -1;  // time already processed for callbacks; negative until the first update
    bool started = false;

    const std::string& getAnimationName() const { return animation->name; }
    float getDuration() const { return animation->duration; }
};

class SkeletonAnimationState {
public:
    using Listener = std::function<void(int track, SkeletonEventType type, const std::string& animationName,
                                        const SkeletonEvent* event, int loopCount)>;
    static constexpr int MAX_TRACKS = 16;

    explicit SkeletonAnimationState(std::shared_ptr<const SkeletonData> data);

    void setListener(Listener listener) { listener_ = std::move(listener); }

    // False when the animation or the track does not exist. Drops what was queued.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queues after the last entry of the track: delay <= 0 counts from that entry's end
    // (0 = right at its end), delay > 0 from its start. On an empty track it starts at once.
    bool addAnimation(int track, const std::string& name, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();
    // Null when the track is empty; valid until the track changes.
    const SkeletonTrackEntry* getCurrent(int track) const;

    // Advances every track by dt, poses `skeleton` and fires the callbacks. A skeleton
    // with no current entry keeps its last pose.
    void update(float dt, Skeleton& skeleton);

private:
    using EntryPtr = std::shared_ptr<SkeletonTrackEntry>;
    struct Track {
        EntryPtr current;
        std::deque<EntryPtr> queue;
    };

    const SkeletonData::Animation* find(int track, const std::string& name) const;
    EntryPtr makeEntry(int track, const SkeletonData::Animation* animation, bool loop);
    Track& trackAt(int track);
    void setCurrent(int track, const EntryPtr& entry);
    void pose(Skeleton& skeleton);
    void fireTimeCallbacks(int track, const EntryPtr& entry);
    bool fireEvents(int track, const EntryPtr& entry, float from, float to);
    void advanceQueue(int track, const EntryPtr& entry);
    bool isCurrent(int track, const EntryPtr& entry) const;
    void emit(const SkeletonTrackEntry& entry, SkeletonEventType type, const SkeletonEvent* event, int loopCount);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    Listener listener_;
};

}  // namespace engine
