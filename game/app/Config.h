// The two sound switches, read from the store once on first use and flipped in place by
// the settings switches. Callers write the store themselves after flipping.
#pragma once

class Config {
public:
    static Config* getConfig();
    void init();

    bool musicOn = true;
    bool effectsOn = true;
};
