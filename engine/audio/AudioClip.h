#pragma once
// Sound clips for the mixer. WAV (PCM 8/16/24/32-bit or 32-bit float) and short Ogg Vorbis clips
// are decoded whole into memory; a longer Ogg clip (the music) keeps only its encoded bytes and is
// decoded as it plays, a few thousand frames at a time, by one Stream per playing voice. A file that
// cannot be decoded becomes a silent clip so the game plays on without that sound. Ogg Vorbis is
// decoded by the reference library, libvorbisfile, reading the clip's bytes in memory.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

struct OggDecoder; // libvorbisfile's state over a clip's bytes (AudioClip.cpp)

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    // Ogg clips at least this long stream; shorter ones are decoded whole.
    static constexpr double kStreamFromSeconds = 4.0;

    // Decodes WAV or Ogg by its leading bytes. None with `error` set when it cannot.
    static std::shared_ptr<AudioClip> decode(std::string_view bytes, std::string name, std::string& error,
                                             double streamFromSeconds = kStreamFromSeconds);
    // A clip of `seconds` of silence (a stand-in for a sound that would not decode).
    static std::shared_ptr<AudioClip> silent(std::string name, double seconds = 0);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Interleaved samples in -1..1, `channels` per frame; empty for a streamed clip.
    const std::vector<float>& samples() const { return samples_; }
    size_t frames() const {
        return streamed() ? streamFrames_ : (channels_ ? samples_.size() / size_t(channels_) : 0);
    }
    double length() const { return sampleRate_ ? double(frames()) / sampleRate_ : 0; }
    bool streamed() const { return !encoded_.empty(); }
    // One frame as stereo (a mono clip plays on both sides); for a clip in memory.
    void frame(size_t index, float& left, float& right) const {
        if (channels_ == 1) {
            left = right = samples_[index];
        } else {
            left = samples_[index * size_t(channels_)];
            right = samples_[index * size_t(channels_) + 1];
        }
    }

    // Decodes a streamed clip for one voice. Frames are asked for in playing order; the stream
    // decodes ahead in chunks, and seeks when asked for a frame behind its chunk or far ahead of it.
    // Frame 0 stays at hand, for the step from a loop's last frame back to its first.
    class Stream {
    public:
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;
        // Frame `index` as stereo; silence past the end or where the stream cannot be decoded.
        void frame(size_t index, float& left, float& right);

    private:
        friend class AudioClip;
        Stream(std::unique_ptr<OggDecoder> decoder, int channels, size_t chunkFrames);
        bool fill(size_t index);

        std::unique_ptr<OggDecoder> decoder_;
        int channels_;
        size_t chunkFrames_;
        std::vector<float> chunk_; // interleaved, `channels_` per frame
        size_t chunkStart_ = 0, chunkLength_ = 0;
        size_t next_ = 0; // the frame the decoder gives next
        float firstLeft_ = 0, firstRight_ = 0;
    };
    // A stream of a streamed clip from its start (none for a clip in memory, or when its bytes no
    // longer open). It reads the clip's bytes: the clip must outlive it.
    std::unique_ptr<Stream> openStream(size_t chunkFrames = 4096) const;
    // Decodes a streamed clip whole once and checks it gives every frame it promises (the content
    // check; the game itself never pays for it). Always true for a clip in memory.
    bool verify(std::string& error) const;

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
    std::string encoded_; // a streamed clip's Ogg bytes
    size_t streamFrames_ = 0;
};

} // namespace nf
