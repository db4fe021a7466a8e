// Peak heap memory of reading a save, against the size of the input: a real large player, and the
// inputs that cost the most memory per byte — one null run as long as the limits allow, and as many
// short strings as the limits allow. Each is read with the library's default limits (nrbf::read)
// and as a save (DecodeAnySave). Reports the input's bytes, the peak bytes allocated during one
// read, and their ratio; the target is a small multiple (see docs/saves.md).

#include "game/data/SaveFormat.h"
#include "nrbf/Reader.h"
#include "nrbf/Records.h"
#include "tests/game/data/Scenarios.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Every allocation of this program is counted: the live total and its peak since the last reset.
std::atomic<std::size_t> live{0}, peak{0};

void* counted(std::size_t n) {
    void* p = std::malloc(n + 16);
    if (!p)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    const std::size_t now = live += n;
    for (std::size_t seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return static_cast<char*>(p) + 16;
}

void uncounted(void* p) {
    if (!p)
        return;
    char* base = static_cast<char*>(p) - 16;
    live -= *reinterpret_cast<std::size_t*>(base);
    std::free(base);
}

} // namespace

void* operator new(std::size_t n) {
    return counted(n);
}
void* operator new[](std::size_t n) {
    return counted(n);
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    uncounted(p);
}

namespace {

using namespace nightfold;

struct Bytes {
    std::string s;
    Bytes& u8(std::uint8_t v) {
        s.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& rec(nrbf::RecordType r) { return u8(static_cast<std::uint8_t>(r)); }
    Bytes& header() { return rec(nrbf::RecordType::SerializedStreamHeader).i32(1).i32(-1).i32(1).i32(0); }
};

// One array of `length` elements, all of them one null run: 32 bytes whatever the length.
std::string nullRun(std::int32_t length) {
    Bytes b;
    b.header().rec(nrbf::RecordType::ArraySingleObject).i32(1).i32(length);
    b.rec(nrbf::RecordType::ObjectNullMultiple).i32(length).rec(nrbf::RecordType::MessageEnd);
    return b.s;
}

// One string array of `count` one-letter strings: 7 bytes a string.
std::string manyStrings(std::int32_t count) {
    Bytes b;
    b.header().rec(nrbf::RecordType::ArraySingleString).i32(1).i32(count);
    for (std::int32_t i = 0; i < count; ++i)
        b.rec(nrbf::RecordType::BinaryObjectString).i32(i + 2).u8(1).u8('a' + i % 26);
    b.rec(nrbf::RecordType::MessageEnd);
    return b.s;
}

// One class of `members` members and `count` objects of it, every member null: a byte or so a member.
std::string wideClass(std::int32_t members, std::int32_t count) {
    Bytes b;
    b.header().rec(nrbf::RecordType::ArraySingleObject).i32(1).i32(count);
    for (std::int32_t i = 0; i < count; ++i) {
        if (i == 0) {
            b.rec(nrbf::RecordType::SystemClassWithMembers).i32(2).u8(1).u8('C').i32(members);
            for (std::int32_t m = 0; m < members; ++m) {
                const std::string name = "m" + std::to_string(m);
                b.u8(static_cast<std::uint8_t>(name.size()));
                b.s += name;
            }
        } else {
            b.rec(nrbf::RecordType::ClassWithId).i32(i + 2).i32(2);
        }
        for (std::int32_t m = 0; m < members; ++m)
            b.rec(nrbf::RecordType::ObjectNull);
    }
    b.rec(nrbf::RecordType::MessageEnd);
    return b.s;
}

template <class Read> void measure(benchmark::State& state, const std::string& input, Read read) {
    std::size_t high = 0;
    for (auto _ : state) {
        const std::size_t before = live;
        peak = before;
        read(input);
        high = peak - before;
    }
    state.counters["input_bytes"] = static_cast<double>(input.size());
    state.counters["peak_bytes"] = static_cast<double>(high);
    state.counters["peak_per_input_byte"] = static_cast<double>(high) / static_cast<double>(input.size());
}

// The large player, then the costliest inputs per byte: null runs as long as the library ever
// took and as long as it now takes from a 32-byte stream, and strings up to the object limit.
const std::string& input(int which) {
    const nrbf::ReadLimits limits;
    static const std::string inputs[] = {EncodeSave(*nftest::largePlayer()), nullRun(1 << 22),
                                         nullRun(static_cast<std::int32_t>(limits.freeNulls + 32)),
                                         manyStrings(static_cast<std::int32_t>(limits.maxObjects - 1)),
                                         wideClass(1000, 4000)};
    return inputs[which];
}
const char* kNames[] = {"large player", "null run of 2^22", "null run at the bound", "strings at the bound",
                        "4 000 objects of 1 000 null members"};

void ReadGraph(benchmark::State& state) {
    state.SetLabel(kNames[state.range(0)]);
    measure(state, input(static_cast<int>(state.range(0))),
            [](const std::string& bytes) { benchmark::DoNotOptimize(nrbf::read(bytes)); });
}
BENCHMARK(ReadGraph)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReadSave(benchmark::State& state) {
    state.SetLabel(kNames[state.range(0)]);
    measure(state, input(static_cast<int>(state.range(0))),
            [](const std::string& bytes) { benchmark::DoNotOptimize(DecodeAnySave(bytes)); });
}
BENCHMARK(ReadSave)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
