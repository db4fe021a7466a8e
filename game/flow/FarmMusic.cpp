/*
 * Picks the farm's music and passes it to the audio manager, doing nothing while there is none.
 */
#include "game/flow/FarmMusic.h"

#include "game/data/DataHolder.h"
#include "game/services/AudioManager.h"

namespace nightfold {

// Tracks alternate by day count: day 3 gives Day1, day 4 gives Day2.
MusicType FarmMusic::dayMusic() {
    return (DataHolder::LoadPlayerDayCounting() % 2 != 0) ? MusicType::Day1 : MusicType::Day2;
}

void FarmMusic::PlayDayMusic() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayMusicAtType(dayMusic());
}

void FarmMusic::PlayNightMusic() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayMusicAtType(MusicType::Night);
}

// The track is worked out afresh from the day count; night music is not touched.
void FarmMusic::MuteBackgroundMusic() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->MuteMusicAtType(dayMusic());
}

void FarmMusic::UnMuteBackgroundMusic() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->UnMuteMusicAtType(dayMusic());
}

} // namespace nightfold
