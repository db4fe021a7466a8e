// The game's sound effects. Each recipe is short, starts softly and ends in silence; all of them
// are levelled to the same peak afterwards, so a recipe only sets the balance of its own parts.

#include "tools/synth/Synth.h"
#include "tools/synth/Voices.h"

#include <functional>
#include <map>

namespace nf::synth {
namespace {

using Hz = std::function<double(double)>;

Hz constant(double hz) {
    return [hz](double) { return hz; };
}
// An exponential glide from `from` to `to` over `time` seconds, then holding `to`.
Hz glide(double from, double to, double time) {
    return [=](double t) { return t >= time ? to : from * std::pow(to / from, t / time); };
}

Envelope env(double attack, double decay, double length, double release = 0.02, double sustain = 0) {
    Envelope e;
    e.attack = attack;
    e.decay = decay;
    e.length = length;
    e.release = release;
    e.sustain = sustain;
    return e;
}

const std::vector<Partial> kWarm = {{1, 1, 1}, {2, 0.3, 1.5}, {3, 0.1, 2}};
const std::vector<Partial> kHollow = {{1, 1, 1}, {3, 0.25, 1.5}, {5, 0.08, 2}}; // clarinet-ish, for calls
const std::vector<Partial> kReedy = {{1, 1, 1},    {2, 0.6, 1},  {3, 0.45, 1},
                                     {4, 0.25, 1}, {5, 0.15, 1}, {6, 0.08, 1}};

void tap(Track& t) { // a wooden pop
    addTone(t, 0, 0.12, glide(720, 330, 0.05), env(0.002, 0.03, 0.12), 1.0, kWarm);
    addNoise(t, 0, 0.03, constant(1800), 2.0, env(0.001, 0.008, 0.03, 0.01), 0.5, 11);
}

void click(Track& t) {
    addTone(t, 0, 0.08, glide(1300, 850, 0.03), env(0.002, 0.018, 0.08), 1.0, kWarm);
    addTone(t, 0, 0.08, glide(260, 200, 0.05), env(0.002, 0.025, 0.08), 0.5);
}

void collectClaim(Track& t) { // a bright little arpeggio upward
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        addBell(t, i * 0.07, midiHz(notes[i]), 0.42 - i * 0.04, i == 3 ? 1.0 : 0.8);
}

void confirm(Track& t) {
    addPluck(t, 0, 0.18, midiHz(79), 0.9);
    addPluck(t, 0.09, 0.24, midiHz(84), 1.0);
}

void cluck(Track& t, double start, double hz, double len) {
    Hz wobble = [hz](double x) {
        return hz * (1.0 + 0.25 * std::exp(-x * 30)) * (1 + 0.04 * std::sin(x * 2 * kPi * 38));
    };
    addTone(t, start, len, wobble, env(0.006, len * 0.45, len, 0.015), 1.0, kReedy);
}

void chicken1(Track& t) { // two quick clucks
    cluck(t, 0.0, 620, 0.09);
    cluck(t, 0.13, 700, 0.11);
}

void chicken2(Track& t) { // a questioning "bawk"
    cluck(t, 0.0, 560, 0.08);
    Hz up = [](double x) { return 520 + 420 * std::min(1.0, x / 0.22) + 20 * std::sin(x * 2 * kPi * 30); };
    addTone(t, 0.1, 0.3, up, env(0.02, 0.2, 0.3, 0.06), 0.9, kReedy);
}

void cow(Track& t) { // a low moo, falling with a slow vibrato
    Hz moo = [](double x) {
        return (150 - 35 * std::min(1.0, x / 0.5)) * (1 + 0.015 * std::sin(x * 2 * kPi * 5.5));
    };
    addTone(t, 0, 0.6, moo, env(0.08, 0.5, 0.6, 0.12, 0.4), 1.0, kReedy);
}

void bark(Track& t, double start, double scale) {
    Hz f = [scale](double x) { return scale * (430 - 200 * std::min(1.0, x / 0.08)); };
    addTone(t, start, 0.12, f, env(0.004, 0.05, 0.12, 0.03), 1.0, kReedy);
    addNoise(t, start, 0.1, constant(scale * 1100), 1.5, env(0.003, 0.03, 0.1, 0.03), 0.8, 21);
}

void dogAttack(Track& t) {
    bark(t, 0, 1.0);
    bark(t, 0.16, 1.08);
}

void beastHit(Track& t) { // a thud, then a short yelp
    addTone(t, 0, 0.2, glide(140, 48, 0.12), env(0.002, 0.07, 0.2, 0.04), 1.0);
    addNoise(t, 0, 0.05, constant(500), 1.2, env(0.001, 0.015, 0.05, 0.02), 0.6, 31);
    Hz yelp = [](double x) {
        return x < 0.05 ? 800 + 700 * (x / 0.05) : 1500 - 900 * std::min(1.0, (x - 0.05) / 0.12);
    };
    addTone(t, 0.09, 0.18, yelp, env(0.01, 0.1, 0.18, 0.05), 0.45, kHollow);
}

void morning(Track& t) { // a rooster-like call: a short note, then a long one rising and falling
    Hz first = [](double x) { return 520 + 180 * std::min(1.0, x / 0.08); };
    addTone(t, 0, 0.12, first, env(0.015, 0.1, 0.12, 0.03, 0.6), 0.8, kReedy);
    Hz call = [](double x) {
        double rise = 560 + 380 * std::min(1.0, x / 0.15);
        double fall = x > 0.28 ? -260 * std::min(1.0, (x - 0.28) / 0.14) : 0;
        return (rise + fall) * (1 + 0.02 * std::sin(x * 2 * kPi * 7));
    };
    addTone(t, 0.15, 0.44, call, env(0.03, 0.4, 0.44, 0.1, 0.5), 1.0, kReedy);
}

void night(Track& t) { // an owl-like "hoo-hoo", falling
    Hz hoo1 = glide(430, 380, 0.2);
    Hz hoo2 = glide(400, 330, 0.28);
    addTone(t, 0, 0.22, hoo1, env(0.05, 0.3, 0.22, 0.08, 0.5), 0.8, kHollow);
    addTone(t, 0.27, 0.33, hoo2, env(0.06, 0.35, 0.33, 0.12, 0.5), 1.0, kHollow);
}

void coinIncrease(Track& t) { // a light jingle
    const double notes[] = {88, 91, 96};
    for (int i = 0; i < 3; ++i)
        addBell(t, i * 0.045, midiHz(notes[i]), 0.22, 0.7);
}

void sell(Track& t) {
    addPluck(t, 0, 0.2, midiHz(76), 0.8);
    addPluck(t, 0.08, 0.2, midiHz(81), 0.8);
    const double notes[] = {88, 93};
    for (int i = 0; i < 2; ++i)
        addBell(t, 0.16 + i * 0.06, midiHz(notes[i]), 0.26, 0.6);
}

void sheep(Track& t) { // "baa": nasal, with a quick bleating wobble
    Hz baa = [](double x) {
        return 320 * (1 + 0.05 * std::sin(x * 2 * kPi * 22)) * (1 - 0.08 * std::min(1.0, x / 0.45));
    };
    addTone(t, 0, 0.48, baa, env(0.03, 0.35, 0.48, 0.1, 0.5), 1.0, kReedy);
}

void swish(Track& t, double from, double to, double length) {
    addNoise(t, 0, length, glide(from, to, length), 3.0, env(length * 0.4, length, length, length * 0.5, 1.0),
             1.0, 41);
    addTone(t, 0, length, glide(from / 4, to / 4, length),
            env(length * 0.4, length, length, length * 0.5, 1.0), 0.05);
}

void unicorn(Track& t) { // a sparkle: rising bells over a soft shimmer
    const double notes[] = {76, 79, 83, 86, 91};
    for (int i = 0; i < 5; ++i)
        addBell(t, i * 0.06, midiHz(notes[i]), 0.3, 0.6);
    addNoise(t, 0, 0.55, glide(1800, 2600, 0.55), 8.0, env(0.1, 0.3, 0.55, 0.2, 0.3), 0.4, 51);
}

void appear(Track& t) { // a pop and a rising bloop
    addTone(t, 0, 0.08, glide(400, 200, 0.05), env(0.002, 0.03, 0.08), 0.7, kWarm);
    addTone(t, 0.05, 0.22, glide(300, 900, 0.15), env(0.01, 0.12, 0.22, 0.06), 0.9, kWarm);
}

void collectCoin(Track& t) { // a rising two-note chime
    addBell(t, 0, midiHz(83), 0.2, 0.85);
    addBell(t, 0.08, midiHz(88), 0.3, 1.0);
}

struct Recipe {
    void (*build)(Track&);
    double length;
};

const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> table = {
        {"AnimalTap1", {tap, 0.14}},
        {"ButtonClick2", {click, 0.09}},
        {"ButtonCollect3", {collectClaim, 0.6}},
        {"ButtonConfirm4", {confirm, 0.36}},
        {"Chicken15", {chicken1, 0.26}},
        {"Chicken26", {chicken2, 0.42}},
        {"Cow17", {cow, 0.6}},
        {"DogAttack8", {dogAttack, 0.3}},
        {"BeastHit9", {beastHit, 0.3}},
        {"MorningStart10", {morning, 0.6}},
        {"NighStart11", {night, 0.6}},
        {"CoinIncrease12", {coinIncrease, 0.32}},
        {"SellProduct13", {sell, 0.45}},
        {"Sheep114", {sheep, 0.5}},
        {"UIOpen15", {[](Track& t) { swish(t, 600, 2000, 0.24); }, 0.24}},
        {"UnicornActive16", {unicorn, 0.6}},
        {"UIClose17", {[](Track& t) { swish(t, 1900, 500, 0.2); }, 0.2}},
        {"AnimalAppear18", {appear, 0.28}},
        {"CollectCoin19", {collectCoin, 0.38}},
    };
    return table;
}

} // namespace

