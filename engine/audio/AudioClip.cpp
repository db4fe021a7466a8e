/*
 * Turns the bytes of a sound file into interleaved float samples, or into a clip that keeps its
 * Ogg bytes and decodes them while it plays. `AudioClip::decode` picks the path by the leading
 * bytes: WAV is walked chunk by chunk and converted, Ogg goes through `OggDecoder`, which serves
 * libvorbisfile from memory. Short Ogg clips are drained at once through `readFrames`; longer ones
 * hand out a `Stream`, which uses the same function to refill one chunk of frames. A decoder reads
 * through a view, so the bytes have to stay in place while it is open.
 */
#include "engine/audio/AudioClip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace nf {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::silent(std::string name, double seconds) {
    const int rate = 22050;
    // Zero, negative or NaN `seconds` fail the comparison and give an empty clip; 0.5 gives 11025
    // zero samples.
    return std::make_shared<AudioClip>(std::move(name), rate, 1,
                                       std::vector<float>(size_t(seconds > 0 ? seconds * rate : 0), 0.0f));
}

namespace {

// Built byte by byte, so neither alignment nor the host's byte order matters. Widening before the
// shift keeps a top byte of 0x80 or more from overflowing a signed int.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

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
    // The walk is bounded by the real byte count, not by the size field in the RIFF header. The
    // format and data chunks may come in either order, because conversion waits until the walk is
    // over.
    while (at + 8 <= size) {
        const unsigned char* chunk = data + at;
        const uint32_t length = le32(chunk + 4);
        const size_t body = at + 8;
        // The loop condition guarantees `body <= size`, so this subtraction cannot wrap; `body +
        // length` could where size_t has 32 bits.
        if (length > size - body) {
            error = "a chunk runs past the end of the file";
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            bits = le16(chunk + 22);
            // The 40-byte minimum keeps the sub-format inside the chunk. A shorter chunk leaves
            // 0xFFFE in place, which the format check below refuses.
            if (format == 0xFFFE && length >= 40)
                format = le16(chunk + 8 + 24); // extensible: the sub-format's first two bytes
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = data + body;
            pcmSize = length;
        }
        // Chunks start on even offsets: a length of 5 advances by 6. The pad may carry `at` one
        // past the end, which simply ends the loop.
        at = body + length + (length & 1u);
    }
    // Zero channels also stands for a missing format chunk, and refusing it here protects the
    // division by `channels` below.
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
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat) {
        error =
            "unsupported sample format " + std::to_string(format) + " at " + std::to_string(bits) + " bits";
        return nullptr;
    }
    const size_t bytesPerSample = size_t(bits / 8);
    // Rounds down to whole frames: 1003 bytes of 16-bit stereo hold 501 samples, 250 full frames,
    // so `count` is 500.
    const size_t count = pcmSize / bytesPerSample / size_t(channels) * size_t(channels);
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* s = pcm + i * bytesPerSample;
        float v = 0;
        if (isFloat) {
            uint32_t u = le32(s);
            std::memcpy(&v, &u, 4);
            // NaN would pass through the clamp below, since both of its comparisons are false for
            // it.
            if (!(v == v))
                v = 0;
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes
            // about 0.992.
            v = (float(s[0]) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            v = float(int16_t(le16(s))) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes go into the top of the word so that the shift back down carries the
            // sign: FF FF FF becomes 0xFFFFFF00, then -1.
            int32_t x = int32_t(uint32_t(s[0]) << 8 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 24) >> 8;
            v = float(x) / 8388608.0f;
        } else {
            v = float(double(int32_t(le32(s))) / 2147483648.0);
        }
        // Matters for float input, which may exceed full scale; the integer conversions already
        // land in -1..1.
        samples[i] = v < -1 ? -1 : (v > 1 ? 1 : v);
    }
    return std::make_shared<AudioClip>(std::move(name), int(rate), channels, std::move(samples));
}

