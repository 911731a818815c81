/*
 * Turns plist XML into a flat map from key to value, which the getters then search. parse walks
 * the keys of the root dictionary, pairs each with the element after it and collects the results
 * in a local map. That map replaces the stored one only after the last key, so a failure midway
 * leaves the dictionary empty instead of half filled.
 */
#include "engine/fx/PlistDictionary.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
// A number spelled out completely (leading and trailing blanks allowed), else false.
bool readNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    // strtod leaves end at the start when it finds no number. For "12px" it stops at the p, so the
    // final test fails although out already holds 12; callers must go by the result.
    if (end == text) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    return *end == '\0';
}
}  // namespace

bool PlistDictionary::parse(const std::string& xml, std::string& error) {
    values_.clear();
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        error = std::string("not XML (") + parsed.description() + ")";
        return false;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) {
        error = "no <plist><dict> root";
        return false;
    }
    std::unordered_map<std::string, Value> values;
    for (pugi::xml_node k = root.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        // Two keys in a row mean the first lost its value; pairing on would misread the second key
        // as data.
        if (!v || std::strcmp(v.name(), "key") == 0) {
            error = std::string("key \"") + k.child_value() + "\" has no value";
            return false;
        }
        Value value;
        const char* kind = v.name();
        if (std::strcmp(kind, "real") == 0 || std::strcmp(kind, "integer") == 0) {
            if (!readNumber(v.child_value(), value.number)) {
                error = std::string("key \"") + k.child_value() + "\" holds no number";
                return false;
            }
            value.isNumber = true;
            value.text = v.child_value();
        } else if (std::strcmp(kind, "string") == 0) {
            value.text = v.child_value();
            value.isNumber = readNumber(value.text.c_str(), value.number);
        } else if (std::strcmp(kind, "true") == 0 || std::strcmp(kind, "false") == 0) {
            value.number = kind[0] == 't' ? 1 : 0;
            value.isNumber = true;
            value.text = kind;
        } else {
            // Skipped kinds are not stored, so has reports false for them.
            continue;
        }
        // A repeated key keeps its last value.
        values[k.child_value()] = std::move(value);
    }
    values_ = std::move(values);
    return true;
}

double PlistDictionary::getNumber(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.isNumber ? it->second.number : fallback;
}

const std::string& PlistDictionary::getString(const std::string& key) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string empty;
    auto it = values_.find(key);
    return it != values_.end() ? it->second.text : empty;
}

}  // namespace engine
