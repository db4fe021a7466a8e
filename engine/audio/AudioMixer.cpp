/*
 * Sums the playing voices into one clamped stereo block and moves each along its clip, even when
 * there is no buffer to fill. Control calls and mixing share one Core behind its mutex, so a
 * change made while a block is being mixed waits and takes effect from the next block. A voice
 * enters in play, advances in Core::mix, and leaves when it is stopped, displaced by a new sound
 * or found finished at the end of a block. Callers hold ids, and an id whose voice has gone simply
 * matches nothing.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/platform/Platform.h"

#include <algorithm>
#include <cstring>

namespace nf {

AudioMixer::AudioMixer(Runtime&) : core_(std::make_shared<Core>()) {}

AudioMixer::~AudioMixer() {
    // A backend may keep pulling after the runtime is gone; it then hears silence.
    std::lock_guard<std::mutex> guard(core_->lock);
    core_->voices.clear();
}

AudioMixer::VoiceId AudioMixer::play(std::shared_ptr<const AudioClip> clip, VoiceSettings settings) {
    if (!clip)
        return 0;
    settings.priority = std::clamp(settings.priority, 0, 256);
    // Opened before the lock: the audio thread need not wait for a stream's headers.
    std::unique_ptr<AudioClip::Stream> stream = clip->openStream();
    std::lock_guard<std::mutex> guard(core_->lock);
    auto& voices = core_->voices;
    // Lowering the limit does not cut voices already playing: with 32 playing and a limit of 8, a
    // new sound still replaces just one.
    if (int(voices.size()) >= core_->maxVoices) {
        // Steal the least important voice (highest number; the oldest among equals), but only
        // for a sound at least as important.
        auto victim = std::max_element(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) {
            return a.settings.priority < b.settings.priority;
        });
        // With every voice at 128, a new sound at 200 is dropped, while one at 128 takes the place
        // of the oldest.
        if (victim == voices.end() || victim->settings.priority < settings.priority)
            return 0;
        voices.erase(victim);
    }
    Voice v;
    // Ids count up from 1, which keeps 0 free to mean no voice and stops an old id from reaching a
    // newer sound.
    v.id = core_->nextId++;
    v.clip = std::move(clip);
    v.stream = std::move(stream);
    v.settings = settings;
    voices.push_back(std::move(v));
    return voices.back().id;
}

void AudioMixer::stop(VoiceId voice) {
    std::lock_guard<std::mutex> guard(core_->lock);
    auto& voices = core_->voices;
    voices.erase(std::remove_if(voices.begin(), voices.end(), [&](const Voice& v) { return v.id == voice; }),
                 voices.end());
}

bool AudioMixer::isPlaying(VoiceId voice) const {
    if (voice == 0)
        return false;
    std::lock_guard<std::mutex> guard(core_->lock);
    for (const Voice& v : core_->voices)
        if (v.id == voice)
            return true;
    return false;
}

double AudioMixer::time(VoiceId voice) const {
    std::lock_guard<std::mutex> guard(core_->lock);
    // The position counts the clip's own frames, so the clip's rate turns it into seconds: 22050
    // at 44100 Hz is 0.5, whatever the output rate.
    for (const Voice& v : core_->voices)
        if (v.id == voice && v.clip && v.clip->sampleRate() > 0 && v.position > 0)
            return v.position / v.clip->sampleRate();
    return 0;
}

void AudioMixer::setVolume(VoiceId voice, float volume) {
    std::lock_guard<std::mutex> guard(core_->lock);
    for (Voice& v : core_->voices)
        if (v.id == voice)
            v.settings.volume = volume;
}

void AudioMixer::setLoop(VoiceId voice, bool loop) {
    std::lock_guard<std::mutex> guard(core_->lock);
    for (Voice& v : core_->voices)
        if (v.id == voice)
            v.settings.loop = loop;
}

void AudioMixer::stopAll() {
    std::lock_guard<std::mutex> guard(core_->lock);
    core_->voices.clear();
}

int AudioMixer::playingCount() const {
    std::lock_guard<std::mutex> guard(core_->lock);
    return int(core_->voices.size());
}

int AudioMixer::sampleRate() const {
    std::lock_guard<std::mutex> guard(core_->lock);
    return core_->sampleRate;
}

void AudioMixer::setSampleRate(int rate) {
    std::lock_guard<std::mutex> guard(core_->lock);
    // The lower bound also keeps the rate above zero, since Core::mix divides by it.
    core_->sampleRate = std::clamp(rate, 8000, 192000);
}

float AudioMixer::masterVolume() const {
    std::lock_guard<std::mutex> guard(core_->lock);
    return core_->master;
}

void AudioMixer::setMasterVolume(float volume) {
    std::lock_guard<std::mutex> guard(core_->lock);
    core_->master = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::setMaxVoices(int count) {
    std::lock_guard<std::mutex> guard(core_->lock);
    core_->maxVoices = std::max(1, count);
}

void AudioMixer::mix(float* interleaved, int frames) {
    core_->mix(interleaved, frames);
}

void AudioMixer::attach(Platform& platform, int sampleRate) {
    setSampleRate(sampleRate);
    std::shared_ptr<Core> core = core_;
    platform.startAudio(sampleRate, [core](float* out, int frames) { core->mix(out, frames); });
}

void AudioMixer::Core::mix(float* out, int frames) {
    if (frames <= 0)
        return;
    if (out)
        std::memset(out, 0, sizeof(float) * size_t(frames) * 2);
    std::lock_guard<std::mutex> guard(lock);
    for (Voice& v : voices) {
        const AudioClip& clip = *v.clip;
        AudioClip::Stream* stream = v.stream.get();
        auto read = [&](size_t index, float& left, float& right) {
            if (stream)
                stream->frame(index, left, right);
            else if (clip.streamed())
                left = right = 0; // its stream would not open
            else
                clip.frame(index, left, right);
        };
        const size_t length = clip.frames();
        if (length == 0) {
            v.position = -1; // nothing to play: done at once (even when looping)
            continue;
        }
        // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz output moves 0.5 a step, so
        // it keeps its pitch and length.
        const double step = double(clip.sampleRate()) / double(sampleRate);
        const float gain = std::max(0.0f, v.settings.volume) * master;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= double(length)) {
                if (!v.settings.loop) {
                    v.position = -1;
                    break;
                }
                // The overshoot is kept so that loops stay in time: position 10.5 in a clip of 10
                // frames goes on at 0.5.
                v.position = std::fmod(v.position, double(length));
            }
            if (out) {
                // Linear interpolation between neighbouring frames; a looping clip wraps to its start.
                const size_t i = size_t(v.position);
                const float t = float(v.position - double(i));
                size_t j = i + 1;
                // At position 9.25 of 10 frames, a loop blends three quarters of frame 9 with a
                // quarter of frame 0; a single play has no frame 10 and holds frame 9.
                if (j >= length)
                    j = v.settings.loop ? 0 : i;
                float l0, r0, l1, r1;
                read(i, l0, r0);
                read(j, l1, r1);
                out[2 * f] += gain * (l0 + (l1 - l0) * t);
                out[2 * f + 1] += gain * (r0 + (r1 - r0) * t);
            }
            v.position += step;
        }
        // A voice that reaches its end on the block's last step leaves now; the check inside the
        // loop would see it only in the next block.
        if (!v.settings.loop && v.position >= double(length))
            v.position = -1;
    }
    voices.erase(std::remove_if(voices.begin(), voices.end(), [](const Voice& v) { return v.position < 0; }),
                 voices.end());
    // Clamped only after all voices are added, as their sum can pass full scale: 0.8 and 0.7 give
    // 1.5, which becomes 1.
    if (out)
        for (int i = 0; i < frames * 2; ++i)
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace nf
