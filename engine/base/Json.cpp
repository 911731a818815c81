// The depth limit sits between the reader and the document as a SAX filter: the reader
// reports each value as it goes, the filter counts open arrays and objects and stops the
// read (the reader reports "terminated") the moment one too many is opened.
#include "engine/base/Json.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace engine {

namespace {

class DepthLimit {
public:
    DepthLimit(rapidjson::Document& doc, unsigned maxDepth) : doc_(doc), maxDepth_(maxDepth) {}

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(int64_t i) { return doc_.Int64(i); }
    bool Uint64(uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) { return doc_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
    bool StartObject() { return open() && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --depth_;
        return doc_.EndObject(members);
    }
    bool StartArray() { return open() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return doc_.EndArray(elements);
    }

    bool tooDeep() const { return tooDeep_; }

private:
    bool open() {
        if (++depth_ <= maxDepth_) return true;
        tooDeep_ = true;
        return false;
    }

    rapidjson::Document& doc_;
    unsigned maxDepth_;
    unsigned depth_ = 0;
    bool tooDeep_ = false;
};

constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

// Document::Populate hands the document to this as the receiver of the reader's events.
struct Read {
    std::string_view text;
    unsigned maxDepth;
    bool numbersAsText;
    rapidjson::ParseResult result;
    bool tooDeep = false;

    bool operator()(rapidjson::Document& doc) {
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
        DepthLimit limit(doc, maxDepth);
        rapidjson::Reader reader;
        result = numbersAsText ? reader.Parse<kFlags | rapidjson::kParseNumbersAsStringsFlag>(in, limit)
                               : reader.Parse<kFlags>(in, limit);
        tooDeep = limit.tooDeep();
        return !result.IsError();
    }
};

}  // namespace

bool parseJson(std::string_view text, rapidjson::Document& doc, std::string* error, const JsonOptions& options) {
    // The reader takes a NUL byte for the end of the text and would ignore what follows;
    // JSON has no place for one (inside a string it must be written \u0000).
    if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
        doc.SetNull();
        if (error) error->assign("NUL byte at offset ").append(std::to_string(nul));
        return false;
    }
    Read read{text, options.maxDepth, options.numbersAsText, {}};
    doc.SetNull();
    doc.Populate(read);
    if (!read.result.IsError()) return true;
    doc.SetNull();
    if (error) {
        if (read.tooDeep) {
            error->assign("nested deeper than ").append(std::to_string(options.maxDepth)).append(" levels");
        } else {
            // RapidJSON's sentences end in a full stop; the offset follows here.
            error->assign(rapidjson::GetParseError_En(read.result.Code()));
            if (!error->empty() && error->back() == '.') error->pop_back();
        }
        error->append(" at offset ").append(std::to_string(read.result.Offset()));
    }
    return false;
}

}  // namespace engine
