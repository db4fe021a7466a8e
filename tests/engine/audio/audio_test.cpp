// Audio: decoding, the mixer's output for volume and looping, voice limits, and sources.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::shared_ptr<nf::AudioClip> ramp(int frames, int rate = 44100) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = 0.5f * float(i + 1) / float(frames);
    return std::make_shared<nf::AudioClip>("ramp", rate, 1, std::move(s));
}

std::vector<float> pull(nf::AudioMixer& mixer, int frames) {
    std::vector<float> out(size_t(frames) * 2, 9.0f);
    mixer.mix(out.data(), frames);
    return out;
}

// A WAV file in memory with the given sample format.
std::string wav(int format, int bits, int channels, const std::vector<uint8_t>& data, int rate = 22050) {
    std::string s = "RIFF";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += char(v >> (8 * i) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        s += char(v & 0xff);
        s += char(v >> 8);
    };
    u32(uint32_t(4 + 8 + 16 + 8 + data.size()));
    s += "WAVEfmt ";
    u32(16);
    u16(uint16_t(format));
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * bits / 8));
    u16(uint16_t(channels * bits / 8));
    u16(uint16_t(bits));
    s += "data";
    u32(uint32_t(data.size()));
    s.append(data.begin(), data.end());
    return s;
}

TEST(AudioClip, DecodesWavSampleFormats) {
    float half = 0.5f;
    uint8_t f[4];
    std::memcpy(f, &half, 4);
    struct Case {
        const char* what;
        int format, bits, channels;
        std::vector<uint8_t> data;
        float first;
        size_t frames;
    };
    for (const Case& c : std::vector<Case>{
             {"8-bit", 1, 8, 1, {192, 64}, 0.5f, 2},
             {"16-bit", 1, 16, 1, {0x00, 0x40, 0x00, 0xc0}, 0.5f, 2},
             {"24-bit stereo", 1, 24, 2, {0, 0, 0x40, 0, 0, 0xc0}, 0.5f, 1},
             {"float", 3, 32, 1, {f[0], f[1], f[2], f[3]}, 0.5f, 1},
         }) {
        std::string error;
        auto clip = nf::AudioClip::decode(wav(c.format, c.bits, c.channels, c.data), "t", error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->frames(), c.frames) << c.what;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        EXPECT_NEAR(clip->samples()[0], c.first, 1e-3) << c.what;
        EXPECT_EQ(clip->sampleRate(), 22050);
    }
    for (const std::string& bad : {std::string("RIFF"), wav(2, 4, 1, {1, 2}), wav(1, 16, 6, {0, 0}),
                                   std::string("OggS garbage that is not vorbis"), std::string("ID3...")}) {
        std::string error;
        EXPECT_FALSE(nf::AudioClip::decode(bad, "t", error));
        EXPECT_FALSE(error.empty());
    }
    // A chunk that claims more bytes than the file has is refused, not read past the end.
    std::string cut = wav(1, 16, 1, {0, 0, 0, 0});
    cut.resize(cut.size() - 2);
    std::string error;
    EXPECT_FALSE(nf::AudioClip::decode(cut, "t", error));
}

