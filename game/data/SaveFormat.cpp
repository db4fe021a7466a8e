/*
 * Turns save records into NRBF bytes and bytes back into records. Encoding goes through one
 * SaveWriter helper. Decoding tries the direct reader first and, when that gives no record of the
 * wanted kind, parses the bytes into an object graph and restores the records from it. The graph
 * path is where failures get their byte offset and reason, and where class names are checked
 * against the list kept here. No state is held between calls.
 */
#include "game/data/SaveFormat.h"

#include "game/Version.h"
#include "game/data/SaveArchive.h"
#include "game/data/SaveReader.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

#include <array>
#include <cstdio>

namespace nightfold {

std::string SaveError::describe() const {
    return "offset " + std::to_string(offset) + ": " + reason;
}

// Month comes first and each part is zero-padded, so 5 March 2024, 14:07:09 becomes "03/05/2024
// 14:07:09", a form ParseSavetime reads back.
std::string OfflineTime::FormatSavetime(const nf::DateTime& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year, t.hour,
                  t.minute, t.second);
    return text;
}

std::optional<nf::DateTime> OfflineTime::ParseSavetime(std::string_view view) {
    const std::string text(view);
    nf::DateTime t;
    int used = 0;
    // %n stores how many characters were consumed and does not count towards the 6. Comparing it
    // with the length rejects trailing text: "03/05/2024 14:07:09x" consumes 19 of 20. An embedded
    // NUL fails the same way, because scanning stops there while size() counts on.
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &t.month, &t.day, &t.year, &t.hour, &t.minute,
                    &t.second, &used) != 6 ||
        used != static_cast<int>(text.size()) || t.year < 1 || t.year > 9999 || !t.valid())
        return std::nullopt;
    return t;
}

namespace {

// An empty library falls back to the game's name, which is what EncodeAnySave's default argument
// relies on.
template <class T> std::string encode(const T& record, const std::string& library = kSaveLibraryName) {
    return SaveWriter(library.empty() ? std::string_view(kSaveLibraryName) : library).Write(record);
}

constexpr std::array<std::string_view, 6> kListElements = {
    PlayerQuestData::ClassName,     PlayerPetData::ClassName,         PlayerAnimal::ClassName,
    PlayerCatchedAnimal::ClassName, PlayerArchivementData::ClassName, PlayerAnimalPriceData::ClassName};

// The two groups do not mix: a name without a library passes just as a list of one of the six
// elements, and a name with one passes just as a record, an element or ActiveType. The library's
// own name is not compared.
bool isSaveClass(std::string_view name, std::string_view library) {
    if (library.empty()) {
        for (auto element : kListElements)
            if (IsListClassName(name, element))
                return true;
        return false;
    }
    if (name == PlayerData::ClassName || name == OfflineTime::ClassName || name == TutorialData::ClassName ||
        name == "ActiveType")
        return true;
    for (auto element : kListElements)
        if (name == element)
            return true;
    return false;
}

nrbf::ReadOptions saveReadOptions() {
    nrbf::ReadOptions options;
    options.allowClass = isSaveClass; // the library's default limits are the game's
    return options;
}

struct ReadGraph {
    std::optional<nrbf::Graph> graph;
    SaveError error;
};

ReadGraph readGraph(std::string_view bytes) {
    auto result = nrbf::read(bytes, saveReadOptions());
    if (!result)
        return {std::nullopt, {result.error.offset, result.error.reason}};
    return {std::move(result.graph), {}};
}

template <class T> Decoded<T> restore(const nrbf::Graph& graph) {
    RestoreContext context(graph);
    try {
        return {context.Record<T>(nrbf::Ref{graph.root}, "the root"), {}};
    } catch (const SaveFormatError& e) {
        // Points at the object that failed, else at the root, else at 0; each index is checked
        // against the offsets before use.
        std::size_t offset = 0;
        if (auto failed = context.failedObject(); failed && *failed < graph.offsets.size())
            offset = graph.offsets[*failed];
        else if (graph.root < graph.offsets.size())
            offset = graph.offsets[graph.root];
        return {nullptr, {offset, e.what()}};
    }
}

} // namespace

std::string EncodeSave(const PlayerData& record) {
    return encode(record);
}
std::string EncodeSave(const OfflineTime& record) {
    return encode(record);
}
std::string EncodeSave(const TutorialData& record) {
    return encode(record);
}

template <class T> Decoded<T> DecodeSave(std::string_view bytes) {
    // A file as the game (or .NET) writes it goes straight into the records; any other, and every
    // error, through the graph.
    if (auto direct = ReadSaveDirectly(bytes))
        if (auto* record = std::get_if<std::shared_ptr<T>>(&direct->save))
            return {std::move(*record), {}};
    // Also reached when the direct read succeeded but held another record type than T.
    auto read = readGraph(bytes);
    if (!read.graph)
        return {nullptr, read.error};
    return restore<T>(*read.graph);
}

// The template's body is visible in this file alone, so other files link against these three
// instantiations; a further T needs its own line.
template Decoded<PlayerData> DecodeSave<PlayerData>(std::string_view);
template Decoded<OfflineTime> DecodeSave<OfflineTime>(std::string_view);
template Decoded<TutorialData> DecodeSave<TutorialData>(std::string_view);

DecodedAny DecodeAnySave(std::string_view bytes) {
    if (auto direct = ReadSaveDirectly(bytes))
        return {std::move(direct->save), {}, std::move(direct->library)};
    return DecodeAnySaveThroughGraph(bytes);
}

DecodedAny DecodeAnySaveThroughGraph(std::string_view bytes) {
    auto read = readGraph(bytes);
    if (!read.graph)
        return {std::nullopt, read.error, {}};
    // A root that is not an object gets an empty name and falls through to the final error. pack
    // can therefore dereference root, since it runs after a class name has matched.
    const auto* root = read.graph->objects[read.graph->root].object();
    const std::string_view name = root ? std::string_view(root->name) : std::string_view();
    auto pack = [root](auto decoded) -> DecodedAny {
        if (!decoded.record)
            return {std::nullopt, decoded.error, {}};
        return {AnySave{decoded.record}, {}, root->library};
    };
    if (name == PlayerData::ClassName)
        return pack(restore<PlayerData>(*read.graph));
    if (name == OfflineTime::ClassName)
        return pack(restore<OfflineTime>(*read.graph));
    if (name == TutorialData::ClassName)
        return pack(restore<TutorialData>(*read.graph));
    const std::size_t offset =
        read.graph->root < read.graph->offsets.size() ? read.graph->offsets[read.graph->root] : 0;
    return {std::nullopt, {offset, "the root is not a PlayerData, OfflineTime or TutorialData"}, {}};
}

// The pointer held in save must not be null, as it is dereferenced here.
std::string EncodeAnySave(const AnySave& save, const std::string& library) {
    return std::visit([&library](const auto& record) { return encode(*record, library); }, save);
}

} // namespace nightfold
