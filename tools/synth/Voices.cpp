/*
 * Turns pitch, envelope and level settings into samples added to a track. Tones are sums of sine
 * partials; the pluck and the bell only fill in an envelope and a partial table for addTone, while
 * noise runs through its own filter. Voices add to what the track already holds, so overlapping
 * notes mix. lowPass rewrites a finished buffer in place, so it has to come after the voices.
 */
#include "tools/synth/Voices.h"

#include <algorithm>

namespace nf::synth {

void addTone(Track& track, double start, double length, const std::function<double(double)>& hz,
             const Envelope& env, double gain, const std::vector<Partial>& partials) {
    const double rate = track.rate();
    // Set a little under half the rate to leave a margin: 9922.5 Hz at 22050.
    const double nyquist = rate * 0.45;
    const long first = long(std::lround(start * rate));
    const long count = long(std::lround(length * rate));
    std::vector<double> phase(partials.size(), 0.0);
    for (long i = 0; i < count; ++i) {
        double t = double(i) / rate;
        double e = env(t);
        double f = hz(t);
        double v = 0;
        for (size_t p = 0; p < partials.size(); ++p) {
            const Partial& part = partials[p];
            double pf = f * part.ratio;
            // Summing the phase sample by sample keeps the wave continuous while the pitch glides.
            // It advances even for a muted partial, so one that drops back under the limit resumes
            // in step.
            phase[p] += 2.0 * kPi * pf / rate;
            if (pf >= nyquist)
                continue;
            double level = part.level;
            // The envelope already fades every partial, so only the extra decay is applied here: a
            // scale of 2.6 adds exp(-1.6 t / decay). The huge default decay means no fall, and is
            // skipped.
            if (part.decayScale != 1.0 && env.decay < 1e8)
                level *= std::exp(-t * (part.decayScale - 1.0) / env.decay);
            v += level * std::sin(phase[p]);
        }
        track.add(first + i, gain * e * v);
    }
}

void addNoise(Track& track, double start, double length, const std::function<double(double)>& hz, double q,
              const Envelope& env, double gain, uint32_t seed) {
    // A state-variable band-pass; stable while the centre stays well under a sixth of the rate.
    Noise noise(seed);
    const double rate = track.rate();
    const long first = long(std::lround(start * rate));
    const long count = long(std::lround(length * rate));
    double low = 0, band = 0;
    for (long i = 0; i < count; ++i) {
        double t = double(i) / rate;
        // At the cap of rate / 6 the coefficient below is 2 sin(30°) = 1, its largest value.
        double fc = std::min(hz(t), rate / 6.0);
        double f = 2.0 * std::sin(kPi * fc / rate);
        double high = noise.next() - low - band / q;
        band += f * high;
        low += f * band;
        track.add(first + i, gain * env(t) * band);
    }
}

void addPluck(Track& track, double start, double length, double hz, double gain, double brightness) {
    Envelope env;
    env.attack = 0.004;
    // 440 Hz gives about 0.39 s, 880 Hz gives 0.34 s.
    env.decay = 0.28 + 60.0 / (hz + 120.0); // low notes ring longer
    env.release = std::min(0.05, length * 0.3);
    env.length = length;
    std::vector<Partial> partials = {
        {1, 1.0, 1.0},
        {2, 0.45 * brightness, 1.8},
        {3, 0.22 * brightness, 2.6},
        {4, 0.10 * brightness, 3.5},
        {5, 0.05 * brightness, 4.5},
    };
    addTone(
        track, start, length, [hz](double) { return hz; }, env, gain, partials);
}

void addBell(Track& track, double start, double hz, double length, double gain) {
    Envelope env;
    env.attack = 0.003;
    env.decay = length * 0.35;
    env.release = std::min(0.06, length * 0.3);
    env.length = length;
    // Ratios of a small glockenspiel bar, softened: the upper partials fade quickly.
    std::vector<Partial> partials = {{1, 1.0, 1.0}, {2.76, 0.3, 2.5}, {5.40, 0.12, 4.0}, {2.0, 0.2, 1.5}};
    addTone(
        track, start, length, [hz](double) { return hz; }, env, gain, partials);
}

void lowPass(std::vector<double>& data, int sampleRate, double cutoffHz, bool wrap) {
    if (data.empty())
        return;
    // Lies between 0 and 1 for a positive cutoff, so y moves part of the way to each sample and
    // cannot overshoot.
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / sampleRate);
    double y = 0;
    if (wrap) {
        // Run once round to find the state the loop's end hands to its start.
        for (double x : data)
            y += a * (x - y);
    }
    for (double& x : data) {
        y += a * (x - y);
        x = y;
    }
}

} // namespace nf::synth
