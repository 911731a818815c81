// The visible rectangle of the design area and its edge points, read once from the director
// and cached (layouts read it many times per build). reset() re-reads it after the design
// resolution changes (tests switching screen sizes).
#pragma once

#include "engine/base/Types.h"

namespace engine {

class VisibleRect {
public:
    static Rect getVisibleRect();
    static Vec2 left();
    static Vec2 right();
    static Vec2 top();
    static Vec2 bottom();
    static Vec2 center();
    static Vec2 leftTop();
    static Vec2 rightTop();
    static Vec2 leftBottom();
    static Vec2 rightBottom();
    static void reset();
};

}  // namespace engine
