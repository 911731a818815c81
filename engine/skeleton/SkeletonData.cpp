// JSON reading with RapidJSON. A Reader keeps the first fault and hands out defaults after
// it, so the walk over the document stays linear; the caller checks once at the end.
#include "engine/skeleton/SkeletonData.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>

#include "engine/base/Json.h"
#include "engine/skeleton/SkeletonAtlas.h"

namespace engine {

namespace {

using rapidjson::Value;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

class Reader {
public:
    explicit Reader(std::string& error) : error_(error) {}

    // The error text is also the state: empty means no fault so far. It must therefore be empty
    // before a Reader is used, which parse() sees to.
    bool ok() const { return error_.empty(); }
    void fail(const std::string& why) {
        if (ok()) error_ = why;
    }

    // A missing key, or a parent that is not an object, quietly gives the default. A key that is
    // present with the wrong type or a non-finite value is a fault.
    float number(const Value& obj, const char* key, float def) {
        if (!obj.IsObject()) return def;
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) return def;
        if (!it->value.IsNumber() || !std::isfinite(it->value.GetFloat())) {
            fail(std::string("\"") + key + "\" is not a number");
            return def;
        }
        return it->value.GetFloat();
    }

    std::string string(const Value& obj, const char* key) {
        if (!obj.IsObject()) return {};
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) return {};
        if (!it->value.IsString()) {
            fail(std::string("\"") + key + "\" is not a string");
            return {};
        }
        return it->value.GetString();
    }

    // An optional member that must be of the given kind when present; null when absent.
    const Value* member(const Value& obj, const char* key, bool wantArray) {
        if (!obj.IsObject()) return nullptr;
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) return nullptr;
        if (wantArray ? !it->value.IsArray() : !it->value.IsObject()) {
            fail(std::string("\"") + key + (wantArray ? "\" is not an array" : "\" is not an object"));
            return nullptr;
        }
        return &it->value;
    }

    bool color(const std::string& hex, Color4B& out) {
        // The digits are checked first because strtoul would also take spaces, a sign or a "0x"
        // prefix, and would stop silently at a bad character.
        if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            fail("bad colour \"" + hex + "\"");
            return false;
        }
        // Eight digits fill exactly 32 bits, red first: "ff8000ff" gives r 255, g 128, b 0, a 255.
        uint32_t v = static_cast<uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
        out = Color4B{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        return true;
    }

private:
    std::string& error_;
};

// Scales first, then rotates, then moves. The first two numbers are where the x axis lands and the
// next two the y axis: 90 degrees with sx 2 and sy 1 gives about {0, 2, -1, 0, x, y}.
AffineTransform localTransform(float x, float y, float degrees, float sx, float sy) {
    float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    return AffineTransform{c * sx, s * sx, -s * sy, c * sy, x, y};
}

// Turns the parsed JSON into SkeletonData, replacing names by indices as it goes. Each index comes
// from the lists already filled, so a name can only refer to something read earlier. A fault may
// leave the data half built; parse() then drops it.
class Builder {
public:
    Builder(SkeletonData& data, const SkeletonAtlas& atlas, float scale, std::string& error)
        : data_(data), atlas_(atlas), scale_(scale), r_(error) {}

    void build(const Value& root) {
        if (!root.IsObject()) return r_.fail("the root is not an object");
        data_.size = Size(r_.number(root, "width", 0) * scale_, r_.number(root, "height", 0) * scale_);
        // The order of these reads is fixed by the lookups: slots need bones and attachments, and
        // animations need all three lists.
        if (const Value* bones = r_.member(root, "bones", true)) readBones(*bones);
        if (data_.bones.empty()) r_.fail("no bones");
        if (const Value* atts = r_.member(root, "attachments", false)) readAttachments(*atts);
        if (const Value* slots = r_.member(root, "slots", true)) readSlots(*slots);
        if (const Value* anims = r_.member(root, "animations", false)) readAnimations(*anims);
    }

private:
    void readBones(const Value& bones) {
        for (const Value& b : bones.GetArray()) {
            SkeletonData::Bone bone;
            bone.name = r_.string(b, "name");
            std::string parent = r_.string(b, "parent");
            // The bone itself is not in the list yet, so naming itself or a later bone as parent
            // fails. This keeps parents before children and rules out cycles.
            if (!parent.empty() && (bone.parent = data_.findBone(parent)) < 0)
                return r_.fail("bone \"" + bone.name + "\" comes before its parent \"" + parent + "\"");
            // Only lengths take the load scale; rotation and scale factors are the same at any
            // size.
            bone.x = r_.number(b, "x", 0) * scale_;
            bone.y = r_.number(b, "y", 0) * scale_;
            bone.rotation = r_.number(b, "rotation", 0);
            bone.scaleX = r_.number(b, "scaleX", 1);
            bone.scaleY = r_.number(b, "scaleY", 1);
            // Names must be unique because lookups stop at the first match, which would leave a
            // second bone of that name out of reach.
            if (bone.name.empty() || data_.findBone(bone.name) >= 0) return r_.fail("bone without a unique name");
            data_.bones.push_back(std::move(bone));
        }
    }

