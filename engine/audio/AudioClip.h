#pragma once
// Sound clips: decoded samples in memory, ready for the mixer. WAV (PCM 8/16/24/32-bit or 32-bit
// float) and Ogg Vorbis decode here; a file that cannot be decoded becomes a silent clip so the
// game plays on without that sound.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    // Decodes WAV or Ogg by its leading bytes. None with `error` set when it cannot.
    static std::shared_ptr<AudioClip> decode(std::string_view bytes, std::string name, std::string& error);
    // A clip of `seconds` of silence (a stand-in for a sound that would not decode).
    static std::shared_ptr<AudioClip> silent(std::string name, double seconds = 0);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Interleaved samples in -1..1, `channels` per frame.
    const std::vector<float>& samples() const { return samples_; }
    size_t frames() const { return channels_ ? samples_.size() / size_t(channels_) : 0; }
    double length() const { return sampleRate_ ? double(frames()) / sampleRate_ : 0; }
    // One frame as stereo (a mono clip plays on both sides).
    void frame(size_t index, float& left, float& right) const {
        if (channels_ == 1) {
            left = right = samples_[index];
        } else {
            left = samples_[index * size_t(channels_)];
            right = samples_[index * size_t(channels_) + 1];
        }
    }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
};

} // namespace nf
