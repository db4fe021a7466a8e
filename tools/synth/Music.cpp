// The four music loops. A song is a chord chart, a tempo and a few rhythm cells; the lead melody
// is drawn from the chart by simple rules (chord tones on the strong beats, steps in between),
// seeded so it is the same on every build. Sections repeat their seed, so a phrase comes back
// the way a listener expects, bent to the chords beneath it.
//
// Every part is rendered into a loop track, so notes that ring past the last bar sound over the
// first one: the loop's end runs straight into its start.

#include "tools/synth/Synth.h"
#include "tools/synth/Voices.h"

#include <algorithm>
#include <array>
#include <map>

namespace nf::synth {
namespace {

using Chord = std::vector<int>; // MIDI notes, lowest first; the first is the root

struct Song {
    double bpm;
    std::vector<Chord> chart;                // one chord per bar
    std::vector<int> scale;                  // pitch classes of the key
    std::array<const char*, 4> leadRhythm;   // eight steps a bar: x = note, - = hold, . = rest
    std::array<const char*, 4> bridgeRhythm; // the same for the third phrase
    int leadLow, leadHigh;                   // the lead's range (MIDI)
    uint32_t seed;
    bool bright; // day songs: shaker and a fuller beat
    double leadLevel, padLevel, bassLevel, beatLevel;
    double brightness; // of the pluck
};

Chord triad(int root, bool minor) {
    return {root, root + (minor ? 3 : 4), root + 7};
}

const std::map<std::string, Song>& songs() {
    // Roots in the octave of middle C; the parts move them where they belong.
    const int C = 60, D = 62, E = 64, F = 65, G = 67, A = 69, B = 71, Bb = 70;
    auto maj = [](int r) { return triad(r, false); };
    auto min = [](int r) { return triad(r, true); };
    const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
    static const std::map<std::string, Song> table = {
        {"Day1",
         {112,
          {maj(C), maj(G), min(A), maj(F), maj(C), maj(G), maj(F), maj(G), min(A), min(E), maj(F), maj(C),
           min(D), maj(G), maj(F), maj(G)},
          major,
          {"x.x.x-x.", "x-x.x.xx", "x.x.x-x.", "x-x-x..."},
          {"x-xxx-x.", "x.x.x-..", "x-xxx-x.", "x-x.x..."},
          67,
          86,
          1101,
          true,
          0.30,
          0.16,
          0.30,
          0.16,
          1.0}},
        {"Day2",
         {104,
          {maj(G), min(E), maj(C), maj(D), maj(G), min(E), min(A), maj(D), maj(C), maj(D), min(B), min(E),
           maj(C), maj(D), maj(G), maj(D)},
          {7 % 12, 9, 11, 0, 2, 4, 6},
          {"x..xx.x.", "x-x-x...", "x..xx.x.", "x-..x-x."},
          {"x.xxx.x.", "x-x-x-..", "x.xxx.x.", "x---x..."},
          67,
          86,
          2202,
          true,
          0.30,
          0.15,
          0.30,
          0.15,
          1.1}},
        {"Night",
         {84,
          {min(A), maj(F), min(D), maj(E), min(A), maj(F), maj(G), maj(E), min(D), min(A), maj(F), maj(C),
           min(D), min(A), maj(E), maj(E)},
          {9, 11, 0, 2, 4, 5, 8}, // A harmonic minor: the raised seventh gives the unease
          {"x--.x-..", "x-x.x--.", "x--.x-..", "x---x-x."},
          {"x-x-x-x-", "x--.x-..", "x-x-x-x-", "x---...."},
          64,
          81,
          3303,
          false,
          0.26,
          0.22,
          0.30,
          0.10,
          0.6}},
        {"Intro",
         {96,
          {maj(F), maj(C), min(D), maj(Bb), maj(F), maj(C), maj(Bb), maj(C), min(D), maj(Bb), maj(F), maj(C),
           maj(Bb), maj(C), maj(F), maj(C)},
          {5, 7, 9, 10, 0, 2, 4},
          {"x-x.x-x.", "x---x.x.", "x-x.x-x.", "x---x..."},
          {"x.x.x.x.", "x-x-x...", "x.x.x.x.", "x-------"},
          65,
          84,
          4404,
          false,
          0.28,
          0.20,
          0.28,
          0.08,
          0.8}},
    };
    return table;
}

bool inChord(int note, const Chord& chord) {
    for (int c : chord)
        if ((note - c) % 12 == 0)
            return true;
    return false;
}

bool inScale(int note, const std::vector<int>& scale) {
    return std::find(scale.begin(), scale.end(), ((note % 12) + 12) % 12) != scale.end();
}

// Picks the lead's notes for one bar. `prev` carries the last pitch from bar to bar.
struct LeadNote {
    int step;   // 0..7 within the bar
    int length; // in steps
    int pitch;
};

std::vector<LeadNote> leadBar(const Song& song, const char* rhythm, const Chord& chord, Noise& rng,
                              int& prev) {
    std::vector<LeadNote> notes;
    std::vector<int> scaleNotes;
    for (int n = song.leadLow; n <= song.leadHigh; ++n)
        if (inScale(n, song.scale))
            scaleNotes.push_back(n);
    auto nearestIndex = [&](int pitch) {
        size_t best = 0;
        for (size_t i = 0; i < scaleNotes.size(); ++i)
            if (std::abs(scaleNotes[i] - pitch) < std::abs(scaleNotes[best] - pitch))
                best = i;
        return best;
    };
    for (int s = 0; s < 8; ++s) {
        if (rhythm[s] != 'x')
            continue;
        int len = 1;
        while (s + len < 8 && rhythm[s + len] == '-')
            ++len;
        size_t at = nearestIndex(prev);
        int pitch;
        if (s == 0 || s == 4) {
            // Strong beat: the chord tone nearest to a small move from where the tune is.
            int move = int(rng.nextInt(5)) - 2;
            int target = scaleNotes[std::clamp<int>(int(at) + move, 0, int(scaleNotes.size()) - 1)];
            int best = -1;
            for (int n : scaleNotes)
                if (inChord(n, chord) && (best < 0 || std::abs(n - target) < std::abs(best - target)))
                    best = n;
            pitch = best < 0 ? target : best;
        } else {
            static const int steps[] = {-2, -1, -1, 1, 1, 2, 0, 1};
            int move = steps[rng.nextInt(8)];
            // Lean back toward the middle of the range so the tune does not wander off.
            int mid = (song.leadLow + song.leadHigh) / 2;
            if (prev > mid + 5 && move > 0)
                move = -move;
            if (prev < mid - 5 && move < 0)
                move = -move;
            pitch = scaleNotes[std::clamp<int>(int(at) + move, 0, int(scaleNotes.size()) - 1)];
        }
        notes.push_back({s, len, pitch});
        prev = pitch;
    }
    return notes;
}

void renderPad(Track& track, const Song& song, double barLength) {
    for (size_t bar = 0; bar < song.chart.size(); ++bar) {
        const Chord& chord = song.chart[bar];
        double start = bar * barLength;
        double length = barLength + 0.5; // overlaps the next bar so chords melt into each other
        Envelope env;
        env.attack = 0.35;
        env.decay = 2.5;
        env.sustain = 0.6;
        env.release = 0.6;
        env.length = length;
        for (int note : chord) {
            int n = note - 12; // the pad sits below the lead
            while (n < 52)
                n += 12;
            while (n > 66)
                n -= 12;
            double hz = midiHz(n);
            // Two slightly detuned voices beat gently: a soft chorus without any filter sweep.
            for (double detune : {0.9985, 1.0015}) {
                double f = hz * detune;
                addTone(track, start, length, [f](double) { return f; }, env, song.padLevel / 3.0,
                        {{1, 1, 1}, {2, 0.18, 1}, {3, 0.05, 1}});
            }
        }
    }
}

void renderBass(Track& track, const Song& song, double beat) {
    for (size_t bar = 0; bar < song.chart.size(); ++bar) {
        int root = song.chart[bar][0];
        while (root >= 48)
            root -= 12;
        while (root < 36)
            root += 12;
        double start = bar * 4 * beat;
        Envelope env;
        env.attack = 0.01;
        env.decay = 0.5;
        env.sustain = 0.25;
        env.release = 0.08;
        env.length = 2.6 * beat;
        std::vector<Partial> warm = {{1, 1, 1}, {2, 0.35, 1.6}, {3, 0.1, 2.2}};
        double f = midiHz(root);
        addTone(
            track, start, env.length, [f](double) { return f; }, env, song.bassLevel, warm);
        // A walking note on the fourth beat: the fifth, or the root an octave up by day.
        double g = midiHz(root + (song.bright ? 12 : 7));
        env.length = 0.9 * beat;
        addTone(
            track, start + 3 * beat, env.length, [g](double) { return g; }, env, song.bassLevel * 0.7, warm);
    }
}

void renderBeat(Track& track, const Song& song, double beat) {
    const double bars = double(song.chart.size());
    for (int b = 0; b < int(bars * 4); ++b) {
        double at = b * beat;
        bool down = b % 2 == 0;
        if (song.bright ? down : b % 4 == 0) {
            Envelope kick;
            kick.attack = 0.002;
            kick.decay = 0.09;
            kick.release = 0.03;
            kick.length = 0.22;
            addTone(
                track, at, 0.22, [](double t) { return 48 + 70 * std::exp(-t * 35); }, kick,
                song.beatLevel * 1.6);
        }
        if (song.bright) {
            // A soft shaker between the beats.
            Envelope sh;
            sh.attack = 0.01;
            sh.decay = 0.03;
            sh.release = 0.02;
            sh.length = 0.08;
            addNoise(
                track, at + beat / 2, 0.08, [](double) { return 3200; }, 2.5, sh, song.beatLevel * 0.5,
                77 + b);
        } else if (b % 4 == 2) {
            // By night a hollow wooden tick on the third beat, like a clock in the barn.
            Envelope tk;
            tk.attack = 0.002;
            tk.decay = 0.03;
            tk.release = 0.02;
            tk.length = 0.1;
            addTone(track, at, 0.1, [](double) { return 820; }, tk, song.beatLevel * 0.8,
                    {{1, 1, 1}, {2.4, 0.3, 2}});
        }
    }
}

void renderLead(Track& track, const Song& song, double beat) {
    const double step = beat / 2;
    int prev = (song.leadLow + song.leadHigh) / 2;
    const size_t bars = song.chart.size();
    for (size_t bar = 0; bar < bars; ++bar) {
        size_t phrase = bar / 4, inPhrase = bar % 4;
        bool bridge = phrase == 2;
        // Phrases 1, 2 and 4 share their seed: the tune returns.
        Noise rng(song.seed + uint32_t(bridge ? 50 : 0) + uint32_t(inPhrase) * 7919u);
        const char* rhythm = bridge ? song.bridgeRhythm[inPhrase] : song.leadRhythm[inPhrase];
        if (bar == bars - 1)
            rhythm = "x---x---"; // a held close that leads back to the top
        std::vector<LeadNote> notes = leadBar(song, rhythm, song.chart[bar], rng, prev);
        for (const LeadNote& n : notes) {
            double start = bar * 4 * beat + n.step * step;
            double length = n.length * step + 0.12;
            addPluck(track, start, length, midiHz(n.pitch), song.leadLevel, song.brightness);
        }
    }
}

void mixInto(std::vector<double>& out, const std::vector<double>& part) {
    for (size_t i = 0; i < out.size(); ++i)
        out[i] += part[i];
}

} // namespace

const std::vector<std::string>& musicNames() {
    static const std::vector<std::string> names = {"Intro", "Night", "Day1", "Day2"};
    return names;
}

std::optional<Wave> renderMusic(const std::string& name) {
    auto it = songs().find(name);
    if (it == songs().end())
        return std::nullopt;
    const Song& song = it->second;
    const double beat = 60.0 / song.bpm;
    const int bars = int(song.chart.size());
    const size_t length = size_t(std::lround(bars * 4 * beat * kSampleRate));

    Track pad(kSampleRate, length), bass(kSampleRate, length), beatTrack(kSampleRate, length),
        lead(kSampleRate, length);
    renderPad(pad, song, 4 * beat);
    renderBass(bass, song, beat);
    renderBeat(beatTrack, song, beat);
    renderLead(lead, song, beat);
    lowPass(pad.data(), kSampleRate, 2200, true);
    lowPass(beatTrack.data(), kSampleRate, 4500, true);

    std::vector<double> mix(length, 0.0);
    mixInto(mix, pad.data());
    mixInto(mix, bass.data());
    mixInto(mix, beatTrack.data());
    mixInto(mix, lead.data());
    lowPass(mix, kSampleRate, 7000, true);

    // Level to the music's RMS, then round off any rare peak smoothly instead of clipping it.
    double sum = 0;
    for (double v : mix)
        sum += v * v;
    double level = std::sqrt(sum / double(mix.size()));
    double gain = level > 0 ? kMusicRms / level : 0;
    Wave wave;
    wave.name = name;
    wave.loop = true;
    wave.bars = bars;
    wave.bpm = song.bpm;
    wave.samples.reserve(length);
    const double knee = 0.7;
    for (double v : mix) {
        double x = v * gain;
        double a = std::abs(x);
        if (a > knee)
            a = knee + (1.0 - knee) * std::tanh((a - knee) / (1.0 - knee));
        wave.samples.push_back(float(x < 0 ? -a : a));
    }
    return wave;
}

} // namespace nf::synth
