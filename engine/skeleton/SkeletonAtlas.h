// The region list of a skeleton's atlas: which rectangle of the page picture each
// attachment region uses.
//
// Format: the first non-empty line names the page picture (relative to the atlas file);
// each region is a line with its name followed by indented "xy: X, Y" and "size: W, H"
// lines in pixels from the picture's top-left. Unknown indented keys (rotate, orig, offset,
// index) and page attributes ("size: ..." right after the page name) are skipped, so files
// written by common atlas packers read as well.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Types.h"

namespace engine {

class SkeletonAtlas {
public:
    // False with a short reason when the text is malformed.
    bool parse(const std::string& text, std::string& error);

    const std::string& getPagePicture() const { return page_; }
    // Null when there is no such region.
    const Rect* findRegion(const std::string& name) const;

private:
    std::string page_;
    std::unordered_map<std::string, Rect> regions_;
};

}  // namespace engine
