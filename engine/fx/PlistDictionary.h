// The top-level dictionary of an Apple XML property list, as effect designers write them
// (particle systems): keys with numbers, strings and booleans. Nested dictionaries and
// arrays are skipped, since no effect needs them.
//
// Watch for: designer tools write integers as <real> and some numbers as <string>; getNumber
// accepts all three, so a value typed either way reads the same.
#pragma once

#include <string>
#include <unordered_map>

namespace engine {

class PlistDictionary {
public:
    // Parses XML text; false with `error` saying what was wrong, leaving this empty.
    bool parse(const std::string& xml, std::string& error);

    bool has(const std::string& key) const { return values_.count(key) != 0; }
    // `fallback` when the key is missing or not a number.
    double getNumber(const std::string& key, double fallback = 0) const;
    // "" when the key is missing.
    const std::string& getString(const std::string& key) const;

private:
    struct Value {
        std::string text;
        double number = 0;
        bool isNumber = false;
    };
    std::unordered_map<std::string, Value> values_;
};

}  // namespace engine
