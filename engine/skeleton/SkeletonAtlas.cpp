/*
 * Reads an atlas text line by line into a page picture name and a map of region rectangles. A
 * region's name line opens it, the indented lines after it fill a shared rectangle, and the region
 * is stored once the next name or the end of the text closes it. Lookups then return pointers into
 * that map.
 */
#include "engine/skeleton/SkeletonAtlas.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace engine {

namespace {

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool readPair(const std::string& value, float& a, float& b) {
    char tail = 0;
    // The extra %c catches trailing text: "10, 20" converts 2 items and passes, "10, 20, 5"
    // converts 3 and "10" only 1, so both fail.
    return std::sscanf(value.c_str(), " %f , %f %c", &a, &b, &tail) == 2;
}

}  // namespace

bool SkeletonAtlas::parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line, region;
    bool hasXY = false, hasSize = false;
    Rect rect;
    auto finishRegion = [&]() {
        if (region.empty()) return true;
        // The flags, not the rectangle, tell whether this region gave its own values, since the
        // rectangle still holds the previous region's numbers.
        if (!hasXY || !hasSize || rect.size.width <= 0 || rect.size.height <= 0) {
            error = "region \"" + region + "\" lacks a valid xy or size";
            return false;
        }
        regions_[region] = rect;
        return true;
    };
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty()) continue;
        bool indented = std::isspace(static_cast<unsigned char>(line[0]));
        size_t colon = t.find(':');
        if (page_.empty()) {
            page_ = t;
        } else if (!indented && colon == std::string::npos) {
            // A new name closes the region before it, so a fault is reported under the name of the
            // region that has it.
            if (!finishRegion()) return false;
            region = t;
            hasXY = hasSize = false;
        } else if (indented && !region.empty() && colon != std::string::npos) {
            std::string key = trim(t.substr(0, colon)), value = t.substr(colon + 1);
            float a = 0, b = 0;
            if ((key == "xy" || key == "size") && !readPair(value, a, b)) {
                error = "region \"" + region + "\": bad " + key;
                return false;
            }
            if (key == "xy") {
                rect.origin = Vec2(a, b);
                hasXY = true;
            } else if (key == "size") {
                rect.size = Size(a, b);
                hasSize = true;
            }
        }
    }
    // No name line follows the last region, so it has to be closed here.
    if (!finishRegion()) return false;
    if (page_.empty()) {
        error = "no page picture";
        return false;
    }
    return true;
}

const Rect* SkeletonAtlas::findRegion(const std::string& name) const {
    auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : &it->second;
}

}  // namespace engine