    void readAttachments(const Value& atts) {
        for (auto it = atts.MemberBegin(); it != atts.MemberEnd() && r_.ok(); ++it) {
            const Value& a = it->value;
            SkeletonData::Attachment att;
            att.name = it->name.GetString();
            std::string region = r_.string(a, "region");
            // Without a "region" member the attachment's own name is the region name.
            if (region.empty()) region = att.name;
            const Rect* rect = atlas_.findRegion(region);
            if (!rect) return r_.fail("attachment \"" + att.name + "\" uses region \"" + region + "\", not in the atlas");
            att.region = *rect;
            // Half sizes, because the rectangle is centred on the attachment's origin. A 40x20
            // region at load scale 0.5 with no size of its own gives w = 10 and h = 5, so
            // untransformed corners run from (-10, -5) to (10, 5).
            float w = r_.number(a, "width", rect->size.width) * scale_ / 2;
            float h = r_.number(a, "height", rect->size.height) * scale_ / 2;
            // The offset takes the load scale here and the half sizes took it above, so each
            // length is scaled exactly once.
            AffineTransform t = localTransform(r_.number(a, "x", 0) * scale_, r_.number(a, "y", 0) * scale_,
                                               r_.number(a, "rotation", 0), r_.number(a, "scaleX", 1),
                                               r_.number(a, "scaleY", 1));
            att.corners[0] = t.apply({-w, -h});
            att.corners[1] = t.apply({w, -h});
            att.corners[2] = t.apply({w, h});
            att.corners[3] = t.apply({-w, h});
            data_.attachments.push_back(std::move(att));
        }
    }

    void readSlots(const Value& slots) {
        for (const Value& s : slots.GetArray()) {
            SkeletonData::Slot slot;
            slot.name = r_.string(s, "name");
            std::string bone = r_.string(s, "bone");
            // A missing "bone" reads as an empty name, which no bone can have, so it fails here as
            // well.
            if ((slot.bone = data_.findBone(bone)) < 0) return r_.fail("slot \"" + slot.name + "\" names no bone");
            std::string att = r_.string(s, "attachment");
            // An absent or empty name leaves the attachment at -1, so the slot starts with nothing
            // drawn.
            if (!att.empty() && (slot.attachment = data_.findAttachment(att)) < 0)
                return r_.fail("slot \"" + slot.name + "\" names unknown attachment \"" + att + "\"");
            std::string color = r_.string(s, "color");
            if (!color.empty()) r_.color(color, slot.color);
            data_.slots.push_back(std::move(slot));
        }
    }

    void readAnimations(const Value& anims) {
        for (auto it = anims.MemberBegin(); it != anims.MemberEnd() && r_.ok(); ++it) {
            SkeletonData::Animation anim;
            anim.name = it->name.GetString();
            const Value& a = it->value;
            // Collects the latest key time over all bone, slot and event timelines of this
            // animation.
            float lastKey = 0;
            if (const Value* bones = r_.member(a, "bones", false)) readBoneTimelines(*bones, anim, lastKey);
            if (const Value* slots = r_.member(a, "slots", false)) readSlotTimelines(*slots, anim, lastKey);
            if (const Value* events = r_.member(a, "events", true)) readEvents(*events, anim, lastKey);
            // Without an explicit duration the animation ends at its last key: with a bone key at
            // 0.5 and an event at 1.2 it lasts 1.2 seconds. An explicit value wins even when it is
            // shorter than the last key.
            anim.duration = r_.number(a, "duration", lastKey);
            if (anim.duration < 0) r_.fail("animation \"" + anim.name + "\" has a negative duration");
            data_.animations.push_back(std::move(anim));
        }
    }

