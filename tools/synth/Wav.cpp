/*
 * Measures sample levels and converts a Wave to and from the bytes of a WAV file. The encoder
 * writes a fixed 44-byte header and then the samples, low byte first. The decoder walks the
 * chunks, skipping those it does not know, and returns at the first data chunk. Name, loop flag,
 * bars and tempo are not written, so a decoded Wave has their defaults.
 */
#include "tools/synth/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nf::synth {
namespace {

void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t((v >> (8 * i)) & 0xFF));
}
void putTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(tag[i]));
}

// The caller must make sure that four bytes exist at `at`. Each byte is widened before its shift,
// so a high top byte never lands in a signed int's sign bit.
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t get16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

} // namespace

double peak(const std::vector<float>& s) {
    double p = 0;
    for (float v : s)
        p = std::max(p, double(std::abs(v)));
    return p;
}

double rms(const std::vector<float>& s) {
    if (s.empty())
        return 0;
    double sum = 0;
    for (float v : s)
        sum += double(v) * v;
    return std::sqrt(sum / double(s.size()));
}

std::vector<uint8_t> encodeWav(const Wave& wave) {
    const uint32_t dataBytes = uint32_t(wave.samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // Counts everything after this field, so the 44-byte header less its first 8 bytes: 100
    // samples make 200 data bytes and a value of 236.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, 1); // mono
    put32(b, uint32_t(wave.sampleRate));
    put32(b, uint32_t(wave.sampleRate * 2));
    put16(b, 2);
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    for (float v : wave.samples) {
        // Without the clamp a peak above 1 would wrap to the opposite sign in the 16-bit cast.
        // Full scale maps to ±32767.
        double x = std::clamp(double(v), -1.0, 1.0);
        put16(b, uint16_t(int16_t(std::lround(x * 32767.0))));
    }
    return b;
}

std::optional<Wave> decodeWav(const std::vector<uint8_t>& b, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<Wave> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");
    size_t at = 12;
    int channels = 0, bits = 0, rate = 0, format = 0;
    while (at + 8 <= b.size()) {
        uint32_t size = get32(b, at + 4);
        size_t body = at + 8;
        // The loop condition guarantees body <= b.size(), so this subtraction cannot underflow,
        // whereas body + size could overflow where size_t is 32 bits.
        if (size > b.size() - body)
            return fail("a chunk runs past the end of the file");
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (size < 16)
                return fail("the format chunk is too short");
            format = get16(b, body);
            channels = get16(b, body + 2);
            rate = int(get32(b, body + 4));
            bits = get16(b, body + 14);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            // Both values stay 0 until a format chunk is read, so data that comes before it is
            // refused here too.
            if (format != 1 || bits != 16)
                return fail("only 16-bit PCM is read");
            if (channels < 1 || channels > 2)
                return fail("only mono or stereo is read");
            Wave w;
            w.sampleRate = rate;
            // Integer division drops an incomplete last frame: 7 bytes of stereo give one frame.
            size_t frames = size / (2u * unsigned(channels));
            w.samples.reserve(frames);
            for (size_t i = 0; i < frames; ++i) {
                double sum = 0;
                // Dividing by 32768 keeps the lowest value at exactly -1; an encoded 1.0 comes
                // back as 32767/32768.
                for (int c = 0; c < channels; ++c)
                    sum += int16_t(get16(b, body + (i * unsigned(channels) + unsigned(c)) * 2)) / 32768.0;
                w.samples.push_back(float(sum / channels));
            }
            return w;
        }
        // Chunks are padded to an even length and the size leaves the pad byte out: a 5-byte body
        // moves on by 6.
        at = body + size + (size & 1);
    }
    return fail("no data chunk");
}

} // namespace nf::synth
