/*
 * Packs the three save files and the settings file into one byte string, and reads such a string
 * back from raw bytes or from Base64 text. An archive is the mark, a 16-bit format number, the
 * game version, a table of part names and sizes, the parts' contents, and a CRC-32 of everything
 * before it. ReadFarmImport tells raw bytes from a code and sends a code through ArchiveOfFarmCode
 * first. ReadFarmArchive then checks the frame, and CheckFarmParts decodes the contents. Each step
 * that fails returns a refusal kind with a text for the player.
 */
#include "game/data/FarmArchive.h"

#include "engine/core/Settings.h"
#include "game/Version.h"
#include "game/data/FarmTransferTexts.h"
#include "game/data/SaveFormat.h"

#include <algorithm>
#include <vector>

namespace nightfold {

// The order is shared state: FarmParts.bytes[i] belongs to entry i, and CheckFarmParts names
// entries 0 to 3 in its refusals. partsBound counts three save limits and one settings limit, so
// it has to change along with this table.
const std::array<FarmPartKind, kFarmPartCount> kFarmParts = {{
    {"save.t", kMaxSaveFileBytes},
    {"savetime.t", kMaxSaveFileBytes},
    {"saveTutorial.t", kMaxSaveFileBytes},
    {"settings.json", nf::Settings::kMaxFileBytes},
}};

namespace {

// "\x89NFARM\r\n": the high byte and the line ending show a transfer that mangled the bytes as text.
constexpr std::string_view kMark{"\x89NFARM\r\n", 8};
constexpr std::size_t kMaxVersionChars = 32;
constexpr std::size_t kMaxNameChars = 32;
// Larger than the four parts in use, so an archive with an additional part gets as far as the
// UnknownPart refusal instead of being called a damaged header.
constexpr std::size_t kMaxPartEntries = 16;
constexpr std::size_t kChecksumBytes = 4;

// The bytes begin with the mark, or with as much of it as they hold.
bool beginsAsAFarm(std::string_view bytes) {
    // Three bytes that match the mark's first three pass, so an archive cut inside the mark is
    // reported as cut short and not as a foreign file. Empty input passes too, which is why
    // callers that care test for it first.
    return bytes.substr(0, kMark.size()) == kMark.substr(0, std::min(bytes.size(), kMark.size()));
}

// The longest possible header: 8 mark, 2 format, 1 version length, 32 version, 1 entry count, and
// 16 entries of 1 + 32 + 4 bytes, 636 in all.
constexpr std::size_t headerBound() {
    return kMark.size() + 2 + 1 + kMaxVersionChars + 1 + kMaxPartEntries * (1 + kMaxNameChars + 4);
}

constexpr std::size_t partsBound() {
    return 3 * kMaxSaveFileBytes + nf::Settings::kMaxFileBytes;
}

} // namespace

const std::size_t kMaxFarmArchiveBytes = headerBound() + partsBound() + kChecksumBytes;
// Base64 is four characters for three bytes; a mail or a chat may break a line every few dozen.
const std::size_t kMaxFarmCodeChars = (kMaxFarmArchiveBytes + 2) / 3 * 4 * 2;

// ---- bytes

uint32_t Crc32(std::string_view bytes) {
    // Built once, on the first call. Entry n is what remains of byte n after eight shifts through
    // the reflected CRC-32 polynomial, so the loop below handles a whole byte per lookup.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes count, and the result is inverted at the
    // end. This is the common CRC-32: "123456789" gives 0xCBF43926.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Accepts exactly three decimal numbers with dots between them: "1.4.12" gives {1, 4, 12}, while
// "1.4", "1..2" and "1.4.12b" give none.
std::optional<std::array<uint32_t, 3>> ParseGameVersion(std::string_view text) {
    std::array<uint32_t, 3> parts{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            if (at >= text.size() || text[at] != '.')
                return std::nullopt;
            ++at;
        }
        const std::size_t start = at;
        uint64_t value = 0;
        // Nine digits at most keep the value within 32 bits. A tenth digit stays unread and then
        // fails the test for a dot or for the end of the text.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 9)
            value = value * 10 + uint64_t(text[at++] - '0');
        if (at == start)
            return std::nullopt;
        parts[i] = uint32_t(value);
    }
    if (at != text.size())
        return std::nullopt;
    return parts;
}

namespace {

// Numbers are written low byte first, one byte at a time, so an archive is the same on every
// processor: 1 becomes 01 00.
void putU16(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// Reads the archive's fields in order; every read checks the bytes left first.
class Cursor {
public:
    // The cursor does not own the bytes, and the reads do not test the length themselves: the
    // caller has to see has(n) succeed, or know the length otherwise, before reading n bytes.
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
    std::size_t at() const { return at_; }
    // The subtraction cannot wrap as long as at_ stays within the size, which holds when each read
    // follows a successful check.
    bool has(std::size_t n) const { return bytes_.size() - at_ >= n; }
    uint8_t u8() { return uint8_t(bytes_[at_++]); }
    uint16_t u16() {
        // Going through uint8_t matters where char is signed: byte 0x89 would otherwise widen to a
        // negative number and set all the higher bits.
        const uint16_t v = uint16_t(uint8_t(bytes_[at_]) | uint8_t(bytes_[at_ + 1]) << 8);
        at_ += 2;
        return v;
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(bytes_[at_ + i])) << (8 * i);
        at_ += 4;
        return v;
    }
    // Returns a view into the archive, valid only as long as the archive's bytes are.
    std::string_view take(std::size_t n) {
        const std::string_view s = bytes_.substr(at_, n);
        at_ += n;
        return s;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

FarmImport refuse(FarmRefusal refusal, std::string reason) {
    FarmImport r;
    r.refusal = refusal;
    r.reason = std::move(reason);
    return r;
}

// Arrays compare from the first number on, and as numbers, so 1.10.0 is newer than 1.9.5.
// kGameVersion must itself parse, because the result is dereferenced untested.
bool newerThanThisGame(const std::array<uint32_t, 3>& theirs) {
    return theirs > *ParseGameVersion(kGameVersion);
}

bool checksumHolds(std::string_view bytes) {
    if (bytes.size() < kChecksumBytes)
        return false;
    Cursor tail(bytes.substr(bytes.size() - kChecksumBytes));
    return tail.u32() == Crc32(bytes.substr(0, bytes.size() - kChecksumBytes));
}

} // namespace

std::string EncodeFarmArchive(const FarmParts& parts) {
    std::string out;
    std::size_t total = headerBound() + kChecksumBytes;
    for (const auto& part : parts.bytes)
        total += part.size();
    out.reserve(total);
    out += kMark;
    putU16(out, kFarmArchiveFormat);
    const std::string_view version = kGameVersion;
    // The length takes one byte, and ReadFarmArchive accepts only 1 to 32 characters here, so the
    // game's version text has to stay within that.
    out += char(version.size());
    out += version;
    out += char(kFarmPartCount);
    for (std::size_t i = 0; i < kFarmPartCount; ++i) {
        out += char(kFarmParts[i].name.size());
        out += kFarmParts[i].name;
        putU32(out, uint32_t(parts.bytes[i].size()));
    }
    for (const auto& part : parts.bytes)
        out += part;
    // The checksum is computed before putU32 appends anything, so it covers the mark, the table
    // and the parts but not itself.
    putU32(out, Crc32(out));
    return out;
}

FarmImport ReadFarmArchive(std::string_view bytes, FarmSource source) {
    // The source changes only the wording of a refusal, not what is accepted.
    const bool code = source == FarmSource::Code;
    if (bytes.size() > kMaxFarmArchiveBytes)
        return refuse(FarmRefusal::TooLarge, farm_texts::TooLarge(code, bytes.size(), kMaxFarmArchiveBytes));
    if (bytes.empty())
        return refuse(FarmRefusal::NotAFarm, farm_texts::Empty(code));
    if (!beginsAsAFarm(bytes))
        return refuse(FarmRefusal::NotAFarm, farm_texts::NotAFarm(code));
    // Used until the table has been read; the full length is not known before that, so the text
    // gets zeros for both sizes.
    auto cutShort = [&] {
        return refuse(FarmRefusal::CutShort,
                      code ? farm_texts::CodeCutShort() : farm_texts::CutShort(false, 0, 0));
    };

    Cursor in(bytes);
    if (!in.has(kMark.size() + 2 + 1))
        return cutShort();
    in.take(kMark.size());
    const unsigned format = in.u16();
    const std::size_t versionChars = in.u8();
    if (versionChars == 0 || versionChars > kMaxVersionChars)
        return refuse(FarmRefusal::Damaged, farm_texts::HeaderDamaged(code));
    if (!in.has(versionChars))
        return cutShort();
    const std::string version(in.take(versionChars));
    const auto theirs = ParseGameVersion(version);
    if (!theirs || format == 0)
        return refuse(FarmRefusal::Damaged, farm_texts::HeaderDamaged(code));
    // A later game or layout is told by name; only when the checksum holds, though, so that a
    // damaged version number is not taken for a newer game.
    if (format > kFarmArchiveFormat || newerThanThisGame(*theirs)) {
        // Looks only at the last four bytes against the rest, so it needs no knowledge of a newer
        // layout beyond its ending in the same checksum.
        if (!checksumHolds(bytes))
            return refuse(FarmRefusal::Damaged, farm_texts::ChecksumMismatch(code));
        return refuse(FarmRefusal::Newer, format > kFarmArchiveFormat
                                              ? farm_texts::NewerLayout(format, version)
                                              : farm_texts::Newer(version, kGameVersion));
    }

    // The table of parts: names and sizes, all checked before a byte of any part is copied.
    if (!in.has(1))
        return cutShort();
    const std::size_t entries = in.u8();
    if (entries == 0 || entries > kMaxPartEntries)
        return refuse(FarmRefusal::Damaged, farm_texts::HeaderDamaged(code));
    struct Entry {
        std::string_view name;
        uint32_t size;
    };
    std::vector<Entry> table;
    // Sixteen 32-bit sizes cannot overflow a 64-bit sum, so the comparison with the real length
    // can be relied on.
    uint64_t partBytes = 0;
    for (std::size_t i = 0; i < entries; ++i) {
        if (!in.has(1))
            return cutShort();
        const std::size_t nameChars = in.u8();
        if (nameChars == 0 || nameChars > kMaxNameChars)
            return refuse(FarmRefusal::Damaged, farm_texts::HeaderDamaged(code));
        if (!in.has(nameChars + 4))
            return cutShort();
        const std::string_view name = in.take(nameChars);
        const uint32_t size = in.u32();
        const auto kind = std::find_if(kFarmParts.begin(), kFarmParts.end(),
                                       [&](const FarmPartKind& k) { return k.name == name; });
        // An unfamiliar name is not refused yet. It gets the save file limit and waits until the
        // checksum has been tested, so a name garbled in transfer is reported as damage and not as
        // an unknown part.
        const std::size_t bound = kind != kFarmParts.end() ? kind->maxBytes : kMaxSaveFileBytes;
        if (size > bound)
            return refuse(FarmRefusal::TooLarge,
                          farm_texts::PartTooLarge(kind != kFarmParts.end() ? name : "part", size, bound));
        table.push_back({name, size});
        partBytes += size;
    }
    // The cursor now stands at the first part's first byte. With version "1.2.0" and the four
    // usual names the header takes 17 + 63 = 80 bytes; parts totalling 870 bytes make 80 + 870 + 4
    // = 954. Receiving 953 bytes is then cut short, and 955 is one byte too many.
    const uint64_t whole = uint64_t(in.at()) + partBytes + kChecksumBytes;
    if (whole > kMaxFarmArchiveBytes)
        return refuse(FarmRefusal::TooLarge, farm_texts::TooLarge(code, whole, kMaxFarmArchiveBytes));
    if (bytes.size() < whole)
        return refuse(FarmRefusal::CutShort,
                      code ? farm_texts::CodeCutShort() : farm_texts::CutShort(false, bytes.size(), whole));
    if (bytes.size() > whole)
        return refuse(FarmRefusal::Damaged, farm_texts::ExtraBytes(code, bytes.size() - whole));
    // Tested after the length, since a shortened archive would fail here as well and the player
    // would hear of damage instead of a missing end.
    if (!checksumHolds(bytes))
        return refuse(FarmRefusal::Damaged, farm_texts::ChecksumMismatch(code));

    // Each of the four exactly once; a name is only ever compared, never used as a path.
    FarmImport read;
    read.gameVersion = version;
    std::array<bool, kFarmPartCount> seen{};
    for (const Entry& entry : table) {
        // Contents follow in the order of the archive's own table, which may differ from
        // kFarmParts; the name decides the slot. No has() is needed, because the total length was
        // matched exactly above.
        const std::string_view part = in.take(entry.size);
        const auto kind = std::find_if(kFarmParts.begin(), kFarmParts.end(),
                                       [&](const FarmPartKind& k) { return k.name == entry.name; });
        if (kind == kFarmParts.end())
            return refuse(FarmRefusal::UnknownPart, farm_texts::UnknownPart(entry.name));
        const std::size_t index = std::size_t(kind - kFarmParts.begin());
        if (seen[index])
            return refuse(FarmRefusal::UnknownPart, farm_texts::PartTwice(entry.name));
        seen[index] = true;
        read.parts.bytes[index] = std::string(part);
    }
    for (std::size_t i = 0; i < kFarmPartCount; ++i)
        if (!seen[i])
            return refuse(FarmRefusal::MissingPart, farm_texts::MissingPart(kFarmParts[i].name));
    // CheckFarmParts returns a fresh result, so the version is carried over by hand, also when a
    // part was refused.
    FarmImport checked = CheckFarmParts(std::move(read.parts));
    checked.gameVersion = std::move(read.gameVersion);
    return checked;
}

// Decodes all four parts and stops at the first that fails. The records are put into the result
// only at the end, so a refusal never carries some of them.
FarmImport CheckFarmParts(FarmParts parts) {
    FarmImport read;
    auto refusePart = [&read](std::string_view part, std::string why) {
        // Moves the shared result out, so it must be returned at once. The reason is composed
        // before why is moved away.
        read.refusal = FarmRefusal::UnreadablePart;
        read.reason = farm_texts::UnreadablePart(part, why);
        read.badPart = part;
        read.badPartWhy = std::move(why);
        return std::move(read);
    };
    auto player = DecodeSave<PlayerData>(parts.save());
    if (!player.record)
        return refusePart(kFarmParts[0].name, player.error.describe());
    auto time = DecodeSave<OfflineTime>(parts.savetime());
    if (!time.record)
        return refusePart(kFarmParts[1].name, time.error.describe());
    auto tutorial = DecodeSave<TutorialData>(parts.saveTutorial());
    if (!tutorial.record)
        return refusePart(kFarmParts[2].name, tutorial.error.describe());
    std::string why;
    if (!nf::Settings::isReadable(parts.settings(), &why))
        return refusePart(kFarmParts[3].name, why);
    // Moved only now, because the decoding above reads from these strings.
    read.parts = std::move(parts);
    read.player = std::move(player.record);
    read.time = std::move(time.record);
    read.tutorial = std::move(tutorial.record);
    return read;
}

// ---- the code

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet, and the two must agree. Padding gives -1 like any foreign character,
// so callers test for '=' separately.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Turns three bytes into four characters, without line breaks. The mark's first bytes 89 4E 46
// split into the six-bit values 34, 20, 57 and 6, so a code starts with "iU5G".
std::string FarmCodeOf(std::string_view archive) {
    std::string out;
    out.reserve((archive.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= archive.size(); i += 3) {
        const uint32_t v = uint32_t(uint8_t(archive[i])) << 16 | uint32_t(uint8_t(archive[i + 1])) << 8 |
                           uint8_t(archive[i + 2]);
        for (int k = 3; k >= 0; --k)
            out += kAlphabet[(v >> (6 * k)) & 63];
    }
    // One byte left over gives two characters and "==", two bytes give three characters and "=".
    // The unused low bits are zero, which ArchiveOfFarmCode insists on: the single byte 0x41
    // becomes "QQ==".
    if (const std::size_t left = archive.size() - i; left > 0) {
        uint32_t v = uint32_t(uint8_t(archive[i])) << 16;
        if (left == 2)
            v |= uint32_t(uint8_t(archive[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// On failure returns none and fills refused; on success refused is left untouched. It decodes as
// much as it can before judging, because the first bytes decide whether the text is a broken farm
// code or something else.
std::optional<std::string> ArchiveOfFarmCode(std::string_view code, FarmImport& refused) {
    auto fail = [&](FarmRefusal refusal, std::string reason) -> std::optional<std::string> {
        refused = refuse(refusal, std::move(reason));
        return std::nullopt;
    };
    if (code.size() > kMaxFarmCodeChars)
        return fail(FarmRefusal::TooLarge, farm_texts::TooLarge(true, code.size(), kMaxFarmCodeChars));
    // The characters that count, with where each stood, for the player's "at N".
    std::string digits;
    std::vector<std::size_t> where;
    std::optional<std::size_t> stray;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (isSpace(code[i]))
            continue;
        if (sextet(code[i]) < 0 && code[i] != '=') {
            // Scanning ends here, so only the characters before the stray one are decoded.
            stray = i;
            break;
        }
        digits += code[i];
        where.push_back(i);
    }
    if (digits.empty() && !stray)
        return fail(FarmRefusal::NotAFarm, farm_texts::Empty(true));

    // Whole groups of four, up to the first padding or stray character.
    std::string bytes;
    bytes.reserve(digits.size() / 4 * 3);
    std::size_t i = 0;
    for (; i + 4 <= digits.size(); i += 4) {
        const int a = sextet(digits[i]), b = sextet(digits[i + 1]), c = sextet(digits[i + 2]),
                  d = sextet(digits[i + 3]);
        // Padding cannot stand in a group's first two places. Leaving i at this group lets the
        // check after the loop report where the padding stood.
        if (a < 0 || b < 0)
            break;
        // Missing characters count as zero, so any low bit still set comes from the last real
        // character. "QQ==" leaves none and passes; "QR==" leaves 0x1000 and is refused.
        const uint32_t v =
            uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c < 0 ? 0 : c) << 6 | uint32_t(d < 0 ? 0 : d);
        bytes += char(v >> 16);
        if (c < 0) {
            // "xx==": one byte, and nothing may follow
            if (d >= 0 || i + 4 != digits.size() || (v & 0xFFFF) != 0)
                return fail(FarmRefusal::Damaged, farm_texts::ChecksumMismatch(true));
            i += 4;
            break;
        }
        bytes += char((v >> 8) & 0xFF);
        if (d < 0) {
            // "xxx=": two bytes, and nothing may follow
            if (i + 4 != digits.size() || (v & 0xFF) != 0)
                return fail(FarmRefusal::Damaged, farm_texts::ChecksumMismatch(true));
            i += 4;
            break;
        }
        bytes += char(v & 0xFF);
    }
    // Something else altogether: the bytes do not begin as a farm does, or a character no code
    // holds comes before they could.
    if (!beginsAsAFarm(bytes) || (stray && bytes.size() < kMark.size()))
        return fail(FarmRefusal::NotAFarm, farm_texts::NotAFarm(true));
    // Comes before the leftover check: the stray character ended the scan early, so an incomplete
    // last group would otherwise be reported as a code cut short.
    if (stray)
        return fail(FarmRefusal::Damaged, farm_texts::StrayCharacter(code[*stray], *stray));
    // With four or more characters left, the loop stopped at a misplaced '=', so the search finds
    // one. With fewer and no '=', the end is missing: "iU5GQ" decodes three bytes and leaves one
    // character.
    if (i < digits.size()) {
        // a padding character out of place, or a group cut short
        if (digits.size() - i >= 4 || digits.find('=', i) != std::string::npos)
            return fail(FarmRefusal::Damaged, farm_texts::StrayCharacter('=', where[digits.find('=', i)]));
        return fail(FarmRefusal::CutShort, farm_texts::CodeCutShort());
    }
    // A code cut exactly between two groups also arrives here; ReadFarmArchive notices the
    // shortage from the archive's own lengths.
    return bytes;
}

// Raw bytes are recognised whatever the source says. A code cannot be mistaken for them, since the
// mark's first byte, 0x89, is not a Base64 character.
FarmImport ReadFarmImport(std::string_view bytes, FarmSource source) {
    if (!bytes.empty() && beginsAsAFarm(bytes))
        return ReadFarmArchive(bytes, FarmSource::File);
    // Anything else is taken for a code (a text file holding one, or what was pasted). A file
    // holds a code only when it holds nothing else: another game's file is not a damaged code.
    if (source == FarmSource::File) {
        // The limit for codes is the larger one and has to apply here, as a text file may hold a
        // code with line breaks.
        if (bytes.size() > kMaxFarmCodeChars)
            return refuse(FarmRefusal::TooLarge,
                          farm_texts::TooLarge(false, bytes.size(), kMaxFarmArchiveBytes));
        if (bytes.empty())
            return refuse(FarmRefusal::NotAFarm, farm_texts::Empty(false));
        if (std::any_of(bytes.begin(), bytes.end(),
                        [](char c) { return sextet(c) < 0 && c != '=' && !isSpace(c); }))
            return refuse(FarmRefusal::NotAFarm, farm_texts::NotAFarm(false));
    }
    FarmImport refused;
    auto archive = ArchiveOfFarmCode(bytes, refused);
    if (!archive) {
        // A file with a plain word such as "hello" has only characters a code may hold and gets
        // this far; the refusal should then speak of the file, not of a code.
        if (source == FarmSource::File && refused.refusal == FarmRefusal::NotAFarm)
            refused.reason = farm_texts::NotAFarm(false);
        return refused;
    }
    return ReadFarmArchive(*archive, FarmSource::Code);
}

} // namespace nightfold
