#include "engine/base/Redact.h"

#include <gtest/gtest.h>

#include <string>

using engine::loggableBody;
using engine::loggableUrl;

namespace {

// Every secret below is spelt S3CR3T (or hides it), so one search shows a leak.
const char* const kSecret = "S3CR3T";

struct UrlCase {
    const char* form;
    std::string url;
    std::string logged;
};

const UrlCase urlCases[] = {
    {"query token", "https://graph.example.com/me?access_token=S3CR3T",
     "https://graph.example.com/me?access_token=***"},
    {"upper-case names", "https://graph.example.com/me?ACCESS_TOKEN=S3CR3T&FIELDS=id",
     "https://graph.example.com/me?ACCESS_TOKEN=***&FIELDS=***"},
    {"the app-request form", "https://graph.example.com/1001?fields=apprequests.fields(id,from,data)&access_token=S3CR3T",
     "https://graph.example.com/1001?fields=***&access_token=***"},
    {"an unknown name", "https://api.example.com/x?k=S3CR3T", "https://api.example.com/x?k=***"},
    {"user and password", "https://user:S3CR3T@api.example.com/v1/x", "https://***@api.example.com/v1/x"},
    {"user only", "https://S3CR3T@api.example.com/", "https://***@api.example.com/"},
    {"@ in the password", "https://user:S3C@R3T@api.example.com:8443/x", "https://***@api.example.com:8443/x"},
    {"upper-case scheme, port", "HTTP://USER:S3CR3T@HOST:8080/P?Q=1", "HTTP://***@HOST:8080/P?Q=***"},
    {"token segment in the path", "https://api.example.com/token/S3CR3T/refresh",
     "https://api.example.com/token/***/refresh"},
    {"key segment in another case", "https://api.example.com/Api-Key/S3CR3T", "https://api.example.com/Api-Key/***"},
    {"encoded secret name", "https://api.example.com/access%5Ftoken/S3CR3T", "https://api.example.com/access%5Ftoken/***"},
    {"name=value in the path", "https://api.example.com/v1/access_token=S3CR3T/me",
     "https://api.example.com/v1/access_token=***/me"},
    {"name:value in the path", "https://api.example.com/auth:S3CR3T/x", "https://api.example.com/auth:***/x"},
    {"segment parameter", "https://api.example.com/v1;jsessionid=S3CR3T/me", "https://api.example.com/v1;jsessionid=***/me"},
    {"web token in the path", "https://api.example.com/session/eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJTM0NSM1QifQ.c2lnbmF0dXJl",
     "https://api.example.com/session/***"},
    {"client_secret", "https://api.example.com/oauth?client_id=12&client_secret=S3CR3T",
     "https://api.example.com/oauth?client_id=***&client_secret=***"},
    {"api_key, password, sig", "https://api.example.com/x?api_key=S3CR3T&password=S3CR3T&sig=S3CR3T",
     "https://api.example.com/x?api_key=***&password=***&sig=***"},
    {"spaces around =", "https://api.example.com/x?token = S3CR3T", "https://api.example.com/x?token =***"},
    {"single-quoted value", "https://api.example.com/x?token='S3CR3T'", "https://api.example.com/x?token=***"},
    {"double-quoted value", "https://api.example.com/x?token=\"S3C\\\"R3T\"", "https://api.example.com/x?token=***"},
    {"bare query value", "https://api.example.com/x?S3CR3T", "https://api.example.com/x?***"},
    {"empty items stay", "https://api.example.com/x?a=1&&token=S3CR3T&", "https://api.example.com/x?a=***&&token=***&"},
    {"token in the fragment", "https://app.example.com/cb#access_token=S3CR3T", "https://app.example.com/cb#***"},
    {"no scheme", "graph/me?access_token=S3CR3T", "graph/me?access_token=***"},
    {"ordinary path kept", "https://graph.example.com/1001/picture?width=65&height=65",
     "https://graph.example.com/1001/picture?width=***&height=***"},
    {"game server endpoint", "https://game.example.com/api/level/", "https://game.example.com/api/level/"},
};

TEST(Redact, UrlsKeepSchemeHostAndPathOnly) {
    for (const UrlCase& c : urlCases) {
        std::string logged = loggableUrl(c.url);
        EXPECT_EQ(logged, c.logged) << c.form;
        EXPECT_EQ(logged.find(kSecret), std::string::npos) << c.form;
    }
}

struct BodyCase {
    const char* form;
    std::string body;
    std::string logged;
};

const BodyCase bodyCases[] = {
    {"game server request", R"({"method":"getid","params":{"accessToken":"S3CR3T"}})",
     R"({"method":"getid","params":{"accessToken":"***"}})"},
    {"score post keeps the rest", R"({"accessToken":"S3CR3T","score":1200,"level":3,"hash":"ab12"})",
     R"({"accessToken":"***","score":1200,"level":3,"hash":"ab12"})"},
    {"upper-case key", R"({"ACCESS_TOKEN":"S3CR3T"})", R"({"ACCESS_TOKEN":"***"})"},
    {"keys in other cases",
     R"({"Client_Secret":"S3CR3T","API_KEY":"S3CR3T","Password":"S3CR3T","Sig":"S3CR3T","Authorization":"Bearer S3CR3T"})",
     R"({"Client_Secret":"***","API_KEY":"***","Password":"***","Sig":"***","Authorization":"***"})"},
    {"escaped quote in the value", R"({"token":"S3C\"R3T"})", R"({"token":"***"})"},
    {"space around the colon", "{ \"token\" : \"S3CR3T\" }", R"({"token":"***"})"},
    {"number under a secret key", R"({"pin_key":33333})", R"({"pin_key":"***"})"},
    {"object under a secret key", R"({"auth":{"user":"me","value":"S3CR3T"}})", R"({"auth":"***"})"},
    {"inside an array", R"({"data":[{"id":"1","access_token":"S3CR3T"},{"id":"2"}]})",
     R"({"data":[{"id":"1","access_token":"***"},{"id":"2"}]})"},
    {"JSON text inside a string", R"({"action":"{\"name\":\"login\",\"accessToken\":\"S3CR3T\"}"})",
     R"({"action":"{\"name\":\"login\",\"accessToken\":\"***\"}"})"},
    {"other text kept", R"({"name":"Zo\u00eb","fb_id":"1001","token":"S3CR3T"})",
     "{\"name\":\"Zo\xC3\xAB\",\"fb_id\":\"1001\",\"token\":\"***\"}"},
    {"array reply", R"([{"fb_id":"7","score":"10"}])", R"([{"fb_id":"7","score":"10"}])"},
    {"unquoted value", "{token: S3CR3T}", "(not JSON, not logged)"},
    {"single-quoted", "{'token':'S3CR3T'}", "(not JSON, not logged)"},
    {"form body", "token=S3CR3T&level=3", "(not JSON, not logged)"},
    {"spaces around =", "token = S3CR3T", "(not JSON, not logged)"},
    {"trailing text", R"({"a":1} token=S3CR3T)", "(not JSON, not logged)"},
    {"HTML error page", "<html>S3CR3T</html>", "(not JSON, not logged)"},
    {"nested too deep", std::string(100000, '[') + "\"S3CR3T\"" + std::string(100000, ']'), "(not JSON, not logged)"},
    {"empty", "", ""},
};

TEST(Redact, BodiesAreLoggedOnlyAsParsedJsonWithSecretValuesReplaced) {
    for (const BodyCase& c : bodyCases) {
        std::string logged = loggableBody(c.body);
        EXPECT_EQ(logged, c.logged) << c.form;
        EXPECT_EQ(logged.find(kSecret), std::string::npos) << c.form;
    }
}

TEST(Redact, SecretLookingNames) {
    for (const char* name : {"token", "accessToken", "ACCESS_TOKEN", "client_secret", "api_key", "Password", "sig",
                             "signature", "Authorization", "auth_code", "x-api-key"}) {
        EXPECT_TRUE(engine::isSecretName(name)) << name;
    }
    for (const char* name : {"id", "fb_id", "score", "level", "name", "hash", "method", "params", "currlevel"}) {
        EXPECT_FALSE(engine::isSecretName(name)) << name;
    }
}

}  // namespace
