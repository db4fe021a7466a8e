#pragma once
// The mixer: every playing sound of a runtime summed into one stereo stream. A platform backend
// pulls it through its output callback (Platform::startAudio); the headless backend pulls and
// discards, so sounds still start, run and end in step with time. Mixing may run on the backend's
// audio thread: the voices sit behind one short lock, and the pull keeps the mixer's state alive
// even if the runtime goes first.

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace nf {

class Runtime;
class Platform;

class AudioMixer {
public:
    explicit AudioMixer(Runtime& runtime);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    using VoiceId = uint64_t;
    struct VoiceSettings {
        float volume = 1;
        bool loop = false;
        int priority = 128; // 0 most important .. 256 least
    };

    // Starts a clip; 0 when nothing could play (no clip, or every voice busy with something
    // more important).
    VoiceId play(std::shared_ptr<const AudioClip> clip, VoiceSettings settings);
    void stop(VoiceId voice);
    bool isPlaying(VoiceId voice) const;
    // Seconds into its clip of a playing voice; 0 when it does not play.
    double time(VoiceId voice) const;
    void setVolume(VoiceId voice, float volume);
    void setLoop(VoiceId voice, bool loop);
    void stopAll();
    int playingCount() const;

    // Mixes `frames` stereo frames (interleaved) at the output rate; what a backend's callback calls.
    // With no buffer (a headless backend: nobody listens) the voices only move on, exactly as far as
    // mixing would have moved them, and nothing is decoded.
    void mix(float* interleaved, int frames);
    int sampleRate() const;
    void setSampleRate(int rate);
    float masterVolume() const;
    void setMasterVolume(float volume);
    // Most voices at once; a new sound then replaces the least important one, or is dropped.
    void setMaxVoices(int count);

    // Hands the mixer to the platform's audio output at `sampleRate`.
    void attach(Platform& platform, int sampleRate = 44100);

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        std::unique_ptr<AudioClip::Stream> stream; // a streamed clip's decoder, opened at play
        double position = 0;                       // in clip frames
        VoiceSettings settings;
    };
    struct Core {
        mutable std::mutex lock;
        std::vector<Voice> voices;
        int sampleRate = 44100;
        float master = 1;
        int maxVoices = 32;
        VoiceId nextId = 1;
        void mix(float* out, int frames);
    };
    std::shared_ptr<Core> core_;
};

} // namespace nf