// Frames of a stream in order, at most `maxFrames`, folded to `keep` interleaved channels (more
// than two are folded into the first two). 0 at the end; negative where the stream is damaged.
long readFrames(OggVorbis_File& file, int keep, float* out, long maxFrames) {
    // Eight gaps in a row count as damage: the loop gives up and returns OV_HOLE, which is
    // negative like the other errors.
    for (int holes = 0; holes < 8; ++holes) {
        float** pcm = nullptr;
        int link = 0;
        // May give fewer frames than asked for, so callers loop. The cap keeps the request within
        // an int, and `pcm` points at the decoder's own per-channel buffers.
        const long got = ov_read_float(&file, &pcm, int(std::min<long>(maxFrames, 1 << 20)), &link);
        if (got == OV_HOLE)
            continue; // a gap in the data: the decoder picks up after it
        if (got <= 0)
            return got;
        const vorbis_info* info = ov_info(&file, link);
        // Asked per link, because a chained stream can change layout midway. Taking channel
        // `min(c, channels - 1)` lets a mono link fill both sides when `keep` is 2.
        const int channels = info ? info->channels : keep;
        for (long f = 0; f < got; ++f)
            for (int c = 0; c < keep; ++c)
                out[size_t(f) * size_t(keep) + size_t(c)] = pcm[std::min(c, channels - 1)][f];
        return got;
    }
    return OV_HOLE;
}

} // namespace

// libvorbisfile reading a clip's bytes from memory, through its callbacks.
struct OggDecoder {
    std::string_view bytes;
    // Read position shared by the callbacks. It stays at or below `bytes.size()`, which `read`
    // relies on when it subtracts.
    size_t at = 0;
    OggVorbis_File file{};
    // Set once the library has accepted the stream, so the destructor clears just a file that was
    // really opened.
    bool open = false;

    ~OggDecoder() {
        if (open)
            ov_clear(&file);
    }

    static size_t read(void* to, size_t size, size_t count, void* self) {
        auto& d = *static_cast<OggDecoder*>(self);
        const size_t want = size * count, left = d.bytes.size() - d.at, n = std::min(want, left);
        std::memcpy(to, d.bytes.data() + d.at, n);
        d.at += n;
        return size ? n / size : 0;
    }
    static int seek(void* self, ogg_int64_t offset, int whence) {
        auto& d = *static_cast<OggDecoder*>(self);
        const ogg_int64_t base = whence == SEEK_SET   ? 0
                                 : whence == SEEK_CUR ? ogg_int64_t(d.at)
                                                      : ogg_int64_t(d.bytes.size());
        const ogg_int64_t to = base + offset;
        // Landing exactly on the end is allowed, as libvorbisfile seeks there to find the stream's
        // length. A refused seek leaves the position unchanged.
        if (to < 0 || to > ogg_int64_t(d.bytes.size()))
            return -1;
        d.at = size_t(to);
        return 0;
    }
    static long tell(void* self) { return long(static_cast<OggDecoder*>(self)->at); }

    // Opens `bytes` (which must outlive the decoder); none when they are not an Ogg Vorbis stream.
    static std::unique_ptr<OggDecoder> openBytes(std::string_view bytes) {
        // On the heap because the library keeps this address as its data source; moving the
        // unique_ptr leaves the object where it is.
        auto d = std::make_unique<OggDecoder>();
        d->bytes = bytes;
        const ov_callbacks callbacks{&OggDecoder::read, &OggDecoder::seek, nullptr, &OggDecoder::tell};
        if (ov_open_callbacks(d.get(), &d->file, nullptr, 0, callbacks) != 0)
            return nullptr;
        d->open = true;
        return d;
    }
};

