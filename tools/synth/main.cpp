// nightfold-synth OUTDIR: renders every sound effect and music loop into OUTDIR/assets/audio/.
// A file whose bytes are already right is left untouched, so the package step sees no change.

#include "tools/synth/Synth.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

namespace fs = std::filesystem;
using namespace nf::synth;

static bool writeIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes)
                return true;
        }
    }
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
            return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nightfold-synth OUTDIR\n");
        return 2;
    }
    fs::path dir = fs::path(argv[1]) / "assets" / "audio";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "error: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    int failures = 0; // written on the main thread only
    auto emit = [&](const std::optional<Wave>& wave, const std::string& name) {
        if (!wave) {
            std::fprintf(stderr, "error: no recipe for %s\n", name.c_str());
            ++failures;
            return;
        }
        fs::path file = dir / (name + ".wav");
        if (!writeIfChanged(file, encodeWav(*wave))) {
            std::fprintf(stderr, "error: cannot write %s\n", file.c_str());
            ++failures;
        }
    };
    // Each sound renders on its own thread; the music loops are the long ones.
    std::vector<std::pair<std::string, std::future<std::optional<Wave>>>> jobs;
    for (const std::string& name : musicNames())
        jobs.emplace_back(name, std::async(std::launch::async, [name] { return renderMusic(name); }));
    for (const std::string& name : effectNames())
        jobs.emplace_back(name, std::async(std::launch::async, [name] { return renderEffect(name); }));
    for (auto& [name, job] : jobs)
        emit(job.get(), name);
    return failures ? 1 : 0;
}