// A 0.1 s Ogg Vorbis fixture: a 440 Hz tone on the left, silence on the right.
TEST(AudioClip, DecodesOggVorbis) {
    std::ifstream in(NF_AUDIO_DATA "/Tone.ogg", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ASSERT_FALSE(bytes.str().empty());
    std::string error;
    auto clip = nf::AudioClip::decode(bytes.str(), "Tone", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frames(), 2205u); // 0.1 s exactly, as its last page's granule position says
    double left = 0, right = 0;
    for (size_t i = 0; i < clip->frames(); ++i) {
        float l, r;
        clip->frame(i, l, r);
        left += double(l) * l;
        right += double(r) * r;
    }
    EXPECT_GT(std::sqrt(left / double(clip->frames())), 0.1);   // the tone (about 0.26 RMS)
    EXPECT_LT(std::sqrt(right / double(clip->frames())), 0.02); // near silence
    // A damaged stream is refused rather than half-read.
    std::string cut = bytes.str().substr(0, 200);
    EXPECT_FALSE(nf::AudioClip::decode(cut, "Tone", error));
}

std::string toneBytes() {
    std::ifstream in(NF_AUDIO_DATA "/Tone.ogg", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The same Ogg clip decoded whole and streamed (streaming from any length) gives the same frames,
// read in order, after a jump back, after a jump far ahead, and across a loop's wrap; the streamed
// clip keeps only its encoded bytes.
TEST(AudioClip, AStreamedOggClipGivesTheFramesOfTheWholeDecode) {
    const std::string bytes = toneBytes();
    std::string error;
    auto whole = nf::AudioClip::decode(bytes, "Tone", error);
    ASSERT_TRUE(whole) << error;
    auto streamed = nf::AudioClip::decode(bytes, "Tone", error, 0);
    ASSERT_TRUE(streamed) << error;
    EXPECT_FALSE(whole->streamed());
    ASSERT_TRUE(streamed->streamed());
    EXPECT_TRUE(streamed->samples().empty());
    EXPECT_EQ(streamed->frames(), whole->frames());
    EXPECT_EQ(streamed->channels(), whole->channels());
    EXPECT_EQ(streamed->sampleRate(), whole->sampleRate());
    EXPECT_TRUE(streamed->verify(error)) << error;

    const size_t n = whole->frames();
    auto stream = streamed->openStream(64); // small chunks: many refills and seeks
    ASSERT_TRUE(stream);
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i)
        order.push_back(i);
    for (size_t i : {size_t(100), size_t(5), n - 1, size_t(0), size_t(1), size_t(1500), size_t(200)})
        order.push_back(i);
    for (size_t i : order) {
        float wl, wr, sl, sr;
        whole->frame(i, wl, wr);
        stream->frame(i, sl, sr);
        // The whole decode is 16-bit; the stream keeps the decoder's floats.
        ASSERT_NEAR(sl, wl, 2.0 / 32768) << "frame " << i;
        ASSERT_NEAR(sr, wr, 2.0 / 32768) << "frame " << i;
    }
    float l = 1, r = 1;
    stream->frame(n + 10, l, r);
    EXPECT_EQ(l, 0.0f); // past the end: silence
    EXPECT_FALSE(whole->openStream());
}

// A mixer plays a streamed clip as it plays the clip in memory, looping included; and a headless
// pull (no buffer) moves voices exactly as far as mixing does, so sounds end on the same frame.
TEST(AudioMixer, PlaysAStreamedClipLikeOneInMemoryAndMovesOnWithoutABuffer) {
    const std::string bytes = toneBytes();
    std::string error;
    auto whole = nf::AudioClip::decode(bytes, "Tone", error);
    auto streamed = nf::AudioClip::decode(bytes, "Tone", error, 0);
    ASSERT_TRUE(whole && streamed) << error;
    nf::Runtime runtime;
    nf::AudioMixer a(runtime), b(runtime);
    a.setSampleRate(44100);
    b.setSampleRate(44100);
    a.play(whole, {0.5f, true, 128});
    b.play(streamed, {0.5f, true, 128});
    const int frames = int(whole->frames()) * 2 * 3 + 123; // three loops and a bit, at twice the rate
    auto wantOut = pull(a, frames), gotOut = pull(b, frames);
    for (size_t i = 0; i < wantOut.size(); ++i)
        ASSERT_NEAR(gotOut[i], wantOut[i], 1e-4) << "sample " << i;

    nf::AudioMixer heard(runtime), unheard(runtime);
    auto once = ramp(1000, 22050);
    const auto h = heard.play(once, {1, false, 128}), u = unheard.play(once, {1, false, 128});
    const auto hs = heard.play(streamed, {1, true, 128}), us = unheard.play(streamed, {1, true, 128});
    for (int pulls = 0; pulls < 6; ++pulls) {
        pull(heard, 397);
        unheard.mix(nullptr, 397);
        EXPECT_EQ(heard.isPlaying(h), unheard.isPlaying(u)) << pulls;
        EXPECT_DOUBLE_EQ(heard.time(h), unheard.time(u)) << pulls;
        EXPECT_DOUBLE_EQ(heard.time(hs), unheard.time(us)) << pulls;
    }
    EXPECT_FALSE(unheard.isPlaying(u)); // 1000 frames at 22 050 Hz are 2000 output frames
}

TEST(AudioMixer, VolumeScalesTheClipAndAFinishedVoiceStops) {
    nf::Runtime runtime;
    nf::AudioMixer mixer(runtime);
    mixer.setSampleRate(44100);
    auto clip = ramp(4);
    for (float volume : {0.0f, 1.0f, 0.5f}) {
        auto id = mixer.play(clip, {volume, false, 128});
        EXPECT_TRUE(mixer.isPlaying(id));
        auto out = pull(mixer, 6);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(out[size_t(2 * i)], volume * clip->samples()[size_t(i)]) << volume;
            EXPECT_FLOAT_EQ(out[size_t(2 * i + 1)], volume * clip->samples()[size_t(i)]) << volume;
        }
        EXPECT_EQ(out[8], 0.0f); // after the end: silence
        EXPECT_FALSE(mixer.isPlaying(id));
    }
}

TEST(AudioMixer, ALoopWrapsAroundUntilStopped) {
    nf::Runtime runtime;
    nf::AudioMixer mixer(runtime);
    auto clip = ramp(3);
    auto id = mixer.play(clip, {1, true, 128});
    auto out = pull(mixer, 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(out[size_t(2 * i)], clip->samples()[size_t(i % 3)]) << i;
    EXPECT_TRUE(mixer.isPlaying(id));
    mixer.setLoop(id, false);
    pull(mixer, 3);
    EXPECT_FALSE(mixer.isPlaying(id));
    id = mixer.play(clip, {1, true, 128});
    mixer.stop(id);
    EXPECT_EQ(pull(mixer, 2)[0], 0.0f);
}

TEST(AudioMixer, ResamplesToTheOutputRateAndSumsWithClipping) {
    nf::Runtime runtime;
    nf::AudioMixer mixer(runtime);
    mixer.setSampleRate(44100);
    auto slow = ramp(10, 22050); // plays for 20 output frames
    auto id = mixer.play(slow, {1, false, 128});
    pull(mixer, 19);
    EXPECT_TRUE(mixer.isPlaying(id));
    pull(mixer, 2);
    EXPECT_FALSE(mixer.isPlaying(id));

    auto loud =
        std::make_shared<nf::AudioClip>("loud", 44100, 2, std::vector<float>{0.8f, -0.8f, 0.8f, -0.8f});
    mixer.play(loud, {1, false, 128});
    mixer.play(loud, {1, false, 128});
    auto out = pull(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
}

TEST(AudioMixer, AFullMixerGivesWayOnlyToAtLeastAsImportantSounds) {
    nf::Runtime runtime;
    nf::AudioMixer mixer(runtime);
    mixer.setMaxVoices(2);
    auto clip = ramp(100);
    auto music = mixer.play(clip, {1, true, 0});
    auto chirp = mixer.play(clip, {1, false, 200});
    EXPECT_EQ(mixer.play(clip, {1, false, 255}), 0u); // less important than all: dropped
    auto tap = mixer.play(clip, {1, false, 100});
    EXPECT_NE(tap, 0u);
    EXPECT_FALSE(mixer.isPlaying(chirp)); // the least important made room
    EXPECT_TRUE(mixer.isPlaying(music));
    EXPECT_EQ(mixer.playingCount(), 2);
}

TEST(AudioSource, PlaysThroughTheRuntimeMixerAndStopsWhenDeactivated) {
    nf::Runtime runtime;
    nf::Object& o = runtime.createObject("Speaker");
    auto& source = o.addComponent<nf::AudioSource>();
    source.setClip(ramp(1000));
    source.setLoop(true);
    source.setVolume(2); // clamped to 1
    EXPECT_FLOAT_EQ(source.volume(), 1);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    auto& mixer = runtime.system<nf::AudioMixer>();
    source.setVolume(0.25f); // takes effect while playing
    auto out = pull(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 0.25f * source.clip()->samples()[0]);
    // The same clip again leaves it playing; another clip stops it until played.
    source.setClip(source.clip());
    EXPECT_TRUE(source.isPlaying());
    source.setClip(ramp(10));
    EXPECT_FALSE(source.isPlaying());
    source.play();
    EXPECT_TRUE(source.isPlaying());
    o.setActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mixer.playingCount(), 0);
}

// With the headless backend a sound runs for its length in game frames, then is over.
TEST(AudioSource, HeadlessOutputKeepsSoundsInStepWithTime) {
    nf::Runtime runtime;
    nf::HeadlessPlatform platform(0);
    runtime.system<nf::AudioMixer>().attach(platform, 22050);
    nf::Object& o = runtime.createObject("Speaker");
    auto& source = o.addComponent<nf::AudioSource>();
    source.setClip(ramp(11025, 22050)); // half a second
    source.play();
    for (int i = 0; i < 29; ++i)
        nf::runFrame(runtime, platform);
    EXPECT_TRUE(source.isPlaying()); // 29/60 s
    nf::runFrame(runtime, platform);
    nf::runFrame(runtime, platform);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(platform.audioFramesPulled(), 31 * 22050 / 60);
}

} // namespace
