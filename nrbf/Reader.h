#pragma once
// Reads one MS-NRBF stream into a Graph. Any valid arrangement of records is accepted (forward and
// backward references, ClassWithId, records without member types, null runs, libraries before any
// record); anything else is rejected with the byte offset and the reason. Reading is bounded: every
// length is checked against the bytes left, and object count, element count and nesting depth are
// capped, so no input can exhaust memory or the stack.

#include "nrbf/Graph.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nrbf {

// The defaults are the game's: a save holds a few thousand objects, and these bounds leave room for
// farms a hundred times larger while keeping what a hostile stream can make us allocate small.
struct ReadLimits {
    std::size_t maxObjects = 1u << 18;  // strings, class instances and arrays together
    std::size_t maxElements = 1u << 18; // array elements across the whole stream
    std::size_t maxDepth = 16;          // nesting of inline records
    // Null runs give array elements that no byte of the stream pays for. Beyond this many, each
    // further null of a run needs a byte of the stream (a list's unused capacity stays well below).
    std::size_t freeNulls = 1u << 14;
    // A member of a class instance costs some ninety bytes held and as little as one byte of the
    // stream (a null). Beyond this many, the stream may hold at most one member for every
    // `bytesPerMember` of its bytes, which keeps a read under thirty times its input (a real save
    // has more than four bytes per member even in its smallest records, and a dozen on the whole).
    std::size_t freeMembers = 1u << 13;
    std::size_t bytesPerMember = 4;
};

struct ReadOptions {
    ReadLimits limits;
    // Decides which classes may become objects (name and library as carried in the stream; the
    // library is empty for system classes). Unset: every class is allowed.
    std::function<bool(std::string_view name, std::string_view library)> allowClass;
};

struct ReadError {
    std::size_t offset = 0;
    std::string reason;

    std::string describe() const; // "offset N: reason"
};

struct ReadResult {
    std::optional<Graph> graph;
    ReadError error; // meaningful when graph is empty

    explicit operator bool() const { return graph.has_value(); }
};

ReadResult read(std::string_view bytes, const ReadOptions& options = {});

} // namespace nrbf
