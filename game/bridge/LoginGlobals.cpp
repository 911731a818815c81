/*
 * Defines the four shared log-in texts, each empty until assigned.
 */
#include "game/bridge/LoginGlobals.h"

std::string facebookID;
std::string accessToken;
std::string name;
std::string gameID;
