#pragma once
// The content check: opens a package the way the game does, loads every bundle and catalogue
// asset, verifies every cross-reference between them and lists every referenced file (picture,
// sound, template) that is missing. Each problem names the file and the field it concerns.
//
// Other parts of the game add their own checks (templates and scene files, for one) with
// addContentCheck; they run after the catalogue's, on the same package and report.

#include "engine/assets/Package.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nightfold {

struct ContentCheckOptions {
    // Referenced pictures, sounds and templates that are missing are warnings instead of errors
    // (while the generators that make them are being written).
    bool missingFilesAreWarnings = false;
    // Only missing templates are warnings (while the templates are being written).
    bool missingTemplatesAreWarnings = false;
};

struct ContentReport {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    int assetsLoaded = 0; // catalogue assets read and checked

    bool ok() const { return errors.empty(); }
    void error(std::string message) { errors.push_back(std::move(message)); }
    void warning(std::string message) { warnings.push_back(std::move(message)); }
    // Every error, one a line (the message the game refuses to start with).
    std::string errorText() const;
};

using ContentCheck =
    std::function<void(const nf::assets::Package&, const ContentCheckOptions&, ContentReport&)>;

// Adds a check that every later checkContent runs (after the catalogue's own).
void addContentCheck(std::string name, ContentCheck check);

ContentReport checkContent(const std::filesystem::path& package, const ContentCheckOptions& options = {});
ContentReport checkContent(const std::shared_ptr<const nf::assets::Package>& package,
                           const ContentCheckOptions& options = {});

// The seal the content tool puts at the end of a package that passed its check: a last file naming
// the game's version and the digest of every byte of the archive before it. A start trusts a package
// whose seal matches its bytes instead of checking it again (the build checked exactly these bytes,
// with rules at least as strict as the start's); any change to the package breaks the seal (a hand
// edit, a damaged copy, a file added after it), and then the start checks it whole.
inline constexpr const char* kContentSealPath = "content.seal";

// The seal of an archive whose bytes before it are `before` (a TrailingFile of writeTarArchive).
nf::assets::PackedFile contentSeal(std::string_view before);
// Whether `package` ends with the seal of its own bytes.
bool hasIntactSeal(const nf::assets::Package& package);

} // namespace nightfold
