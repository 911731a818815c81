/*
 * Keeps label pictures in a list ordered by last use, with a map from key to list position,
 * limited both in entries and in pixel bytes. A lookup moves its entry to the front, and an insert
 * evicts from the back until the new picture fits. List, map and byte total describe the same
 * entries, so they must change together.
 */
#include "engine/text/LabelPictureCache.h"

#include <functional>
#include <iterator>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {
size_t mix(size_t seed, size_t v) { return seed ^ (v + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }
}  // namespace

// Equal keys must hash alike, so every field used here must also be compared in Equal.
size_t LabelPictureCache::Hash::operator()(const LabelPictureKeyView& k) const {
    size_t h = std::hash<std::string_view>{}(k.text);
    h = mix(h, std::hash<std::string_view>{}(k.font));
    h = mix(h, static_cast<size_t>(k.points) | static_cast<size_t>(k.outline) << 16 |
                   static_cast<size_t>(k.hAlign) << 24 | static_cast<size_t>(k.vAlign) << 28 |
                   static_cast<size_t>(k.sizesOnly) << 31);
    h = mix(h, static_cast<size_t>(k.stroke.r) | static_cast<size_t>(k.stroke.g) << 8 |
                   static_cast<size_t>(k.stroke.b) << 16);
    // Going through unsigned stops a negative height from spreading its sign into the bits that
    // hold the width.
    return mix(h, static_cast<size_t>(static_cast<unsigned>(k.boxWidth)) << 32 ^
                      static_cast<size_t>(static_cast<unsigned>(k.boxHeight)));
}

bool LabelPictureCache::Equal::operator()(const LabelPictureKeyView& a, const LabelPictureKeyView& b) const {
    return a.points == b.points && a.outline == b.outline && a.boxWidth == b.boxWidth && a.boxHeight == b.boxHeight &&
           a.hAlign == b.hAlign && a.vAlign == b.vAlign && a.sizesOnly == b.sizesOnly && a.stroke == b.stroke &&
           a.text == b.text && a.font == b.font;
}

LabelPictureCache& LabelPictureCache::instance() {
    static LabelPictureCache cache;
    return cache;
}

void LabelPictureCache::purge() {
    LabelPictureCache& cache = instance();
    for (auto it = cache.lru_.begin(); it != cache.lru_.end();) {
        // Taken before the erase, which invalidates the current iterator. Entries that hold only
        // sizes stay.
        auto next = std::next(it);
        if (!it->key.sizesOnly) cache.erase(it);
        it = next;
    }
}

void LabelPictureCache::erase(std::list<Entry>::iterator it) {
    bytes_ -= it->bytes;
    // The key lives in the list entry, so the map is cleaned first.
    map_.erase(it->key);
    lru_.erase(it);
}

const LabelPicture* LabelPictureCache::find(const LabelPictureKeyView& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    // Splicing moves the node without copying it, so the iterators stored in the map stay valid.
    if (it->second != lru_.begin()) lru_.splice(lru_.begin(), lru_, it->second);
    return &it->second->picture;
}

void LabelPictureCache::insert(const LabelPictureKey& key, LabelPicture picture) {
    const Texture2D* t = picture.texture.get();
    size_t bytes = t ? t->pixels().size() : 0;
    // A picture over the whole budget is not kept; otherwise the loop below would empty the cache
    // for nothing.
    if (bytes > kMaxBytes) return;
    if (auto it = map_.find(key); it != map_.end()) {
        // The old entry's bytes leave the total before the limits are tested, so a replacement is
        // not counted twice.
        bytes_ -= it->second->bytes;
        lru_.erase(it->second);
        map_.erase(it);
    }
    while (!lru_.empty() && (map_.size() >= kMaxEntries || bytes_ + bytes > kMaxBytes)) evictOne();
    lru_.push_front(Entry{key, std::move(picture), bytes});
    map_.emplace(key, lru_.begin());
    bytes_ += bytes;
}

// Needs a non-empty list, which the loop in insert() checks first.
void LabelPictureCache::evictOne() { erase(std::prev(lru_.end())); }

void LabelPictureCache::clear() {
    map_.clear();
    lru_.clear();
    bytes_ = 0;
}

}  // namespace engine