namespace {

// Fills a buffer sized for the promised `length`. A stream that ends early gives a shorter clip,
// while a damaged one gives none, even if some frames were decoded.
std::shared_ptr<AudioClip> decodeOgg(OggDecoder& decoder, size_t length, int channels, int rate,
                                     std::string name, std::string& error) {
    std::vector<float> samples(length * size_t(channels));
    size_t decoded = 0;
    while (decoded < length) {
        const long got = readFrames(decoder.file, channels, samples.data() + decoded * size_t(channels),
                                    long(length - decoded));
        if (got < 0) {
            error = "the Ogg Vorbis stream is damaged after " + std::to_string(decoded) + " frames";
            return nullptr;
        }
        if (got == 0)
            break;
        decoded += size_t(got);
    }
    samples.resize(decoded * size_t(channels));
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
    // Keeps positions within what `tell` can return on platforms where long has 32 bits.
    if (bytes.size() > size_t(INT32_MAX)) {
        error = "the Ogg Vorbis file is too large";
        return nullptr;
    }
    // The stream's layout and length come from its headers and its last page; a clip long enough
    // to stream keeps just its bytes.
    std::unique_ptr<OggDecoder> decoder = OggDecoder::openBytes(bytes);
    if (!decoder) {
        error = "the Ogg Vorbis stream cannot be decoded";
        return nullptr;
    }
    const vorbis_info* info = ov_info(&decoder->file, -1);
    const ogg_int64_t length = ov_pcm_total(&decoder->file, -1);
    if (!info || info->channels < 1 || info->rate < 1000 || length <= 0) {
        error = "the Ogg Vorbis stream has no usable audio";
        return nullptr;
    }
    // More than two channels are folded into the first two.
    const int channels = info->channels >= 2 ? 2 : 1;
    const int rate = int(info->rate);
    // At the default 4 seconds and 44100 Hz the limit is 176400 frames: a clip of 176399 is
    // decoded whole, one of 176400 streams.
    if (double(length) < streamFromSeconds * double(rate))
        return decodeOgg(*decoder, size_t(length), channels, rate, std::move(name), error);
    auto clip = std::make_shared<AudioClip>(std::move(name), rate, channels, std::vector<float>{});
    // Copies the bytes, so the caller's buffer need not outlive the clip. Non-empty `encoded_` is
    // also what makes `streamed()` true.
    clip->encoded_.assign(bytes.data(), bytes.size());
    clip->streamFrames_ = size_t(length);
    return clip;
}

// ---------------------------------------------------------------- streams

std::unique_ptr<AudioClip::Stream> AudioClip::openStream(size_t chunkFrames) const {
    if (!streamed())
        return nullptr;
    // A separate decoder per stream gives each voice its own position over the shared bytes.
    std::unique_ptr<OggDecoder> decoder = OggDecoder::openBytes(encoded_);
    if (!decoder)
        return nullptr;
    std::unique_ptr<Stream> stream(
        new Stream(std::move(decoder), channels_, std::max<size_t>(chunkFrames, 1)));
    // Frame 0 at hand for the loop's wrap, then back to the start.
    if (stream->fill(0) && stream->chunkLength_ > 0) {
        // The chunk just decoded stays current, so playback from frame 0 starts without decoding
        // it again.
        stream->firstLeft_ = stream->chunk_[0];
        stream->firstRight_ = channels_ == 1 ? stream->chunk_[0] : stream->chunk_[1];
    }
    return stream;
}

AudioClip::Stream::Stream(std::unique_ptr<OggDecoder> decoder, int channels, size_t chunkFrames)
    : decoder_(std::move(decoder)), channels_(channels), chunkFrames_(chunkFrames),
      chunk_(chunkFrames * size_t(channels)) {}

// Defined here, where `OggDecoder` is a complete type, as the unique_ptr needs for deleting it.
AudioClip::Stream::~Stream() = default;

// Decodes the chunk that holds frame `index`: on from where the decoder is when `index` lies
// ahead within a few chunks, else after a seek. False past the end or where the stream is damaged.
bool AudioClip::Stream::fill(size_t index) {
    // With 4096-frame chunks and `next_` at 8192, frames 8192 to 24575 are reached by decoding on;
    // 8191 or 24576 needs a seek.
    const size_t reachable = next_ + 4 * chunkFrames_;
    if (index < next_ || index >= reachable) {
        if (ov_pcm_seek(&decoder_->file, ogg_int64_t(index)) != 0) {
            chunkLength_ = 0;
            return false;
        }
        next_ = index;
    }
    // Each pass overwrites `chunk_` until it covers `index`. `next_` must advance by the frames
    // really received, or later chunks would be labelled with the wrong start.
    for (;;) {
        const long got = readFrames(decoder_->file, channels_, chunk_.data(), long(chunkFrames_));
        if (got <= 0) {
            // An empty chunk matches no index, so `frame` cannot serve samples left over from an
            // earlier fill.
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
        // On a loop's wrap this answers without touching the decoder; the seek back happens when
        // frame 1 is asked for.
        if (index == 0) {
            left = firstLeft_;
            right = firstRight_;
            return;
        }
        if (!fill(index)) {
            left = right = 0;
            return;
        }
    }
    const float* p = chunk_.data() + (index - chunkStart_) * size_t(channels_);
    left = p[0];
    right = channels_ == 1 ? p[0] : p[1];
}

bool AudioClip::verify(std::string& error) const {
    if (!streamed())
        return true;
    std::unique_ptr<Stream> stream = openStream(1 << 15);
    if (!stream) {
        error = "the Ogg Vorbis stream cannot be decoded";
        return false;
    }
    // Opening the stream has already decoded the first chunk, so counting starts there. Asking for
    // frame `decoded`, which equals `next_`, keeps `fill` decoding straight on without a seek.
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
