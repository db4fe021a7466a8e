#pragma once
// Nightfold's own little synthesiser: the building blocks (oscillators, envelopes, a plucked
// string, filters), the recipes of the game's 19 effects and four music loops, and a WAV writer.
// Everything is rendered offline at build time, deterministically: the same program gives the
// same bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nf::synth {

constexpr int kSampleRate = 22050;

// A rendered sound: mono samples in -1..1. A loop is periodic: its last sample runs straight on
// into its first.
struct Wave {
    std::string name;
    int sampleRate = kSampleRate;
    std::vector<float> samples;
    bool loop = false;
    int bars = 0;   // music only
    double bpm = 0; // music only

    double seconds() const { return double(samples.size()) / sampleRate; }
};

// The effect and music names, in the order of the game's sound list and music enumeration.
const std::vector<std::string>& effectNames();
const std::vector<std::string>& musicNames();

// Renders one effect or one music loop by name; none for a name it does not know.
std::optional<Wave> renderEffect(const std::string& name);
std::optional<Wave> renderMusic(const std::string& name);

// Levels the game mixes at: effects peak at -6 dBFS, music sits at -18 dBFS RMS.
constexpr double kEffectPeak = 0.5012; // -6 dBFS
constexpr double kMusicRms = 0.1259;   // -18 dBFS

double peak(const std::vector<float>& s);
double rms(const std::vector<float>& s);

// 16-bit PCM mono WAV. `encodeWav` gives the file's bytes; `decodeWav` reads one back (16-bit PCM
// mono or stereo, stereo mixed down) and says why when it cannot.
std::vector<uint8_t> encodeWav(const Wave& wave);
std::optional<Wave> decodeWav(const std::vector<uint8_t>& bytes, std::string* error);

} // namespace nf::synth