const std::vector<std::string>& effectNames() {
    static const std::vector<std::string> names = {
        "AnimalTap1",      "ButtonClick2",   "ButtonCollect3", "ButtonConfirm4", "Chicken15",
        "Chicken26",       "Cow17",          "DogAttack8",     "BeastHit9",      "MorningStart10",
        "NighStart11",     "CoinIncrease12", "SellProduct13",  "Sheep114",       "UIOpen15",
        "UnicornActive16", "UIClose17",      "AnimalAppear18", "CollectCoin19",
    };
    return names;
}

std::optional<Wave> renderEffect(const std::string& name) {
    auto it = recipes().find(name);
    if (it == recipes().end())
        return std::nullopt;
    Track track(kSampleRate);
    it->second.build(track);
    std::vector<double>& d = track.data();
    d.resize(size_t(std::lround(it->second.length * kSampleRate)), 0.0);
    // Round off the top end: the game's sounds are soft, never hissy.
    lowPass(d, kSampleRate, 6000, false);
    // Whatever a recipe leaves ringing is faded out, and the very start eased in, so an effect
    // never begins or ends with a step.
    const size_t fadeIn = size_t(0.002 * kSampleRate), fadeOut = size_t(0.012 * kSampleRate);
    for (size_t i = 0; i < fadeIn && i < d.size(); ++i)
        d[i] *= double(i) / fadeIn;
    for (size_t i = 0; i < fadeOut && i < d.size(); ++i)
        d[d.size() - 1 - i] *= double(i) / fadeOut;
    double top = 0;
    for (double v : d)
        top = std::max(top, std::abs(v));
    Wave wave;
    wave.name = name;
    wave.samples.reserve(d.size());
    const double scale = top > 0 ? kEffectPeak / top : 0;
    for (double v : d)
        wave.samples.push_back(float(v * scale));
    return wave;
}

} // namespace nf::synth
