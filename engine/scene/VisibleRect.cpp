/*
 * Computes the anchor points of the visible area from one cached rectangle, which is fetched from
 * the director on first use and again after a reset.
 */
#include "engine/scene/VisibleRect.h"

#include "engine/scene/Director.h"

namespace engine {

namespace {
Rect cached;
bool valid = false;

// The reference is to the shared cache, so the public getters return copies that a later reset
// cannot change.
const Rect& rect() {
    if (!valid) {
        Director* d = Director::getInstance();
        cached = Rect(d->getVisibleOrigin(), d->getVisibleSize());
        valid = true;
    }
    return cached;
}
}  // namespace

Rect VisibleRect::getVisibleRect() { return rect(); }
Vec2 VisibleRect::left() { return {rect().getMinX(), rect().getMidY()}; }
Vec2 VisibleRect::right() { return {rect().getMaxX(), rect().getMidY()}; }
// Y grows upwards, so the top edge is the maximum Y and the bottom edge the minimum.
Vec2 VisibleRect::top() { return {rect().getMidX(), rect().getMaxY()}; }
Vec2 VisibleRect::bottom() { return {rect().getMidX(), rect().getMinY()}; }
Vec2 VisibleRect::center() { return {rect().getMidX(), rect().getMidY()}; }
Vec2 VisibleRect::leftTop() { return {rect().getMinX(), rect().getMaxY()}; }
Vec2 VisibleRect::rightTop() { return {rect().getMaxX(), rect().getMaxY()}; }
Vec2 VisibleRect::leftBottom() { return {rect().getMinX(), rect().getMinY()}; }
Vec2 VisibleRect::rightBottom() { return {rect().getMaxX(), rect().getMinY()}; }
void VisibleRect::reset() { valid = false; }

}  // namespace engine
