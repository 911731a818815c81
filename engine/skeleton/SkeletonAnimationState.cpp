/*
 * Plays animations on numbered tracks, each with a current entry and a queue behind it. update()
 * advances all the clocks, poses the skeleton, and only then fires callbacks and moves queues on,
 * so listeners see the new pose. Callbacks may change any track, so the code holds entries by
 * shared pointer and checks that an entry is still current after calling out. Later tracks are
 * applied over earlier ones.
 */
#include "engine/skeleton/SkeletonAnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine {

namespace {
// Float sums of a frame time land on an animation's end within this much.
constexpr float kEps = 1e-5f;

// The duration must be above 0. With a duration of 1, a time of 1.999995 already counts as loop 2.
long loopIndex(float time, float duration) { return static_cast<long>(std::floor((time + kEps) / duration)); }
}  // namespace

SkeletonAnimationState::SkeletonAnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

// A bad track and an unknown name both give null, so callers reject them before trackAt() can grow
// the list.
const SkeletonData::Animation* SkeletonAnimationState::find(int track, const std::string& name) const {
    if (track < 0 || track >= MAX_TRACKS) return nullptr;
    return data_->findAnimation(name);
}

SkeletonAnimationState::EntryPtr SkeletonAnimationState::makeEntry(int track, const SkeletonData::Animation* animation,
                                                                   bool loop) {
    auto entry = std::make_shared<SkeletonTrackEntry>();
    entry->animation = animation;
    entry->track = track;
    entry->loop = loop;
    return entry;
}

SkeletonAnimationState::Track& SkeletonAnimationState::trackAt(int track) {
    // Using track 3 first also creates tracks 0 to 2, which stay empty and are skipped by the
    // loops.
    if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<size_t>(track) + 1);
    return tracks_[static_cast<size_t>(track)];
}

bool SkeletonAnimationState::isCurrent(int track, const EntryPtr& entry) const {
    // Compares entries, not animations, so restarting the same animation counts as a change.
    return static_cast<size_t>(track) < tracks_.size() && tracks_[static_cast<size_t>(track)].current == entry;
}

bool SkeletonAnimationState::setAnimation(int track, const std::string& name, bool loop) {
    const SkeletonData::Animation* animation = find(track, name);
    if (!animation) return false;
    // The queue is emptied before any callback runs, so whatever a callback queues is kept.
    trackAt(track).queue.clear();
    setCurrent(track, makeEntry(track, animation, loop));
    return true;
}

bool SkeletonAnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const SkeletonData::Animation* animation = find(track, name);
    if (!animation) return false;
    Track& t = trackAt(track);
    // Nothing is playing, so the delay is ignored and the animation starts now.
    if (!t.current) {
        setCurrent(track, makeEntry(track, animation, loop));
        return true;
    }
    const EntryPtr& last = t.queue.empty() ? t.current : t.queue.back();
    EntryPtr entry = makeEntry(track, animation, loop);
    // The delay is measured on the preceding entry's clock. Zero or less counts from that entry's
    // end: with a duration of 2, a delay of -0.5 becomes 1.5. For a looping entry this is the end
    // of its first loop.
    entry->delay = delay <= 0 ? delay + last->animation->duration : delay;
    t.queue.push_back(std::move(entry));
    return true;
}

void SkeletonAnimationState::setCurrent(int track, const EntryPtr& entry) {
    EntryPtr old = trackAt(track).current;  // kept alive through its end callback
    // The new entry is in place before the end callback, so getCurrent() called from there already
    // returns it.
    trackAt(track).current = entry;
    if (old && old->started) emit(*old, SkeletonEventType::End, nullptr, 0);
    // The end callback may already have put something else on the track; this entry then
    // never started and gets no callbacks at all.
    if (!isCurrent(track, entry)) return;
    entry->started = true;
    emit(*entry, SkeletonEventType::Start, nullptr, 0);
}

void SkeletonAnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
    Track& t = tracks_[static_cast<size_t>(track)];
    // The track is emptied before the end callback, so an animation started by that callback
    // survives.
    t.queue.clear();
    EntryPtr old = std::move(t.current);
    t.current.reset();
    if (old && old->started) emit(*old, SkeletonEventType::End, nullptr, 0);
}

void SkeletonAnimationState::clearTracks() {
    // An animation that a callback starts on a later track is cleared too when the loop gets
    // there.
    for (size_t i = 0; i < tracks_.size(); ++i) clearTrack(static_cast<int>(i));
}

const SkeletonTrackEntry* SkeletonAnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    // The track owns the entry, so the pointer should not be kept across calls that can replace or
    // clear it.
    return tracks_[static_cast<size_t>(track)].current.get();
}