    // Reads [[t, v...], ...] with `count` numbers after the time; times must not decrease.
    std::vector<SkeletonData::Key> readKeys(const Value* keys, int count, float& lastKey) {
        std::vector<SkeletonData::Key> out;
        if (!keys) return out;
        for (const Value& k : keys->GetArray()) {
            // With count 1 a key looks like [0.5, 90], with count 2 like [0.5, 10, 20]. Types are
            // checked before any GetFloat call, which RapidJSON allows only on numbers.
            if (!k.IsArray() || k.Size() != static_cast<unsigned>(count + 1) || !allNumbers(k)) {
                r_.fail("bad keyframe");
                return {};
            }
            SkeletonData::Key key;
            key.time = k[0].GetFloat();
            for (int i = 0; i < count; ++i) key.value[i] = k[i + 1].GetFloat();
            // The first key is compared with 0, which rejects negative times. Equal times pass.
            if (!checkTime(key.time, out.empty() ? 0 : out.back().time, lastKey)) return {};
            out.push_back(key);
        }
        return out;
    }

    bool allNumbers(const Value& k) {
        for (const Value& v : k.GetArray())
            if (!v.IsNumber() || !std::isfinite(v.GetFloat())) return false;
        return true;
    }

    bool checkTime(float t, float previous, float& lastKey) {
        // The finite test is needed besides the comparison, since NaN compares false with
        // everything and would slip through.
        if (!std::isfinite(t) || t < previous) {
            r_.fail("keyframes out of order");
            return false;
        }
        lastKey = std::fmax(lastKey, t);
        return true;
    }

    void readBoneTimelines(const Value& bones, SkeletonData::Animation& anim, float& lastKey) {
        for (auto it = bones.MemberBegin(); it != bones.MemberEnd() && r_.ok(); ++it) {
            SkeletonData::BoneTimeline tl;
            if ((tl.bone = data_.findBone(it->name.GetString())) < 0)
                return r_.fail("animation \"" + anim.name + "\" keys unknown bone \"" + it->name.GetString() + "\"");
            tl.rotate = readKeys(r_.member(it->value, "rotate", true), 1, lastKey);
            tl.translate = readKeys(r_.member(it->value, "translate", true), 2, lastKey);
            tl.scale = readKeys(r_.member(it->value, "scale", true), 2, lastKey);
            // Translations are lengths and take the load scale after reading; the rotate and scale
            // keys stay as written.
            for (auto& k : tl.translate) {
                k.value[0] *= scale_;
                k.value[1] *= scale_;
            }
            anim.bones.push_back(std::move(tl));
        }
    }

    void readSlotTimelines(const Value& slots, SkeletonData::Animation& anim, float& lastKey) {
        for (auto it = slots.MemberBegin(); it != slots.MemberEnd() && r_.ok(); ++it) {
            SkeletonData::SlotTimeline tl;
            if ((tl.slot = data_.findSlot(it->name.GetString())) < 0)
                return r_.fail("animation \"" + anim.name + "\" keys unknown slot \"" + it->name.GetString() + "\"");
            // Either timeline may be absent, which leaves its key list empty.
            if (const Value* keys = r_.member(it->value, "color", true)) readColorKeys(*keys, tl, lastKey);
            if (const Value* keys = r_.member(it->value, "attachment", true)) readAttachmentKeys(*keys, tl, lastKey);
            anim.slots.push_back(std::move(tl));
        }
    }

