#pragma once
// The synthesiser's building blocks. Buffers hold doubles while a sound is being built; only the
// finished wave is turned into floats. A `Track` is a loop buffer: whatever is written past its
// end wraps round to its start, so tails of the last notes ring on into the first bar and the loop
// has no seam.

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace nf::synth {

constexpr double kPi = 3.14159265358979323846;

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A deterministic noise source (the same numbers on every machine and every run).
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1) {}
    double next() { // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return double(state_) / 2147483648.0 - 1.0;
    }
    uint32_t nextInt(uint32_t bound) {
        next();
        return bound ? state_ % bound : 0;
    }

private:
    uint32_t state_;
};

// A sound under construction: samples are added at a position; the buffer grows (one-shot) or
// wraps (loop) as needed.
class Track {
public:
    Track(int sampleRate, size_t loopLength = 0)
        : rate_(sampleRate), loop_(loopLength), data_(loopLength, 0.0) {}

    int rate() const { return rate_; }
    void add(long index, double v) {
        if (loop_) {
            long n = long(loop_);
            data_[size_t(((index % n) + n) % n)] += v;
            return;
        }
        if (index < 0)
            return;
        if (size_t(index) >= data_.size())
            data_.resize(size_t(index) + 1, 0.0);
        data_[size_t(index)] += v;
    }
    std::vector<double>& data() { return data_; }
    const std::vector<double>& data() const { return data_; }

private:
    int rate_;
    size_t loop_;
    std::vector<double> data_;
};

// Envelope: a smooth rise over `attack` seconds, then an exponential fall with time constant
// `decay`; a smooth release to silence over the last `release` seconds of `length`.
struct Envelope {
    double attack = 0.005;
    double decay = 1e9;
    double sustain = 0.0; // level the fall settles at (0 = falls away entirely)
    double release = 0.01;
    double length = 1.0;

    double operator()(double t) const {
        if (t < 0 || t >= length)
            return 0.0;
        double a = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
        double d = t < attack ? 1.0 : sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
        double r = 1.0;
        double left = length - t;
        if (left < release)
            r = 0.5 - 0.5 * std::cos(kPi * left / release);
        return a * d * r;
    }
};

// One partial of a tone: its multiple of the fundamental, its level and how much faster it decays
// than the fundamental (1 = the same).
struct Partial {
    double ratio = 1;
    double level = 1;
    double decayScale = 1;
};

// A tone whose pitch follows `hz(t)` and whose level follows `env(t)`, made of the given partials.
// Partials above the Nyquist frequency are left out so nothing folds back as a harsh alias.
void addTone(Track& track, double start, double length, const std::function<double(double)>& hz,
             const Envelope& env, double gain, const std::vector<Partial>& partials = {{1, 1, 1}});

// Noise through a band-pass filter whose centre follows `hz(t)`; `q` sets how narrow the band is.
void addNoise(Track& track, double start, double length, const std::function<double(double)>& hz, double q,
              const Envelope& env, double gain, uint32_t seed);

// A soft plucked note (partials that fade faster the higher they are), the lead of the music.
void addPluck(Track& track, double start, double length, double hz, double gain, double brightness = 1.0);

// A bell or chime: inharmonic partials with long, staggered decays.
void addBell(Track& track, double start, double hz, double length, double gain);

// A gentle one-pole low-pass over the whole buffer (in place), wrapping for loops.
void lowPass(std::vector<double>& data, int sampleRate, double cutoffHz, bool wrap);

} // namespace nf::synth
