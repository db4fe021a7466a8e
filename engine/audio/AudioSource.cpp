/*
 * Keeps one clip's playback settings and the id of the voice last started with them. Volume and
 * loop setters store the value first, then pass it to that voice if there is one. The id may
 * outlive its sound, so isPlaying asks the mixer instead of trusting a non-zero id.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Runtime.h"

namespace nf {

// The voice id is left out: a copy starts silent and cannot stop or change the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Cloneable<AudioSource>(other), clip_(other.clip_), volume_(other.volume_), loop_(other.loop_),
      priority_(other.priority_), playOnAwake_(other.playOnAwake_) {}

void AudioSource::describe(ComponentType& type) {
    type.field("clip", &AudioSource::clip_);
    type.property("volume", &AudioSource::setVolume);
    type.field("loop", &AudioSource::loop_);
    type.property("priority", &AudioSource::setPriority);
    type.field("playOnAwake", &AudioSource::playOnAwake_);
    type.method("Play", &AudioSource::play);
    type.method("Stop", &AudioSource::stop);
}

AudioMixer* AudioSource::mixer() const {
    Runtime* r = Runtime::current();
    return r ? &r->system<AudioMixer>() : nullptr;
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_)
        return;
    stop();
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    volume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    if (voice_)
        if (AudioMixer* m = mixer())
            m->setVolume(voice_, volume_);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (voice_)
        if (AudioMixer* m = mixer())
            m->setLoop(voice_, loop_);
}

void AudioSource::play() {
    AudioMixer* m = mixer();
    if (!m)
        return;
    if (voice_)
        m->stop(voice_);
    // Becomes 0 when the mixer refuses or there is no clip; the earlier sound has stopped by then
    // either way.
    voice_ = m->play(clip_, {volume_, loop_, priority_});
}

void AudioSource::stop() {
    if (voice_)
        if (AudioMixer* m = mixer())
            m->stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    AudioMixer* m = voice_ ? mixer() : nullptr;
    return m && m->isPlaying(voice_);
}

double AudioSource::time() const {
    AudioMixer* m = voice_ ? mixer() : nullptr;
    return m ? m->time(voice_) : 0;
}

// The id is dropped, so stop and later volume changes do not reach this sound. Volume 0.5 with
// scale 0.5 plays at 0.25.
void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (AudioMixer* m = mixer())
        m->play(std::move(clip), {volume_ * volumeScale, false, priority_});
}

void AudioSource::onEnable() {
    if (playOnAwake_ && clip_)
        play();
}

void AudioSource::onDisable() {
    stop();
}

} // namespace nf
