// Reads a level-data XML text (a level file or the tile-properties file), reporting a
// text that does not parse as one problem line naming where it broke. The game hands in
// the text it read through its file utilities; the checker reads files from disk.
#pragma once

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/board/LevelProblems.h"

namespace levels {

inline bool loadXmlText(pugi::xml_document& doc, const std::string& text, const std::string& displayName,
                        Problems& problems) {
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (parsed) return true;
    problems.add(displayName, "",
                 std::string("cannot read: ") + parsed.description() + " at byte " + std::to_string(parsed.offset));
    return false;
}

// The whole file; false (reported) when it cannot be opened.
inline bool readTextFile(const std::string& path, const std::string& displayName, std::string& text,
                         Problems& problems) {
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in) {
        problems.add(displayName, "", "cannot read: File was not found");
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) {
        problems.add(displayName, "", "cannot read: the file could not be read to its end");
        return false;
    }
    text = all.str();
    return true;
}

}  // namespace levels
