#pragma once
// The farm's background music: the night track by night, by day Day1 on odd day counts and Day2 on
// even ones. The ad panels mute and unmute the day track around a video, at night too.

#include "game/content/Enums.h"

namespace nightfold {

struct FarmMusic {
    static MusicType dayMusic();
    static void PlayDayMusic();
    static void PlayNightMusic();
    static void MuteBackgroundMusic();
    static void UnMuteBackgroundMusic();
};

} // namespace nightfold
