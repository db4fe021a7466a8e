// The synthesiser's sounds: levels, lengths, soft edges, seamless loops and the WAV files.

#include "tools/synth/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

using namespace nf::synth;

namespace {

double dbfs(double v) {
    return 20.0 * std::log10(std::max(v, 1e-12));
}

// Share of a sound's energy above roughly 5 kHz (a two-pole high-pass): harsh, hissy sounds
// have a lot of it, soft ones little.
double highShare(const std::vector<float>& s, int rate) {
    const double fc = 5000, q = 0.707;
    const double w = 2 * 3.14159265358979 * fc / rate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    const double b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2, a0 = 1 + alpha, a1 = -2 * c,
                 a2 = 1 - alpha;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, high = 0, all = 0;
    for (float xf : s) {
        double x = xf;
        double y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        high += y * y;
        all += x * x;
    }
    return all > 0 ? high / all : 0;
}

// How much a loop clicks where it wraps round. Music is smooth enough that a short linear
// predictor (fitted to the loop itself) foresees each sample from the ones before; a click is
// exactly what it cannot foresee. The worst prediction error just after the seam is compared with
// the 99th percentile of the same measure over every stretch of the loop, notes starting and all.
double seamClickRatio(const std::vector<float>& s) {
    const long n = long(s.size());
    const int order = 16;
    auto at = [&](long i) { return double(s[size_t(((i % n) + n) % n)]); };
    // Autocorrelation and Levinson-Durbin for the predictor's coefficients.
    std::vector<double> r(order + 1, 0.0);
    for (int k = 0; k <= order; ++k)
        for (long i = 0; i < n; ++i)
            r[size_t(k)] += at(i) * at(i - k);
    r[0] *= 1.0 + 1e-9;
    std::vector<double> a(order + 1, 0.0), prev(order + 1, 0.0);
    double err = r[0];
    for (int m = 1; m <= order; ++m) {
        double acc = r[size_t(m)];
        for (int k = 1; k < m; ++k)
            acc -= prev[size_t(k)] * r[size_t(m - k)];
        double kappa = acc / err;
        a[size_t(m)] = kappa;
        for (int k = 1; k < m; ++k)
            a[size_t(k)] = prev[size_t(k)] - kappa * prev[size_t(m - k)];
        err *= 1.0 - kappa * kappa;
        prev = a;
    }
    auto residual = [&](long i) {
        double p = 0;
        for (int k = 1; k <= order; ++k)
            p += a[size_t(k)] * at(i - k);
        return std::abs(at(i) - p);
    };
    const long span = 16;
    auto worst = [&](long from) {
        double w = 0;
        for (long i = from; i < from + span; ++i)
            w = std::max(w, residual(i));
        return w;
    };
    std::vector<double> all;
    for (long c = span; c + span < n; c += span)
        all.push_back(worst(c));
    std::sort(all.begin(), all.end());
    double p99 = all[all.size() * 99 / 100];
    return worst(0) / std::max(p99, 1e-15);
}

// Music takes a moment to render; each loop is rendered once for all the tests.
const Wave& music(const std::string& name) {
    static std::map<std::string, Wave> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        auto wave = renderMusic(name);
        if (!wave)
            throw std::runtime_error("no music named " + name);
        it = cache.emplace(name, std::move(*wave)).first;
    }
    return it->second;
}

std::vector<uint8_t> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(Synth, EveryEffectIsShortSoftAndLevelled) {
    ASSERT_EQ(effectNames().size(), 19u);
    for (const std::string& name : effectNames()) {
        SCOPED_TRACE(name);
        auto wave = renderEffect(name);
        ASSERT_TRUE(wave);
        EXPECT_GE(wave->seconds(), 0.05);
        EXPECT_LE(wave->seconds(), 0.6 + 1e-9);
        EXPECT_NEAR(dbfs(peak(wave->samples)), -6.0, 0.3);
        // Soft attack and a clean end: no step into or out of the sound.
        EXPECT_LT(std::abs(wave->samples.front()), 0.01);
        EXPECT_LT(std::abs(wave->samples.back()), 0.01);
        EXPECT_LT(highShare(wave->samples, wave->sampleRate), 0.05);
        // Something is actually heard, not a blip of silence with one spike.
        EXPECT_GT(dbfs(rms(wave->samples)), -30.0);
    }
    EXPECT_FALSE(renderEffect("NoSuchSound"));
}

