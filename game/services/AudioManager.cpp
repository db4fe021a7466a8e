#include "game/services/AudioManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "game/content/SoundPositions.h"
#include "game/data/DataHolder.h"

namespace nightfold {

void AudioManager::describe(nf::ComponentType& type) {
    type.field("musicAudioSources", &AudioManager::musicAudioSources);
    type.method("SetMusicVolume", &AudioManager::SetMusicVolume);
    type.method("SetSoundVolume", &AudioManager::SetSoundVolume);
}

void AudioManager::start() {
    // The sources must come first. On an empty list SetSoundVolume would build them itself, and
    // building them again afterwards would add a second set to the object.
    CreateSoundAudioSourceList();
    LoadMusicAndSound();
}

bool AudioManager::MusicMuted() const {
    return runtime().settings().getInt(musicKey, 0) != 0;
}
bool AudioManager::SoundMuted() const {
    return runtime().settings().getInt(soundKey, 0) != 0;
}

void AudioManager::PlaySoundAtIndex(int index) {
    if (SoundMuted())
        return;
    if (index < 0 || static_cast<size_t>(index) >= soundAudioSourceList.size())
        return;
    if (nf::AudioSource* source = soundAudioSourceList[static_cast<size_t>(index)].get()) {
        // The switch is on, so the source plays at full volume, whatever an earlier switch left:
        // after a data reset the store is empty (on) while this player kept its muted sources.
        source->setVolume(1);
        source->setLoop(false);
        source->play();
        lastSound_ = index;
    }
}

void AudioManager::PlaySoundAtType(SoundType, int index) {
    // Number 1 is position 0; number 0 becomes -1, which PlaySoundAtIndex ignores.
    PlaySoundAtIndex(index - 1);
}

void AudioManager::PlayNamedSound(SoundType sound) {
    PlaySoundAtIndex(SoundPosition(sound));
}

void PlayNamedSound(SoundType sound) {
    if (auto* audio = AudioManager::Instance())
        audio->PlayNamedSound(sound);
}

// PlayMusic and StopMusic change the volume, and the clip of an idle source, but neither starts
// nor stops playback. Starting a track is left to PlayMusicAtType.
void AudioManager::SetMusicVolume() {
    if (MusicMuted())
        StopMusic();
    else
        PlayMusic();
}

void AudioManager::SetSoundVolume() {
    if (SoundMuted())
        StopSound();
    else
        PlaySound();
}

namespace {
// Hands the source every music clip in list order (it keeps the last) at the given volume;
// playback itself is left as it is. A source that plays keeps its track: handing it another clip
// would stop it, and the switch turned back on would start the day's music over instead of
// letting it go on at the new volume.
void walkMusic(nf::AudioSource* source, float volume) {
    auto music = DataHolder::GetMusicData();
    if (!source || !music)
        return;
    if (source->isPlaying()) {
        source->setVolume(volume);
        return;
    }
    for (const MusicAudioClipData& entry : music->list()) {
        source->setClip(DataHolder::GetAudioClip(entry.audioClip));
        source->setVolume(volume);
    }
}
} // namespace

void AudioManager::PlayMusic() {
    walkMusic(musicAudioSources.get(), 1);
}
void AudioManager::StopMusic() {
    walkMusic(musicAudioSources.get(), 0);
}

void AudioManager::PlaySound() {
    if (soundAudioSourceList.empty()) {
        CreateSoundAudioSourceList();
        return;
    }
    for (const auto& s : soundAudioSourceList)
        if (s)
            s->setVolume(1);
}

void AudioManager::StopSound() {
    // Sources built here keep their initial volume; while the switch is on mute, PlaySoundAtIndex
    // refuses to start them anyway.
    if (soundAudioSourceList.empty()) {
        CreateSoundAudioSourceList();
        return;
    }
    for (const auto& s : soundAudioSourceList)
        if (s)
            s->setVolume(0);
}

// Loads the clip of the given type without changing whether the source plays. A type with no entry
// in the music list leaves the source as it is.
void AudioManager::giveMusicClip(MusicType type) {
    nf::AudioSource* source = musicAudioSources.get();
    if (!source)
        return;
    if (auto entry = DataHolder::GetMusicAtType(type)) {
        auto clip = DataHolder::GetAudioClip(entry->audioClip);
        // Handing the same clip again must not disturb the track that plays.
        if (source->clip() != clip) {
            // Read before the swap, because handing over another clip stops the source and the new
            // track would then stay silent.
            const bool wasPlaying = source->isPlaying();
            source->setClip(std::move(clip));
            if (wasPlaying)
                source->play(); // a new track replaces the old one at once
        }
    }
}

void AudioManager::PlayMusicAtType(MusicType type) {
    giveMusicClip(type);
    nf::AudioSource* source = musicAudioSources.get();
    if (!source)
        return;
    if (!source->isPlaying() && !MusicMuted()) {
        source->setVolume(1); // as for a sound: a switch that is on plays, whatever came before
        source->play();
    }
    source->setLoop(true);
}

// Whichever track was playing, the source ends up stopped, holding this type's clip if the list
// has one.
void AudioManager::StopMusicAtType(MusicType type) {
    giveMusicClip(type);
    if (nf::AudioSource* source = musicAudioSources.get(); source && source->isPlaying())
        source->stop();
}

void AudioManager::MuteMusicAtType(MusicType type) {
    giveMusicClip(type);
    nf::AudioSource* source = musicAudioSources.get();
    if (!source)
        return;
    // The exact comparison works because this class sets volumes of 0 and 1 only.
    if (source->isPlaying() && source->volume() == 1)
        source->setVolume(0);
    source->setLoop(true);
}

void AudioManager::UnMuteMusicAtType(MusicType type) {
    giveMusicClip(type);
    nf::AudioSource* source = musicAudioSources.get();
    // The player's switch wins: a track at volume 0 stays silent while music is muted in the
    // settings.
    if (source && source->isPlaying() && source->volume() == 0 && !MusicMuted())
        source->setVolume(1);
}

void AudioManager::CreateSoundAudioSourceList() {
    soundAudioSourceList.clear();
    auto sounds = DataHolder::GetSoundData();
    if (!sounds)
        return;
    // No entry is skipped, so a source's position equals its clip's position in the list; leaving
    // one out would shift every later sound.
    for (const SoundAudioClipData& entry : sounds->list()) {
        auto& source = object().addComponent<nf::AudioSource>();
        source.setClip(DataHolder::GetAudioClip(entry.audioClip));
        source.setPriority(0);
        source.setLoop(false);
        soundAudioSourceList.emplace_back(&source);
    }
}

void AudioManager::LoadMusicAndSound() {
    nf::Settings& settings = runtime().settings();
    // The defaults are written only when both keys are absent. If just one is stored, the other
    // stays absent and reads as 0, which is on.
    if (!settings.hasKey(musicKey) && !settings.hasKey(soundKey)) {
        settings.setInt(musicKey, 0);
        settings.setInt(soundKey, 0);
    }
    SetMusicVolume();
    SetSoundVolume();
}

} // namespace nightfold
