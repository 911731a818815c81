/*
 * Anchors each new cell at its bottom-left corner, so its position is that corner.
 */
#include "engine/ui/TableViewCell.h"

namespace engine {

bool TableViewCell::init() {
    anchorPoint_ = {0, 0};
    return true;
}

}  // namespace engine
