// Writes a fixed set of damaged copies of every seed file, for the suite's run of a fuzz target:
// the same seeds always give the same files, so that run checks the same inputs on every machine
// and under any load (exploring new inputs for a while is `make fuzz`'s job, not the suite's).
//
//   nrbf_damage_corpus SEED_DIR OUT_DIR MUTANTS_PER_SEED CUTS_PER_SEED
//
// For each seed: the seed itself, its truncations (every length of a file shorter than
// CUTS_PER_SEED, that many lengths spread over a longer one), and MUTANTS_PER_SEED copies with 1 to 8 bytes
// changed — to a random value, to one of the values length and count fields break on, or a little-endian
// 32-bit edge value at a random offset — drawn from a generator seeded by the file's name.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// xorshift64*: small, and the same numbers everywhere.
struct Numbers {
    uint64_t state;
    explicit Numbers(const std::string& name) : state(0x9E3779B97F4A7C15ull) {
        for (unsigned char c : name)
            state = (state ^ c) * 0x100000001B3ull;
        if (state == 0)
            state = 1;
    }
    uint64_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    size_t below(size_t n) { return n ? size_t(next() % n) : 0; }
};

bool write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: nrbf_damage_corpus SEED_DIR OUT_DIR MUTANTS_PER_SEED CUTS_PER_SEED\n");
        return 2;
    }
    const fs::path seeds = argv[1], out = argv[2];
    const int mutants = std::atoi(argv[3]);
    const size_t maxCuts = size_t(std::max(0, std::atoi(argv[4])));
    std::error_code ec;
    fs::create_directories(out, ec);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(seeds, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    static const uint8_t edges[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    static const uint32_t words[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x10000, 0x100};
    size_t written = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string stem = file.filename().string();
        Numbers numbers(stem);
        auto put = [&](const std::string& bytes) {
            if (!write(out / (stem + "." + std::to_string(written)), bytes))
                std::exit(1);
            ++written;
        };
        put(seed);
        const size_t cuts = seed.size() <= maxCuts ? seed.size() : maxCuts;
        for (size_t i = 0; i < cuts; ++i)
            put(seed.substr(0, cuts == seed.size() ? i : i * seed.size() / cuts));
        if (seed.empty())
            continue;
        for (int m = 0; m < mutants; ++m) {
            std::string bytes = seed;
            const int changes = 1 + int(numbers.below(8));
            for (int c = 0; c < changes; ++c) {
                const size_t at = numbers.below(bytes.size());
                switch (numbers.below(3)) {
                case 0:
                    bytes[at] = char(numbers.next());
                    break;
                case 1:
                    bytes[at] = char(edges[numbers.below(sizeof edges)]);
                    break;
                default: {
                    const uint32_t w = words[numbers.below(sizeof words / sizeof words[0])];
                    for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
                        bytes[at + k] = char((w >> (8 * k)) & 0xFF);
                }
                }
            }
            put(bytes);
        }
    }
    std::printf("nrbf_damage_corpus: %zu inputs from %zu seeds\n", written, files.size());
    return 0;
}
