// What may be logged of a URL or a request or reply body: secrets are kept out by the
// structure of what is written, never by searching the text for patterns.
//
// A URL keeps its scheme, host, port and path. Replaced by "***": any user name and
// password ("user:pass@"), the value of every query parameter (whatever its name: an
// upper-case, misspelt or unknown name hides a token as well as "access_token" does), the
// fragment, and the path's secrets. A secret in the path is
//   - the segment after one whose name is secret-looking ("/token/…", "/Api-Key/…"),
//   - the value of a secret-looking name written into a segment ("/access_token=…",
//     "/auth:…"), and every segment parameter ("/v1;jsessionid=…"),
//   - a segment that is a JSON web token (three base64url parts, the first "eyJ…").
// Other segments (ids, names, "picture") stay, so the log still tells requests apart.
//
// A body is logged only when it is JSON: it is parsed (parseJson), every value whose key is
// secret-looking is replaced by "***" whatever its type, a string holding a JSON text is
// treated the same way inside, and the result is written compactly. A body that is not
// JSON (a form, plain text, JSON with single quotes or unquoted values) is not logged.
//
// A name is secret-looking when its lower-case form contains "token", "secret", "password",
// "key", "sig" or "auth" (so "accessToken", "Client_Secret", "api_key", "signature" and
// "Authorization" all are).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

bool isSecretName(std::string_view name);

std::string loggableUrl(std::string_view url);

// The redacted JSON text, or nothing when the body is not JSON.
std::optional<std::string> loggableJson(std::string_view body);

// loggableJson, or "(not JSON, not logged)"; "" for an empty body.
std::string loggableBody(std::string_view body);

}  // namespace engine
