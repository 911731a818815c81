// A minimal writer of Apple XML property lists: nested dictionaries of strings,
// numbers and booleans, which is all the frame and particle lists need. Built on
// pugixml so names and values are always escaped correctly.
#pragma once

#include <memory>
#include <string>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace assetgen {

class Plist {
public:
    Plist();
    ~Plist();

    // A dictionary node; the root dictionary is root().
    class Dict {
    public:
        Dict put(const std::string& key, const std::string& value);
        Dict put(const std::string& key, int value);
        Dict putReal(const std::string& key, double value);
        Dict putBool(const std::string& key, bool value);
        Dict dict(const std::string& key);

    private:
        friend class Plist;
        explicit Dict(void* node) : node_(node) {}
        void* node_;
    };

    Dict root();
    std::string str() const;

private:
    std::unique_ptr<pugi::xml_document> doc_;
    void* rootDict_;
};

}  // namespace assetgen
