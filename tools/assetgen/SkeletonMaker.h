// Skeletal animations in the engine's own format: "skeleton.json" (bones, slots,
// region attachments, keyframed animations and events), "skeleton.atlas" (the
// region list) and the atlas page "skeleton.png" next to them. Lengths are points
// with y up; angles are degrees counter-clockwise, keyed relative to the setup pose;
// scale keys multiply it; slot colours are RRGGBBAA.
//
// The three skeletons and their animation names are the ones the game plays: the
// home screen's monster ("animation") and star ("normal"), and the ice boss, also
// used at half size and tinted for the board monsters ("stand", "fire", "damage",
// "death"). The boss art is pale so that the monsters' tints read clearly; a monster
// also wears the silhouette of the jewel that kills it on its belly ("colour1" to
// "colour5", played on a second track), so its colour is told by shape as well.
#pragma once

#include <functional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace assetgen {

struct Studio;

class SkeletonMaker {
public:
    struct Part {
        std::string name;
        int w, h;
        double x, y;  // centre of the picture in its bone's space
        std::function<void(cairo_t*, double w, double h)> draw;
    };
    struct Bone {
        std::string name, parent;
        double x = 0, y = 0, rotation = 0;
    };
    struct Slot {
        std::string name, bone, attachment, color = "ffffffff";  // empty attachment: none
    };
    struct Key {
        double t;
        double a, b;  // rotate uses a only
    };
    struct BoneTimeline {
        std::string bone;
        std::vector<Key> rotate, translate, scale;
    };
    struct TextKey {
        double t;
        std::string value;  // colour hex, or attachment name ("" for none)
    };
    struct SlotTimeline {
        std::string slot;
        std::vector<TextKey> color, attachment;
    };
    struct Event {
        double t;
        std::string name;
        int i = 0;
        double f = 0;
        std::string s;
    };
    struct Animation {
        std::string name;
        double duration;
        std::vector<BoneTimeline> bones;
        std::vector<SlotTimeline> slots;
        std::vector<Event> events;
    };
    struct Skeleton {
        double width, height;
        std::vector<Part> parts;
        std::vector<Bone> bones;
        std::vector<Slot> slots;
        std::vector<Animation> animations;
    };

    void paint(Studio& studio) const;

    static Skeleton homeMonster();
    static Skeleton homeStar();
    static Skeleton iceBoss();
    // The ice boss in its setup pose as one flat picture, centred at (cx, cy) and fitting
    // a square of side size (the goal icons of the boss and monster levels); `belly`, when
    // set, is drawn over the belly where a board monster wears its mark.
    static void drawIceBoss(cairo_t* cr, double cx, double cy, double size,
                            const std::function<void(cairo_t*, double w, double h)>& belly = {});
    // Writes dir/skeleton.json, dir/skeleton.atlas and dir/skeleton.png.
    static void write(Studio& studio, const std::string& dir, const Skeleton& skeleton);
    static std::string json(const Skeleton& skeleton);
};

}  // namespace assetgen
