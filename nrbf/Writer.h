#pragma once
// Writes a Graph as one MS-NRBF stream, arranged the way .NET's BinaryFormatter arranges it: the
// header, the root, then every referenced object in the order it was first referenced; strings
// inline at first sight; value-type objects inline with negative ids; ClassWithId for the second
// object of a class; libraries declared at first use; null runs for consecutive null elements.
// Given the same graph, the bytes equal BinaryFormatter's.

#include "nrbf/Graph.h"

#include <stdexcept>
#include <string>

namespace nrbf {

// The graph cannot be written as it stands (a member value that does not fit its type, a reference
// outside the graph, …). The writer never produces a stream it could not read back.
struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string write(const Graph& graph);

} // namespace nrbf