    void readColorKeys(const Value& keys, SkeletonData::SlotTimeline& tl, float& lastKey) {
        for (const Value& k : keys.GetArray()) {
            Color4B c;
            if (!k.IsArray() || k.Size() != 2 || !k[0].IsNumber() || !k[1].IsString()) return r_.fail("bad colour keyframe");
            // color() has already recorded the fault, so a plain return is enough.
            if (!r_.color(k[1].GetString(), c)) return;
            // Channels become floats so that they fit the same Key type as the bone timelines,
            // still in the range 0 to 255.
            SkeletonData::Key key{k[0].GetFloat(), {float(c.r), float(c.g), float(c.b), float(c.a)}};
            if (!checkTime(key.time, tl.color.empty() ? 0 : tl.color.back().time, lastKey)) return;
            tl.color.push_back(key);
        }
    }

    void readAttachmentKeys(const Value& keys, SkeletonData::SlotTimeline& tl, float& lastKey) {
        for (const Value& k : keys.GetArray()) {
            if (!k.IsArray() || k.Size() != 2 || !k[0].IsNumber() || !(k[1].IsString() || k[1].IsNull()))
                return r_.fail("bad attachment keyframe");
            // JSON null keeps -1 and hides the slot from this time on. Unlike in the slot list, an
            // empty string is looked up as a name here.
            SkeletonData::AttachmentKey key{k[0].GetFloat(), -1};
            if (k[1].IsString() && (key.attachment = data_.findAttachment(k[1].GetString())) < 0)
                return r_.fail(std::string("keyframe names unknown attachment \"") + k[1].GetString() + "\"");
            if (!checkTime(key.time, tl.attachment.empty() ? 0 : tl.attachment.back().time, lastKey)) return;
            tl.attachment.push_back(key);
        }
    }

    // [[t, "name", int, float, "string"], ...]; the last three may be left out.
    void readEvents(const Value& events, SkeletonData::Animation& anim, float& lastKey) {
        for (const Value& e : events.GetArray()) {
            // The size test comes first so that the indexing after it stays in range. The optional
            // values are positional: a float needs the int before it, and a string needs both.
            // [0.4, "step", 2] sets only the int, while 2.0 in that place is refused because
            // RapidJSON does not count it as an int.
            if (!e.IsArray() || e.Size() < 2 || e.Size() > 5 || !e[0].IsNumber() || !e[1].IsString() ||
                (e.Size() > 2 && !e[2].IsInt()) || (e.Size() > 3 && !e[3].IsNumber()) || (e.Size() > 4 && !e[4].IsString()))
                return r_.fail("bad event in animation \"" + anim.name + "\"");
            SkeletonData::EventKey key;
            key.time = e[0].GetFloat();
            key.event.name = e[1].GetString();
            if (e.Size() > 2) key.event.intValue = e[2].GetInt();
            if (e.Size() > 3) key.event.floatValue = e[3].GetFloat();
            if (e.Size() > 4) key.event.stringValue = e[4].GetString();
            if (!checkTime(key.time, anim.events.empty() ? 0 : anim.events.back().time, lastKey)) return;
            anim.events.push_back(std::move(key));
        }
    }

    SkeletonData& data_;
    const SkeletonAtlas& atlas_;
    float scale_;
    Reader r_;
};

// Linear search that returns the first match, or -1 when the name is absent. Callers rely on the
// negative result both as "not found" and as "no attachment".
template <class T>
int indexOf(const std::vector<T>& items, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::parse(const std::string& json, const SkeletonAtlas& atlas, float scale,
                                                  std::string& error) {
    rapidjson::Document doc;
    std::string why;
    if (!parseJson(json, doc, &why)) {
        error = "bad JSON (" + why + ")";
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    // Text left over from an earlier call would count as a fault in the Reader and make a good
    // file fail.
    error.clear();
    // The build copies names and region rectangles, so neither the document nor the atlas has to
    // outlive this call.
    Builder(*data, atlas, scale, error).build(doc);
    return error.empty() ? data : nullptr;
}

// The pointer leads into the animations vector, so it holds only while this data lives and that
// vector is not changed.
const SkeletonData::Animation* SkeletonData::findAnimation(const std::string& name) const {
    int i = indexOf(animations, name);
    return i < 0 ? nullptr : &animations[static_cast<size_t>(i)];
}

int SkeletonData::findBone(const std::string& name) const { return indexOf(bones, name); }
int SkeletonData::findSlot(const std::string& name) const { return indexOf(slots, name); }
int SkeletonData::findAttachment(const std::string& name) const { return indexOf(attachments, name); }

}  // namespace engine
