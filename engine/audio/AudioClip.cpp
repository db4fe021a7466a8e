/*
 * Turns the bytes of a WAV or Ogg Vorbis file into interleaved float samples for one or two
 * channels. The first four bytes pick the decoder; a WAV is always decoded whole, while an Ogg of
 * at least the given length keeps its encoded bytes and is decoded in chunks through a Stream. A
 * Stream holds one decoder and one chunk, and a request for a frame outside that chunk refills it.
 * Failures come back as a null clip with the reason in the error string.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

// The Ogg decoder is a single-file library; its implementation is compiled here, once.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-parameter"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wunused-value"
#pragma clang diagnostic ignored "-Wimplicit-fallthrough"
#pragma clang diagnostic ignored "-Wunused-but-set-variable"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wunknown-warning-option"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#undef STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace nf {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {}

// Mono zeros at 22050 Hz: 0.5 seconds gives 11025 samples. Zero, negative and NaN durations all
// fail the comparison and give an empty clip.
std::shared_ptr<AudioClip> AudioClip::silent(std::string name, double seconds) {
    const int rate = 22050;
    return std::make_shared<AudioClip>(std::move(name), rate, 1,
                                       std::vector<float>(size_t(seconds > 0 ? seconds * rate : 0), 0.0f));
}

namespace {

// Assembled byte by byte, so the result depends neither on the pointer's alignment nor on the
// host's byte order.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Walks the chunk list first and converts afterwards, so the order of the format and data chunks
// doesn't matter. When a chunk kind repeats, the last one counts.
std::shared_ptr<AudioClip> decodeWav(std::string_view bytes, std::string name, std::string& error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* pcm = nullptr;
    size_t pcmSize = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        const unsigned char* chunk = data + at;
        const uint32_t length = le32(chunk + 4);
        const size_t body = at + 8;
        // The loop condition guarantees body <= size, so this subtraction cannot wrap; comparing
        // body + length with size instead could overflow where size_t is 32 bits.
        if (length > size - body) {
            error = "a chunk runs past the end of the file";
            return nullptr;
        }
        // A format chunk shorter than 16 bytes is passed over like an unknown chunk, which leaves
        // channels at 0 and is refused after the loop.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            bits = le16(chunk + 22);
            if (format == 0xFFFE && length >= 40)
                format = le16(chunk + 8 + 24); // extensible: the sub-format's first two bytes
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = data + body;
            pcmSize = length;
        }
        // Chunks are padded to an even length and the pad byte is not counted in length: a 5-byte
        // body moves on by 6. If the final pad byte is absent, at lands one past size and the loop
        // simply ends.
        at = body + length + (length & 1u);
    }
    if (!pcm || channels == 0) {
        error = "no format or no sample data";
        return nullptr;
    }
    if (channels > 2 || rate < 1000 || rate > 192000) {
        error = "unsupported layout (" + std::to_string(channels) + " channels at " + std::to_string(rate) +
                " Hz)";
        return nullptr;
    }
    const bool isFloat = format == 3 && bits == 32;
    // Past this check bits is 8, 16, 24 or 32, so bytesPerSample below is never zero.
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat) {
        error =
            "unsupported sample format " + std::to_string(format) + " at " + std::to_string(bits) + " bits";
        return nullptr;
    }
    const size_t bytesPerSample = size_t(bits / 8);
    // Rounds down to whole frames, dropping a cut-off tail: 11 bytes of 16-bit stereo give 11 / 2
    // = 5 samples, 5 / 2 = 2 frames, so 4 samples.
    const size_t count = pcmSize / bytesPerSample / size_t(channels) * size_t(channels);
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* s = pcm + i * bytesPerSample;
        float v = 0;
        if (isFloat) {
            uint32_t u = le32(s);
            std::memcpy(&v, &u, 4);
            // Only NaN differs from itself. It has to go here, because both comparisons of the
            // clamp below are false for NaN and would let it through.
            if (!(v == v))
                v = 0;
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes about
            // 0.992.
            v = (float(s[0]) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            v = float(int16_t(le16(s))) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes go into the top of the word so that the shift back down extends the
            // sign: FF FF FF becomes 0xFFFFFF00, then -1.
            int32_t x = int32_t(uint32_t(s[0]) << 8 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 24) >> 8;
            v = float(x) / 8388608.0f;
        } else {
            v = float(double(int32_t(le32(s))) / 2147483648.0);
        }
        // Integer formats already fit the range; float data may exceed it, infinities included,
        // and is cut to -1..1.
        samples[i] = v < -1 ? -1 : (v > 1 ? 1 : v);
    }
    return std::make_shared<AudioClip>(std::move(name), int(rate), channels, std::move(samples));
}

std::shared_ptr<AudioClip> decodeOgg(std::string_view bytes, std::string name, std::string& error) {
    int channels = 0, rate = 0;
    short* out = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                int(bytes.size()), &channels, &rate, &out);
    if (frames < 0 || !out) {
        error = "the Ogg Vorbis stream cannot be decoded";
        return nullptr;
    }
    std::vector<float> samples;
    if (channels >= 1) {
        // More than two channels are folded into the first two.
        const int keep = channels >= 2 ? 2 : 1;
        // The decoder's output is stepped by the file's channel count and the result by keep. With
        // 6 channels, frame 2 reads out[12] and out[13] and writes samples[4] and samples[5].
        // channels may therefore change only after the loop.
        samples.resize(size_t(frames) * size_t(keep));
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < keep; ++c)
                samples[size_t(f) * size_t(keep) + size_t(c)] =
                    float(out[size_t(f) * size_t(channels) + size_t(c)]) / 32768.0f;
        channels = keep;
    }
    // The decoder allocates this buffer with malloc and leaves it to the caller; freeing it before
    // the check below covers the failing return too.
    free(out);
    if (channels < 1 || rate < 1000) {
        error = "the Ogg Vorbis stream has no usable audio";
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), rate, channels, std::move(samples));
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::decode(std::string_view bytes, std::string name, std::string& error,
                                             double streamFromSeconds) {
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "RIFF")
        return decodeWav(bytes, std::move(name), error);
    if (bytes.size() < 4 || bytes.substr(0, 4) != "OggS") {
        error = "neither a WAV nor an Ogg file";
        return nullptr;
    }
    // The decoder takes the length as an int, so the casts below rely on this limit.
    if (bytes.size() > size_t(INT32_MAX)) {
        error = "the Ogg Vorbis file is too large";
        return nullptr;
    }
    // The stream's layout and length come from its headers and its last page; a clip long enough
    // to stream keeps just its bytes.
    int status = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                int(bytes.size()), &status, nullptr);
    if (!vorbis) {
        error = "the Ogg Vorbis stream cannot be decoded";
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const unsigned length = stb_vorbis_stream_length_in_samples(vorbis);
    stb_vorbis_close(vorbis);
    // The length must be known, since it decides between decoding whole and streaming, and
    // verify() measures the decoded frames against it.
    if (info.channels < 1 || info.sample_rate < 1000 || length == 0 || length == 0xffffffffu) {
        error = "the Ogg Vorbis stream has no usable audio";
        return nullptr;
    }
    // With a threshold of 10 seconds at 44100 Hz, 440999 frames are decoded whole and 441000 are
    // streamed. A threshold of zero or less streams every Ogg that gets here.
    if (double(length) < streamFromSeconds * double(info.sample_rate))
        return decodeOgg(bytes, std::move(name), error);
    // More than two channels are folded into the first two, as when decoded whole.
    auto clip = std::make_shared<AudioClip>(std::move(name), int(info.sample_rate),
                                            info.channels >= 2 ? 2 : 1, std::vector<float>{});
    // Copies the bytes, so the caller's buffer need not outlive this call.
    clip->encoded_.assign(bytes.data(), bytes.size());
    clip->streamFrames_ = length;
    return clip;
}

// ---------------------------------------------------------------- streams

std::unique_ptr<AudioClip::Stream> AudioClip::openStream(size_t chunkFrames) const {
    if (!streamed())
        return nullptr;
    int status = 0;
    // The decoder reads straight from encoded_ without copying it, so the clip must outlive its
    // streams. Each stream has its own decoder and position.
    stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(encoded_.data()),
                                                int(encoded_.size()), &status, nullptr);
    if (!vorbis)
        return nullptr;
    // The stream owns the decoder from here on and closes it when destroyed. At least one frame
    // per chunk is needed, as an empty buffer could never receive anything.
    std::unique_ptr<Stream> stream(new Stream(vorbis, channels_, std::max<size_t>(chunkFrames, 1)));
    // Frame 0 at hand for the loop's wrap, then back to the start.
    if (stream->fill(0) && stream->chunkLength_ > 0) {
        stream->firstLeft_ = stream->chunk_[0];
        stream->firstRight_ = channels_ == 1 ? stream->chunk_[0] : stream->chunk_[1];
    }
    return stream;
}

AudioClip::Stream::Stream(stb_vorbis* vorbis, int channels, size_t chunkFrames)
    : vorbis_(vorbis), channels_(channels), chunkFrames_(chunkFrames),
      chunk_(chunkFrames * size_t(channels)) {}

AudioClip::Stream::~Stream() {
    if (vorbis_)
        stb_vorbis_close(vorbis_);
}

// Decodes the chunk that holds frame `index`: on from where the decoder is when `index` lies
// ahead within a few chunks, else after a seek. False past the end or where the stream is damaged.
bool AudioClip::Stream::fill(size_t index) {
    // next_ is the frame the decoder yields next. With chunks of 1000 frames and next_ at 5000,
    // frames 5000 to 8999 are reached by decoding on, while 4999 and 9000 need a seek.
    const size_t reachable = next_ + 4 * chunkFrames_;
    if (index < next_ || index >= reachable) {
        if (index > 0xfffffffeu || !stb_vorbis_seek(vorbis_, unsigned(index))) {
            // An empty chunk matches no index, so frame() cannot serve stale samples after a
            // failure and tries to fill again on its next call.
            chunkLength_ = 0;
            return false;
        }
        next_ = index;
    }
    for (;;) {
        // The size passed counts floats over all channels, but the result counts frames, which is
        // why got is added to next_ unscaled. A call may yield less than a full chunk, so the loop
        // goes on until index is covered.
        const int got =
            stb_vorbis_get_samples_float_interleaved(vorbis_, channels_, chunk_.data(), int(chunk_.size()));
        if (got <= 0) {
            chunkLength_ = 0;
            return false;
        }
        chunkStart_ = next_;
        chunkLength_ = size_t(got);
        next_ += size_t(got);
        if (index < next_)
            return true;
    }
}

void AudioClip::Stream::frame(size_t index, float& left, float& right) {
    if (index < chunkStart_ || index - chunkStart_ >= chunkLength_) {
        // Answered from the saved copy without moving the decoder, so a reader that blends the
        // last frame with frame 0 at a loop's wrap doesn't force a seek to the start and back.
        if (index == 0) {
            left = firstLeft_;
            right = firstRight_;
            return;
        }
        // Frames past the end, or ones that cannot be decoded, come out as silence.
        if (!fill(index)) {
            left = right = 0;
            return;
        }
    }
    const float* p = chunk_.data() + (index - chunkStart_) * size_t(channels_);
    left = p[0];
    right = channels_ == 1 ? p[0] : p[1];
}

// Decodes a streamed clip from end to end, because decode() looked only at its headers and length,
// and damage in the middle shows up only here. Clips held as samples pass at once.
bool AudioClip::verify(std::string& error) const {
    if (!streamed())
        return true;
    std::unique_ptr<Stream> stream = openStream(1 << 15);
    if (!stream) {
        error = "the Ogg Vorbis stream cannot be decoded";
        return false;
    }
    // openStream() has already decoded the first chunk, so counting starts after it. Each
    // fill(decoded) then asks for exactly next_, which keeps the pass sequential and free of
    // seeks.
    size_t decoded = stream->chunkLength_;
    while (decoded < streamFrames_ && stream->fill(decoded))
        decoded = stream->next_;
    if (decoded < streamFrames_) {
        error = "the Ogg Vorbis stream breaks off after " + std::to_string(decoded) + " of its " +
                std::to_string(streamFrames_) + " frames";
        return false;
    }
    return true;
}

} // namespace nf
