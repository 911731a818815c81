/*
 * Feeds texts to parseJson and checks the document, the result and the exact wording of the error.
 * The first test covers texts that must be accepted, up to the depth limit; the second malformed
 * ones; the third nesting beyond the limit. A refused text has to leave the document null, and the
 * deep cases are large enough that a parser recursing once per level could run out of stack.
 */
#include "engine/base/Json.h"

#include <gtest/gtest.h>

#include <string>

using engine::parseJson;

namespace {

// Repeats `open` and `close` depth times around `inner`: nested(2, "[", "1", "]") gives [[1]].
// Reserving the full length first avoids regrowing the string in the million-level cases.
std::string nested(size_t depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    s.reserve(depth * (open.size() + close.size()) + inner.size());
    for (size_t i = 0; i < depth; ++i) s += open;
    s += inner;
    for (size_t i = 0; i < depth; ++i) s += close;
    return s;
}

TEST(Json, ReadsOrdinaryTexts) {
    rapidjson::Document doc;
    std::string error;
    ASSERT_TRUE(parseJson(R"( {"score":[{"s":1},{"s":2}],"name":"Zo\u00eb","ok":true} )", doc, &error)) << error;
    EXPECT_EQ(doc["score"][1]["s"].GetInt(), 2);
    EXPECT_STREQ(doc["name"].GetString(), "Zo\xC3\xAB");
    ASSERT_TRUE(parseJson("[1, 2.5, null, \"a\"]", doc));
    EXPECT_EQ(doc.Size(), 4u);
    ASSERT_TRUE(parseJson("7", doc));
    EXPECT_EQ(doc.GetInt(), 7);

    engine::JsonOptions text;
    // Numbers keep their spelling as strings, so 1.50 retains the zero that a double would lose.
    text.numbersAsText = true;
    ASSERT_TRUE(parseJson(R"({"price":99,"real":1.50})", doc, nullptr, text));
    EXPECT_STREQ(doc["price"].GetString(), "99");
    EXPECT_STREQ(doc["real"].GetString(), "1.50");

    // A text with room to spare under the limit, as deep as anything the game reads and more.
    ASSERT_TRUE(parseJson(nested(engine::kJsonMaxDepth, "{\"a\":", "1", "}"), doc, &error)) << error;
    ASSERT_TRUE(parseJson(nested(engine::kJsonMaxDepth, "[", "", "]"), doc, &error)) << error;
}

TEST(Json, RefusesMalformedTextsWithAReasonAndAnOffset) {
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "The document is empty at offset 0"},
        {"{\"a\":1} x", "The document root must not be followed by other values at offset 8"},
        {"{\"a\":", "Invalid value at offset 5"},
        {"{\"a\" 1}", "Missing a colon after a name of object member at offset 5"},
        {"[1,]", "Invalid value at offset 3"},
        {"{'a':1}", "Missing a name for object member at offset 1"},
        {"\"\xFF\"", "Invalid encoding in string at offset 1"},
        {std::string("{\"a\":1}\0{}", 10), "NUL byte at offset 7"},
        {std::string("{\"a\":\"x\0y\"}", 11), "NUL byte at offset 7"},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        // The document starts as an object, so the null check below proves that a failed parse
        // resets it.
        doc.SetObject();
        std::string error;
        EXPECT_FALSE(parseJson(c.text, doc, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(doc.IsNull()) << c.text;
    }
}

TEST(Json, RefusesNestingBeyondTheLimitWithoutReadingOn) {
    // One level over is the closest refusal, next to the accepted texts at exactly this depth in
    // the first test. The unclosed arrays must fail for their depth and not for the missing
    // brackets, so parsing has to stop at the limit.
    const size_t limit = engine::kJsonMaxDepth;
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"one too many arrays", nested(limit + 1, "[", "", "]")},
        {"one too many objects", nested(limit + 1, "{\"a\":", "1", "}")},
        {"100,000 arrays", nested(100000, "[", "1", "]")},
        {"100,000 objects", nested(100000, "{\"a\":", "1", "}")},
        {"a score property 100,000 deep", "{\"score\":" + nested(100000, "[", "{\"s\":1}", "]") + "}"},
        {"1,000,000 arrays", nested(1000000, "[", "", "]")},
        {"1,000,000 unclosed arrays", std::string(1000000, '[')},
        {"1,000,000 mixed", nested(500000, "[{\"k\":", "0", "}]")},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        std::string error;
        EXPECT_FALSE(parseJson(c.text, doc, &error)) << c.name;
        // Only the start of the message is compared, since the offset differs from case to case.
        EXPECT_EQ(error.rfind("nested deeper than 64 levels at offset ", 0), 0u) << c.name << ": " << error;
        EXPECT_TRUE(doc.IsNull()) << c.name;
    }
    engine::JsonOptions shallow;
    shallow.maxDepth = 2;
    rapidjson::Document doc;
    std::string error;
    EXPECT_TRUE(parseJson("[[1]]", doc, &error, shallow));
    EXPECT_FALSE(parseJson("[[[1]]]", doc, &error, shallow));
    // Offset 2 is the third bracket, the first one past a limit of 2.
    EXPECT_EQ(error, "nested deeper than 2 levels at offset 2");
}

}  // namespace
