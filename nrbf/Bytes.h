#pragma once
// The bytes of an MS-NRBF stream as the writers put them down: little-endian integers, strings
// with their 7-bit length prefix, and runs of null elements in the shortest record BinaryFormatter
// uses for them. Shared by the graph writer (Writer.h) and the writers that lay out a program's
// own objects straight into a stream.

#include "nrbf/Records.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nrbf {

class ByteWriter {
public:
    std::string bytes;

    void record(RecordType r) { bytes.push_back(static_cast<char>(r)); }
    void byte(std::uint8_t b) { bytes.push_back(static_cast<char>(b)); }
    void little(std::uint64_t v, std::size_t width) {
        char out[8];
        for (std::size_t i = 0; i < width; ++i)
            out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        bytes.append(out, width);
    }
    void int32(std::int32_t v) { little(static_cast<std::uint32_t>(v), 4); }
    // Throws std::length_error past 2 GiB, which no stream can carry.
    void lengthPrefixed(std::string_view s) {
        if (s.size() > 0x7FFFFFFFu)
            throw std::length_error("string longer than 2 GiB");
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n)
                b |= 0x80;
            byte(b);
        } while (n);
        bytes.append(s);
    }
    // `n` consecutive null elements of an array (none for 0).
    void nullRun(std::uint32_t n) {
        if (n == 1) {
            record(RecordType::ObjectNull);
        } else if (n > 1 && n < 256) {
            record(RecordType::ObjectNullMultiple256);
            byte(static_cast<std::uint8_t>(n));
        } else if (n >= 256) {
            record(RecordType::ObjectNullMultiple);
            int32(static_cast<std::int32_t>(n));
        }
    }
};

} // namespace nrbf
