/*
 * Answers reads, existence checks and folder listings from one map of full inner path to file
 * text, which the constructor fills once, so nothing touches the disk.
 */
#pragma once
// A package held in memory, for tests that write their content inline.

#include "engine/assets/Package.h"

#include <map>
#include <string>

namespace nftest {

class MemoryPackage : public nf::assets::Package {
public:
    explicit MemoryPackage(std::map<std::string, std::string> files) : files_(std::move(files)) {
        path_ = "memory";
    }
    std::optional<std::string> read(std::string_view innerPath) const override {
        auto it = files_.find(std::string(innerPath));
        if (it == files_.end())
            return std::nullopt;
        return it->second;
    }
    bool contains(std::string_view innerPath) const override {
        return files_.count(std::string(innerPath)) != 0;
    }
    std::vector<std::string> list(std::string_view folder) const override {
        std::vector<std::string> out;
        // The added slash keeps siblings out: "assets/t" matches "assets/t/a.json" but not
        // "assets/tx/a.json". Files in deeper folders match too, and paths come back whole, in map
        // order.
        const std::string prefix = std::string(folder) + "/";
        for (const auto& [path, text] : files_)
            if (path.compare(0, prefix.size(), prefix) == 0)
                out.push_back(path);
        return out;
    }

private:
    std::map<std::string, std::string> files_;
};

} // namespace nftest
