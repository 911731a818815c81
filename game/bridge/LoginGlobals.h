// The player's log-in identity, shared by the home scene, the world map, the level scene
// and the online client. An empty text means "not set": `accessToken` stays empty until
// the host answers a log-in, and is never stored or logged.
#pragma once
#include <string>

extern std::string facebookID;   // the player's Facebook user id
extern std::string accessToken;  // the Facebook access token of this process's log-in
extern std::string name;         // the player's display name
extern std::string gameID;       // the player's id on the game server
