#pragma once
// The bytes of an MS-NRBF stream as the writers put them down: little-endian integers, strings
// with their 7-bit length prefix, and runs of null elements in the shortest record BinaryFormatter
// uses for them. Shared by the graph writer (Writer.h) and the writers that lay out a program's
// own objects straight into a stream; ByteReader reads them back for the readers that take such a
// stream straight into a program's objects.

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

// Reads what ByteWriter puts down. Every read is checked against the bytes left: one past the end,
// or a length prefix of more than 31 bits or more bytes than are left, throws ByteReader::Short.
class ByteReader {
public:
    struct Short {};

    explicit ByteReader(std::string_view bytes) : in_(bytes) {}

    std::size_t left() const { return in_.size() - pos_; }
    std::size_t size() const { return in_.size(); }

    std::uint8_t byte() {
        need(1);
        return static_cast<std::uint8_t>(in_[pos_++]);
    }
    std::int32_t int32() {
        need(4);
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return static_cast<std::int32_t>(v);
    }
    // The characters stay in the input.
    std::string_view lengthPrefixed() {
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t b = byte();
            if (i == 4 && (b & 0xF8) != 0)
                throw Short{};
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0)
                break;
        }
        need(length);
        const std::string_view s = in_.substr(pos_, length);
        pos_ += length;
        return s;
    }

private:
    void need(std::size_t n) const {
        if (left() < n)
            throw Short{};
    }
    std::string_view in_;
    std::size_t pos_ = 0;
};

} // namespace nrbf
