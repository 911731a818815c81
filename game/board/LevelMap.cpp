// TMX reading with pugixml. Tiled writes GIDs with flip flags in the top bits; the game
// uses the raw number as a tile id, so a flipped tile would be an unknown tile there and
// is reported as such. Everything not in the shared format is reported, not guessed at.
#include "game/board/LevelMap.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "game/board/LevelProblems.h"
#include "game/board/LevelXml.h"

namespace levels {

namespace {

// Side of a square tile in pixels. With eight to a row, the picture width checked below comes to
// 77 * 8 = 616.
constexpr int kTile = 77;
constexpr int kTilesPerRow = 8;

// Compares the attribute as a number and as text. The number alone would let "10x" or "010" pass
// for 10; the text comparison refuses both, and an absent attribute too, since its text is empty.
bool attrIs(pugi::xml_node node, const char* name, int expected) {
    return node.attribute(name).as_int(-1) == expected &&
           std::string_view(node.attribute(name).value()) == std::to_string(expected);
}

// `design`: a rule of the shared file format that the game reads through safely.
void expectAttr(pugi::xml_node node, const char* name, int expected, const std::string& file,
                const std::string& where, Problems& problems, bool design = false) {
    if (attrIs(node, name, expected)) return;
    std::string what = std::string(name) + " must be " + std::to_string(expected) + " (found \"" +
                       node.attribute(name).value() + "\")";
    // The flag only picks the list: a design problem shows in the full report but stays out of the
    // build problems.
    if (design) problems.addDesign(file, where, what);
    else problems.add(file, where, what);
}

// Reports what it finds and returns nothing, so a tileset problem by itself never makes parse()
// fail.
void checkTileset(pugi::xml_node map, int tileCount, const std::string& file, Problems& problems) {
    auto sets = map.children("tileset");
    int n = static_cast<int>(std::distance(sets.begin(), sets.end()));
    if (n != 1) {
        problems.add(file, "tileset", "a level has exactly one tileset (found " + std::to_string(n) + ")");
        // Without a tileset each check below would report its own missing attribute. With two or
        // more, the first one is still checked.
        if (n == 0) return;
    }
    pugi::xml_node ts = map.child("tileset");
    const std::string where = "tileset";
    if (ts.attribute("source"))
        problems.add(file, where, "must be embedded, not an external .tsx");
    expectAttr(ts, "firstgid", 1, file, where, problems);
    if (std::string_view(ts.attribute("name").value()) != "map")
        problems.addDesign(file, where, "name must be \"map\"");
    expectAttr(ts, "tilewidth", kTile, file, where, problems);
    expectAttr(ts, "tileheight", kTile, file, where, problems);
    // The game cuts its pictures from map.png itself and knows tiles by the tile-properties
    // file: the tileset's own description of the picture is the editor's.
    expectAttr(ts, "columns", kTilesPerRow, file, where, problems, true);
    expectAttr(ts, "tilecount", tileCount, file, where, problems, true);
    pugi::xml_node image = ts.child("image");
    if (std::string_view(image.attribute("source").value()) != "../map.png")
        problems.addDesign(file, where, "image source must be \"../map.png\"");
    expectAttr(image, "width", kTile * kTilesPerRow, file, where, problems, true);
    // Rounds up, so a last row that is partly filled counts: 17 tiles give (17 + 7) / 8 = 3 rows,
    // a height of 231.
    int rows = (tileCount + kTilesPerRow - 1) / kTilesPerRow;
    expectAttr(image, "height", kTile * rows, file, where, problems, true);
}

// Splits CSV layer data into GIDs; false on anything but unsigned decimal numbers.
bool parseCsv(const char* text, std::vector<unsigned long>& out) {
    const char* p = text;
    // Each pass reads one number and the comma after it. The end is tested before a number is
    // required, so empty text succeeds with no values and one trailing comma is accepted; the
    // caller's count check decides whether the amount is right.
    while (true) {
        while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
        if (*p == '\0') return true;
        // strtoul would itself take a sign and turn "-1" into a huge number, so the first
        // character must be a digit. This also refuses two commas in a row.
        if (*p < '0' || *p > '9') return false;
        char* end = nullptr;
        // strtoul sets errno on overflow but never clears it, so an older error would otherwise be
        // taken for one of this number.
        errno = 0;
        unsigned long v = std::strtoul(p, &end, 10);
        if (errno != 0) return false;
        out.push_back(v);
        p = end;
        while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
        if (*p == ',') ++p;
        else if (*p != '\0') return false;
    }
}

// Reads one <layer> into `grid`; false (reported) when its data cannot be used.
bool readLayer(pugi::xml_node node, const std::string& file, const std::string& where,
               Problems& problems, LevelMap::Grid& grid) {
    // Checked apart from the map's own size, because each layer element carries its own width and
    // height.
    if (!attrIs(node, "width", LevelMap::kCols) || !attrIs(node, "height", LevelMap::kRows)) {
        problems.add(file, where, "must be 10 x 11 tiles");
        return false;
    }
    pugi::xml_node data = node.child("data");
    if (std::string_view(data.attribute("encoding").value()) != "csv" || data.attribute("compression")) {
        problems.add(file, where, "data must be plain CSV");
        return false;
    }
    std::vector<unsigned long> values;
    // Values read before a parse error stay in the vector, so the message can say how far reading
    // got. The exact count is what makes the copy below fit the grid.
    if (!parseCsv(data.text().get(), values) || values.size() != grid.size()) {
        problems.add(file, where, "data must be 110 comma-separated tile ids (found " +
                                      std::to_string(values.size()) + " readable ones)");
        return false;
    }
    // Where unsigned long has 64 bits a value may exceed the grid's 32. It is capped, not cut:
    // cutting would turn 4294967297 into 1, an ordinary tile id.
    for (size_t i = 0; i < values.size(); ++i)
        grid[i] = values[i] > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<unsigned>(values[i]);
    return true;
}

}  // namespace

bool LevelMap::load(const std::string& path, const std::string& displayName, int tileCount,
                    Problems& problems) {
    displayName_ = displayName;
    std::string text;
    if (!readTextFile(path, displayName, text, problems)) return false;
    return parse(text, displayName, tileCount, problems);
}

bool LevelMap::parse(const std::string& text, const std::string& displayName, int tileCount,
                     Problems& problems) {
    displayName_ = displayName;
    // An object may be parsed into again. Emplace never replaces an entry, so leftovers from the
    // earlier level would win over the new ones.
    layers_.clear();
    properties_.clear();
    pugi::xml_document doc;
    if (!loadXmlText(doc, text, displayName, problems)) return false;
    pugi::xml_node map = doc.child("map");
    if (!map) {
        problems.add(displayName, "", "root element is not <map>");
        return false;
    }
    // A wrong size ends the reading here, since gid() computes its index from the fixed 10
    // columns. The checks after this one report and carry on.
    if (!attrIs(map, "width", kCols) || !attrIs(map, "height", kRows)) {
        problems.add(displayName, "", "a level is 10 x 11 tiles (found " +
                                          std::string(map.attribute("width").value()) + " x " +
                                          map.attribute("height").value() + ")");
        return false;
    }
    if (std::string_view(map.attribute("orientation").value()) != "orthogonal")
        problems.add(displayName, "", "orientation must be \"orthogonal\"");
    // A missing attribute reads as 0, which means a finite map.
    if (map.attribute("infinite").as_int(0) != 0)
        problems.add(displayName, "", "an infinite map cannot be a level");
    expectAttr(map, "tilewidth", kTile, displayName, "", problems);
    expectAttr(map, "tileheight", kTile, displayName, "", problems);
    checkTileset(map, tileCount, displayName, problems);

    for (pugi::xml_node prop : map.child("properties").children("property")) {
        std::string name = prop.attribute("name").value();
        // Tiled stores multi-line values as element text instead of a value attribute.
        std::string value = prop.attribute("value") ? prop.attribute("value").value() : prop.text().get();
        // The first value is kept when a name repeats; the later one is reported and dropped.
        if (!properties_.emplace(name, value).second)
            problems.addDesign(displayName, "property \"" + name + "\"", "appears twice");
    }
    // Turns false only when a layer's data cannot be read, and the loop still goes on so that
    // later layers get their reports. Other problems leave it true, so a caller must look at the
    // problem list as well as the result.
    bool ok = true;
    for (pugi::xml_node child : map.children()) {
        std::string_view tag = child.name();
        if (tag == "layer") {
            std::string name = child.attribute("name").value();
            std::string where = "layer \"" + name + "\"";
            Grid grid{};
            // A repeated layer is reported without being read, and the first grid stays.
            if (layers_.count(name)) problems.add(displayName, where, "appears twice");
            else if (readLayer(child, displayName, where, problems, grid)) layers_.emplace(name, grid);
            else ok = false;
        } else if (tag != "properties" && tag != "tileset" && tag != "editorsettings")
            problems.addDesign(displayName, "", "unexpected <" + std::string(tag) + "> (levels hold tile layers only)");
    }
    return ok;
}

unsigned LevelMap::gid(const std::string& layer, int col, int row) const {
    // The bounds test comes before the index is formed, so callers may ask for neighbours beyond
    // the edge. Cell (3,2) is entry 2 * 10 + 3 = 23.
    if (col < 0 || col >= kCols || row < 0 || row >= kRows) return 0;
    auto it = layers_.find(layer);
    return it == layers_.end() ? 0 : it->second[row * kCols + col];
}

// The pointer leads into the map's own storage and is good until the next parse() or the end of
// this object. A property present with an empty value gives a non-null pointer.
const std::string* LevelMap::property(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : &it->second;
}

}  // namespace levels