void SkeletonAnimationState::update(float dt, Skeleton& skeleton) {
    if (!(dt > 0)) dt = 0;  // also catches NaN
    bool any = false;
    for (Track& t : tracks_) {
        if (!t.current) continue;
        t.current->time += dt;
        any = true;
    }
    // With no current entry on any track the skeleton is left in its last pose.
    if (any) pose(skeleton);
    // Index loop, fresh look-ups: callbacks may add tracks or replace entries.
    for (size_t i = 0; i < tracks_.size(); ++i) {
        EntryPtr entry = tracks_[i].current;
        if (!entry) continue;
        int track = static_cast<int>(i);
        fireTimeCallbacks(track, entry);
        // A callback may have replaced the entry, and its successor must not be judged by the old
        // entry's clock.
        if (isCurrent(track, entry)) advanceQueue(track, entry);
    }
}

void SkeletonAnimationState::pose(Skeleton& skeleton) {
    // Starting afresh each frame stops values from a finished or replaced animation lingering.
    skeleton.setToSetupPose();
    for (const Track& t : tracks_) {
        if (!t.current) continue;
        const SkeletonTrackEntry& e = *t.current;
        float d = e.animation->duration;
        // With a duration of 2, a time of 2.5 gives 0.5 when looping and holds at 2 otherwise.
        float time = (e.loop && d > 0) ? std::fmod(e.time, d) : std::min(e.time, d);
        skeleton.apply(*e.animation, time);
    }
    skeleton.updateWorldTransforms();
}

void SkeletonAnimationState::fireTimeCallbacks(int track, const EntryPtr& entry) {
    float from = entry->lastTime, to = entry->time, d = entry->animation->duration;
    // Stored before any callback, so the next pass begins where this one ended.
    entry->lastTime = to;
    if (!fireEvents(track, entry, from, to)) return;
    bool completed;
    int loops = 1;
    if (d <= 0) {
        // With no length, the animation completes on its first pass and not again.
        completed = from < 0;
    } else if (entry->loop) {
        long before = from < 0 ? 0 : loopIndex(from, d), now = loopIndex(to, d);
        // Crossing several loop ends in one frame fires one callback with the total: with a
        // duration of 2, going from 1.9 to 4.1 reports 2 loops.
        completed = now > before;
        loops = static_cast<int>(now);
    } else {
        // True only in the frame that crosses the end, so it fires once although the clock may run
        // on.
        completed = from + kEps < d && to + kEps >= d;
    }
    if (completed) emit(*entry, SkeletonEventType::Complete, nullptr, loops);
}

// False when a callback took the entry off its track.
bool SkeletonAnimationState::fireEvents(int track, const EntryPtr& entry, float from, float to) {
    const auto& events = entry->animation->events;
    if (events.empty()) return true;
    float d = entry->animation->duration;
    bool looping = entry->loop && d > 0;
    // Without looping, events keyed after the animation's end do not fire.
    if (!looping) to = std::min(to, d);
    // Every loop that (from, to] touches, so each event fires once per loop even when one
    // frame spans several loops.
    long first = (!looping || from < 0) ? 0 : loopIndex(from, d), last = looping ? loopIndex(to, d) : 0;
    for (long k = first; k <= last; ++k) {
        for (const SkeletonData::EventKey& key : events) {
            // With a duration of 2 and a key at 0.5, a step from 0.4 to 4.6 fires at 0.5, 2.5 and
            // 4.5.
            float t = key.time + static_cast<float>(k) * (looping ? d : 0);
            // Both ends are shifted by the same margin, so an event on a frame boundary fires in
            // one frame, not in both or neither.
            if (t <= from + kEps || t > to + kEps) continue;
            emit(*entry, SkeletonEventType::Event, &key.event, 0);
            // Stops the remaining events, and the false result makes the caller skip the complete
            // callback.
            if (!isCurrent(track, entry)) return false;
        }
    }
    return true;
}

void SkeletonAnimationState::advanceQueue(int track, const EntryPtr& entry) {
    Track& t = tracks_[static_cast<size_t>(track)];
    if (!t.queue.empty()) {
        EntryPtr next = t.queue.front();
        // The switch depends on the delay alone, so a looping entry can be cut off in mid-loop.
        if (entry->time + kEps < next->delay) return;
        t.queue.pop_front();
        // Carries the overshoot over: a delay of 1.5 reached at 1.52 starts the next entry at
        // 0.02.
        next->time = std::max(0.0f, entry->time - next->delay);
        setCurrent(track, next);
        return;
    }
    // A finished one-shot with nothing queued leaves its track here, which fires its end callback.
    // A looping entry stays until it is replaced or cleared.
    if (!entry->loop && entry->time + kEps >= entry->animation->duration) clearTrack(track);
}

void SkeletonAnimationState::emit(const SkeletonTrackEntry& entry, SkeletonEventType type, const SkeletonEvent* event,
                                  int loopCount) {
    if (!listener_) return;
    Listener listener = listener_;  // the callback may replace the listener while it runs
    listener(entry.track, type, entry.animation->name, event, loopCount);
}

}  // namespace engine
