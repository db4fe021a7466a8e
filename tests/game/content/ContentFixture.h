#pragma once
// A scratch content package on disk for tests: a directory laid out like nightfold.pak, which a test
// fills file by file (or copies from the shipped assets) and may pack into an archive.

#include "engine/assets/Package.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace nightfold::testing {

class ContentFixture {
public:
    ContentFixture() {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("nf_content_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root_ / "assets");
    }
    ~ContentFixture() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        for (const auto& p : packed_)
            std::filesystem::remove(p, ec);
    }
    ContentFixture(const ContentFixture&) = delete;
    ContentFixture& operator=(const ContentFixture&) = delete;

    const std::filesystem::path& root() const { return root_; }

    void write(const std::string& inner, const std::string& text) const {
        const auto p = root_ / inner;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    void writeJson(const std::string& inner, const nlohmann::json& j) const { write(inner, j.dump(2)); }

    nlohmann::json readJson(const std::string& inner) const {
        std::ifstream in(root_ / inner);
        return nlohmann::json::parse(in);
    }

    // Copies the shipped catalogue (the JSON of assets/, without art and sound sources).
    void copyShippedCatalogue() const {
        const std::filesystem::path source = std::filesystem::path(NIGHTFOLD_SOURCE_DIR) / "assets";
        for (const char* bundle : {"characterpool", "item", "quest", "beastchallenge", "audio", "tooltip"})
            for (const auto& e : std::filesystem::directory_iterator(source / bundle))
                if (e.path().extension() == ".json") {
                    std::filesystem::create_directories(root_ / "assets" / bundle);
                    std::filesystem::copy_file(e.path(), root_ / "assets" / bundle / e.path().filename(),
                                               std::filesystem::copy_options::overwrite_existing);
                }
    }

    // Packs the directory into an archive beside it and returns the archive's path.
    std::filesystem::path pack(const std::string& name = "nightfold.pak") const {
        std::string error;
        auto dir = nf::assets::Package::open(root_, &error);
        std::vector<nf::assets::PackedFile> files;
        for (const auto& f : dir->list("assets"))
            files.push_back({f, *dir->read(f)});
        const auto out = root_.parent_path() / (root_.filename().string() + "_" + name);
        std::ofstream(out, std::ios::binary) << nf::assets::writeTarArchive(files);
        packed_.push_back(out);
        return out;
    }

private:
    std::filesystem::path root_;
    mutable std::vector<std::filesystem::path> packed_;
};

} // namespace nightfold::testing