TEST(Synth, MusicLoopsAreWholeBarsAtTheMusicLevel) {
    ASSERT_EQ(musicNames(), (std::vector<std::string>{"Intro", "Night", "Day1", "Day2"}));
    for (const std::string& name : musicNames()) {
        SCOPED_TRACE(name);
        const Wave* wave = &music(name);
        EXPECT_TRUE(wave->loop);
        EXPECT_GE(wave->bars, 16);
        EXPECT_LE(wave->bars, 32);
        double expected = wave->bars * 4 * 60.0 / wave->bpm * wave->sampleRate;
        EXPECT_NEAR(double(wave->samples.size()), expected, 1.0);
        EXPECT_NEAR(dbfs(rms(wave->samples)), -18.0, 1.5);
        EXPECT_LT(peak(wave->samples), 0.95); // never clipped
        EXPECT_LT(seamClickRatio(wave->samples), 1.0);
    }
    // Day music is brisker than night music.
    EXPECT_GT(music("Day1").bpm, music("Night").bpm);
    EXPECT_FALSE(renderMusic("NoSuchSong"));
}

TEST(Synth, SeamCheckCatchesALoopCutMidNote) {
    // The same music cut off partway through a bar must be seen to click, or the check above
    // proves nothing.
    const Wave& wave = music("Day1");
    std::vector<float> cut(wave.samples.begin(), wave.samples.begin() + long(wave.samples.size() * 0.6137));
    EXPECT_GT(seamClickRatio(cut), 1.0);
}

TEST(Synth, WavRoundTripAndBadFiles) {
    Wave wave;
    wave.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    std::vector<uint8_t> bytes = encodeWav(wave);
    ASSERT_EQ(bytes.size(), 44u + 12u);
    std::string error;
    auto back = decodeWav(bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->sampleRate, kSampleRate);
    ASSERT_EQ(back->samples.size(), wave.samples.size());
    for (size_t i = 0; i < wave.samples.size(); ++i)
        EXPECT_NEAR(back->samples[i], wave.samples[i], 1.0 / 16384);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> truncated(bytes.begin(), bytes.end() - 4);
    std::vector<uint8_t> notRiff = bytes;
    notRiff[0] = 'X';
    std::vector<uint8_t> eightBit = bytes;
    eightBit[34] = 8;
    for (const Case& c : {Case{"truncated data", truncated}, Case{"not RIFF", notRiff},
                          Case{"8-bit", eightBit}, Case{"empty", {}}}) {
        SCOPED_TRACE(c.what);
        error.clear();
        EXPECT_FALSE(decodeWav(c.bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(Synth, BuildWritesEveryFileAsTheSynthRendersIt) {
    // The files the package takes are the tool's output: 16-bit PCM that reads back to the
    // rendered sound.
    const std::filesystem::path dir = std::filesystem::path(NIGHTFOLD_SOUND_DIR) / "assets" / "audio";
    std::vector<std::string> names = effectNames();
    names.insert(names.end(), musicNames().begin(), musicNames().end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string error;
        auto file = decodeWav(readFile(dir / (name + ".wav")), &error);
        ASSERT_TRUE(file) << error;
        auto rendered = renderEffect(name);
        if (!rendered)
            rendered = music(name);
        ASSERT_EQ(file->samples.size(), rendered->samples.size());
        EXPECT_EQ(file->sampleRate, rendered->sampleRate);
        EXPECT_NEAR(rms(file->samples), rms(rendered->samples), 1e-3);
    }
}
