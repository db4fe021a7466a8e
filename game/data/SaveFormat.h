#pragma once
// The three save records as file bytes: one MS-NRBF stream each, as .NET's BinaryFormatter writes
// it, with the game's library name. Decoding accepts any library name and any valid arrangement,
// materialises only the save classes, and reports a bad file with the byte offset and the reason.

#include "game/data/OfflineTime.h"
#include "game/data/PlayerData.h"
#include "game/data/TutorialData.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace nightfold {

// The largest save file read. The largest real one (thousands of animals) is a few hundred
// kilobytes; anything beyond this is not a save, and is refused without reading it into memory.
constexpr std::size_t kMaxSaveFileBytes = std::size_t(16) << 20;

struct SaveError {
    std::size_t offset = 0;
    std::string reason;

    std::string describe() const; // "offset N: reason"
};

template <class T> struct Decoded {
    std::shared_ptr<T> record; // none on failure
    SaveError error;
};

std::string EncodeSave(const PlayerData& record);
std::string EncodeSave(const OfflineTime& record);
std::string EncodeSave(const TutorialData& record);

// T is PlayerData, OfflineTime or TutorialData.
template <class T> Decoded<T> DecodeSave(std::string_view bytes);

// Any of the three, told apart by the root class.
using AnySave =
    std::variant<std::shared_ptr<PlayerData>, std::shared_ptr<OfflineTime>, std::shared_ptr<TutorialData>>;

struct DecodedAny {
    std::optional<AnySave> save;
    SaveError error;
    std::string library; // the library name the file carries for the records
};

DecodedAny DecodeAnySave(std::string_view bytes);
// The same through the object graph alone, for any valid arrangement of records (DecodeSave and
// DecodeAnySave take the files laid out as the game writes them straight into the records, see
// SaveReader.h, and the rest this way).
DecodedAny DecodeAnySaveThroughGraph(std::string_view bytes);
// With `library` given, the records carry that library name instead of the game's (so that a
// file another build of the game wrote can be written back as it was).
std::string EncodeAnySave(const AnySave& save, const std::string& library = {});

} // namespace nightfold
