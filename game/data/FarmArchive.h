#pragma once
// FarmArchive: a whole farm in one file, to take it from one device to another: the three save
// files and the settings, in a small container with a version and a checksum, and the same bytes
// as a text code for copying between devices. docs/saves.md#farm-exports describes the layout.
//
// What comes in is outside input: every length is checked against its bound and the bytes left
// before anything is allocated, a part's name is only ever matched against the four names below
// (never used as a path), and each part is read with the game's own reader before the archive
// counts as a farm. A refusal says why in the player's words (FarmTransferTexts.h).

#include "game/data/OfflineTime.h"
#include "game/data/PlayerData.h"
#include "game/data/TutorialData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nightfold {

// The container's layout version. Later layouts keep the first three fields (the mark, this
// number, the game's version) and the checksum at the end, so any later export is told by name.
inline constexpr uint16_t kFarmArchiveFormat = 1;

// The four parts, each exactly once: a part's name, its file in the data folder and its bound.
struct FarmPartKind {
    std::string_view name;
    std::size_t maxBytes;
};
inline constexpr std::size_t kFarmPartCount = 4;
extern const std::array<FarmPartKind, kFarmPartCount>
    kFarmParts; // save.t, savetime.t, saveTutorial.t, settings.json

// The largest archive read: every part at its bound, with the header and the checksum. A bigger
// file or code is refused before it is read.
extern const std::size_t kMaxFarmArchiveBytes;
// The longest code read (the archive in base64, with room for line breaks a mail or chat adds).
extern const std::size_t kMaxFarmCodeChars;

// A farm's four files, as bytes, in the order of kFarmParts.
struct FarmParts {
    std::array<std::string, kFarmPartCount> bytes;
    std::string& save() { return bytes[0]; }
    std::string& savetime() { return bytes[1]; }
    std::string& saveTutorial() { return bytes[2]; }
    std::string& settings() { return bytes[3]; }
    const std::string& save() const { return bytes[0]; }
    const std::string& savetime() const { return bytes[1]; }
    const std::string& saveTutorial() const { return bytes[2]; }
    const std::string& settings() const { return bytes[3]; }
};

// Why an archive or a code was refused.
enum class FarmRefusal {
    None,
    TooLarge,      // larger than any farm, or a part claims more than its bound
    NotAFarm,      // not one of our archives at all (another game's file, a picture, ...)
    CutShort,      // truncated
    Damaged,       // the checksum does not match, or a code holds a character no code holds
    Newer,         // made by a newer version of the game (or a later layout)
    UnknownPart,   // a part that is none of the four, or one of them twice
    MissingPart,   // one of the four is not there
    UnreadablePart // a part the game's reader refuses
};

// Where the bytes came from, for the player's words.
enum class FarmSource { File, Code };

// An archive read and checked: the parts and the records they hold, or the refusal and its reason.
struct FarmImport {
    FarmRefusal refusal = FarmRefusal::None;
    std::string reason; // the player's words, one or two sentences
    FarmParts parts;
    std::string gameVersion; // of the game that made the archive
    std::shared_ptr<PlayerData> player;
    std::shared_ptr<OfflineTime> time;
    std::shared_ptr<TutorialData> tutorial;
    // For UnreadablePart: the part the reader refused and its reason as the reader gave it.
    std::string_view badPart;
    std::string badPartWhy;
    bool ok() const { return refusal == FarmRefusal::None; }
};

// The archive of `parts`, made by this game.
std::string EncodeFarmArchive(const FarmParts& parts);
// Reads an archive and checks every part with the game's reader; nothing is written anywhere.
FarmImport ReadFarmArchive(std::string_view bytes, FarmSource source = FarmSource::File);

// Reads each part with the game's own reader (the saves as their records, the settings as the
// settings store reads them): the records, or the first part refused.
FarmImport CheckFarmParts(FarmParts parts);

// The code of an archive: its bytes in base64 (RFC 4648), one line.
std::string FarmCodeOf(std::string_view archive);
// The archive a code holds, or none with the refusal and reason in `refused`. Spaces and line
// breaks are skipped; anything else that is not base64, or a code that is not in its one exact
// form, is refused, so one character changed never reads as another farm.
std::optional<std::string> ArchiveOfFarmCode(std::string_view code, FarmImport& refused);

// What a player hands the game, file or code: an archive, or a text file holding a code. Read
// and checked as ReadFarmArchive does.
FarmImport ReadFarmImport(std::string_view bytes, FarmSource source);

// The CRC-32 of zip and PNG (polynomial 0xEDB88320, reflected, starting and ending with all ones).
uint32_t Crc32(std::string_view bytes);

// The version a.b.c as three numbers; none when the text is not that form.
std::optional<std::array<uint32_t, 3>> ParseGameVersion(std::string_view text);

} // namespace nightfold
