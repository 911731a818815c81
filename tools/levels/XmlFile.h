// Reads a level-data XML file, reporting a file that does not parse as one problem line
// naming where it broke.
#pragma once

#include <pugixml.hpp>

#include <string>

#include "tools/levels/Problems.h"

namespace levels {

inline bool loadXml(pugi::xml_document& doc, const std::string& path, const std::string& displayName,
                    Problems& problems) {
    pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (parsed) return true;
    problems.add(displayName, "",
                 std::string("cannot read: ") + parsed.description() + " at byte " + std::to_string(parsed.offset));
    return false;
}

}  // namespace levels
