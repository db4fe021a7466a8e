// libFuzzer target for the save reader: any bytes either fail cleanly or give a graph that writes
// and reads back; the same bytes as a save either fail cleanly or give a record that saves and
// loads back; and a stream the direct reader takes, the graph reader reads to the same records.
// Built with clang under address and undefined-behaviour sanitizers.

#include "game/data/SaveFormat.h"
#include "game/data/SaveReader.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto graph = nrbf::read(bytes)) {
        try {
            if (!nrbf::read(nrbf::write(*graph.graph)))
                std::abort();
        } catch (const nrbf::WriteError&) {
            // a graph the writer refuses (a value-type cycle, say) is fine; a crash is not
        }
    }
    if (auto direct = nightfold::ReadSaveDirectly(bytes)) {
        auto graph = nightfold::DecodeAnySaveThroughGraph(bytes);
        if (!graph.save || graph.library != direct->library ||
            nightfold::EncodeAnySave(*graph.save, graph.library) !=
                nightfold::EncodeAnySave(direct->save, direct->library))
            std::abort();
    }
    auto save = nightfold::DecodeAnySave(bytes);
    if (save.save) {
        const std::string again = nightfold::EncodeAnySave(*save.save);
        auto back = nightfold::DecodeAnySave(again);
        if (!back.save || nightfold::EncodeAnySave(*back.save) != again)
            std::abort();
    }
    return 0;
}
