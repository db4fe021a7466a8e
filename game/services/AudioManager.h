#pragma once
// The audio player: the game's sound effects and its background music. One source per sound clip,
// in the order of the sound list (sounds are played by position), and one music source set on the
// scene object. Two switches in the settings store mute music and sound separately: 0 or absent is
// on, anything else muted.

#include "engine/audio/AudioSource.h"
#include "engine/core/Singleton.h"
#include "game/content/Enums.h"

#include <string>
#include <vector>

namespace nightfold {

class AudioManager : public nf::Singleton<AudioManager> {
public:
    static AudioManager* Instance() { return instance(); }
    static void describe(nf::ComponentType& type);
    static constexpr std::string_view kTypeName = "AudioManager";

    nf::Handle<nf::AudioSource> musicAudioSources;
    static inline const std::string musicKey = "MutedMusic";
    static inline const std::string soundKey = "MutedSound";

    void PlaySoundAtIndex(int index);
    // Plays position index - 1: callers pass the number that ends the sound's name; `type` is not used.
    void PlaySoundAtType(SoundType type, int index);
    // Plays the named sound at its position in the list (game/content/SoundPositions.h).
    void PlayNamedSound(SoundType sound);
    void SetMusicVolume();
    void SetSoundVolume();
    void PlayMusic();
    void StopMusic();
    void PlaySound();
    void StopSound();
    void PlayMusicAtType(MusicType type);
    void StopMusicAtType(MusicType type);
    void MuteMusicAtType(MusicType type);
    void UnMuteMusicAtType(MusicType type);
    void CreateSoundAudioSourceList();
    void LoadMusicAndSound();

    bool MusicMuted() const;
    bool SoundMuted() const;
    const std::vector<nf::Handle<nf::AudioSource>>& SoundSources() const { return soundAudioSourceList; }
    // The position of the latest sound started (for the snapshot and tests); -1 before any.
    int LastSoundPlayed() const { return lastSound_; }

protected:
    void start() override;

private:
    void giveMusicClip(MusicType type);

    std::vector<nf::Handle<nf::AudioSource>> soundAudioSourceList;
    int lastSound_ = -1;
};

// The named sound on the farm's audio player; nothing without one.
void PlayNamedSound(SoundType sound);

} // namespace nightfold
