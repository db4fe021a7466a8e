#pragma once
// SaveReader: the bytes of a save file straight into its records, the way SaveWriter writes them
// straight from the records, with no object graph in between.
//
// It reads the arrangement BinaryFormatter writes (and SaveWriter): typed class records, ClassWithId
// for a class met before, the lists and their backing arrays by reference, the entries by reference
// from the arrays, null runs, ActiveType as an inline value object, text inline, by reference or
// null; in any order of objects and with any library name. Every file the game or .NET writes is
// such a stream. Anything else — another valid arrangement (untyped records, inline lists, primitive
// arrays, extra members, ...) or a stream that is not valid at all — it does not try to take: it
// hands back none, and the graph reader (nrbf::read, then RestoreContext), which accepts every
// valid arrangement and names what is wrong with the rest, decides. So a file loads the same either
// way, and a stream this reader takes is one the graph reader takes too, with the same records
// (the save tests hold the two to that on every test file and on damaged copies of them).

#include "game/data/SaveFormat.h"

#include <optional>
#include <string>
#include <string_view>

namespace nightfold {

struct DirectRead {
    AnySave save;
    std::string library; // the library name the stream carries for the records
};

// The records of `bytes`, or none when the stream is not one this reader takes (see above).
std::optional<DirectRead> ReadSaveDirectly(std::string_view bytes);

} // namespace nightfold
