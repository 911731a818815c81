// Plist output through pugixml. Dict keeps an opaque node pointer so that the
// header stays free of pugixml.
#include "tools/assetgen/Plist.h"

#include <cstdio>
#include <pugixml.hpp>
#include <sstream>

namespace assetgen {

namespace {
// An xml_node is just a handle, so rewrapping the pointer copies and owns nothing. It is valid
// only while the Plist that owns the document lives.
pugi::xml_node node(void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p)); }

// A plist pairs a key with the element right after it, so the two are appended together.
// Duplicates are not detected: the same key twice gives two pairs.
void keyed(void* dict, const std::string& key, const char* type, const std::string& text) {
    pugi::xml_node d = node(dict);
    d.append_child("key").text() = key.c_str();
    pugi::xml_node v = d.append_child(type);
    if (!text.empty()) v.text() = text.c_str();
}
}  // namespace

Plist::Plist() : doc_(std::make_unique<pugi::xml_document>()) {
    pugi::xml_node decl = doc_->append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    doc_->append_child(pugi::node_doctype)
        .set_value("plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = doc_->append_child("plist");
    plist.append_attribute("version") = "1.0";
    rootDict_ = plist.append_child("dict").internal_object();
}

// Defined here because unique_ptr needs the complete xml_document to delete it, and the header
// only declares that type.
Plist::~Plist() = default;

Plist::Dict Plist::root() { return Dict(rootDict_); }

// The returned Dict is another handle to the same node, which lets calls be chained.
Plist::Dict Plist::Dict::put(const std::string& key, const std::string& value) {
    keyed(node_, key, "string", value);
    return *this;
}

Plist::Dict Plist::Dict::put(const std::string& key, int value) {
    keyed(node_, key, "integer", std::to_string(value));
    return *this;
}

Plist::Dict Plist::Dict::putReal(const std::string& key, double value) {
    char buf[32];
    // Six significant digits: 0.25 stays 0.25, but 1234567 becomes 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", value);
    keyed(node_, key, "real", buf);
    return *this;
}

Plist::Dict Plist::Dict::putBool(const std::string& key, bool value) {
    pugi::xml_node d = node(node_);
    d.append_child("key").text() = key.c_str();
    // The element's name is the value, so keyed() with its text does not apply.
    d.append_child(value ? "true" : "false");
    return *this;
}

// Returns the new inner dictionary, so a chained call continues inside it, not in this one.
Plist::Dict Plist::Dict::dict(const std::string& key) {
    pugi::xml_node d = node(node_);
    d.append_child("key").text() = key.c_str();
    return Dict(d.append_child("dict").internal_object());
}

std::string Plist::str() const {
    std::ostringstream out;
    doc_->save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace assetgen
