// The player of music and sound effects that honours the two switches of Config. Every
// sound of a level goes through playEffect, so switching effects off silences them all.
#pragma once

class MusicManager {
public:
    static MusicManager* sharedEngine();

    void playBackgroundMusic(const char* file, bool loop);
    void playEffect(const char* file);
    // The pause popup's music switch: starts or stops the music at once, then stores it.
    void setPlaySoundBG(bool on);
    void setPlaySoundEffect(bool on);

private:
    MusicManager();
};
