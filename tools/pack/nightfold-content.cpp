// nightfold-content: builds and checks the game's content package.
//
//   nightfold-content pack OUTPUT ROOT... [--exclude PREFIX]... [--check] [--missing-...-are-warnings]
//   nightfold-content check PACKAGE [--missing-files-are-warnings | --missing-templates-are-warnings]
//   nightfold-content list PACKAGE [FOLDER]

#include "engine/assets/Package.h"
#include "engine/assets/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Version.h"
#include "game/content/ContentCheck.h"
#include "game/scenes/GameContentChecks.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Exit code for a command line that cannot be understood. Failures of the work itself, such as an
// unreadable root, a failed check or a failed write, return 1, and success returns 0, so a build
// script can tell a mistyped call from bad content.
constexpr int kBadUsage = 2;

void usage() {
    std::printf(
        "usage: nightfold-content pack OUTPUT ROOT... [--exclude PREFIX]... [--check] "
        "[--missing-files-are-warnings | --missing-templates-are-warnings]\n"
        "       nightfold-content check PACKAGE [--missing-files-are-warnings | "
        "--missing-templates-are-warnings]\n"
        "       nightfold-content list PACKAGE [FOLDER]\n"
        "       nightfold-content --help | --version\n\n"
        "  pack   packs the files below ROOT/assets/ of every ROOT (a later root wins on the same path)\n"
        "         into the tar archive OUTPUT; --exclude leaves out paths that start with PREFIX\n"
        "         (\"assets/art/\"); --check checks the result first and, when the check fails, writes\n"
        "         nothing and removes an older OUTPUT; a package that passes is sealed (its last file,\n"
        "         content.seal, holds a digest of the rest), and the game starts a sealed package\n"
        "         without checking it again. OUTPUT is not rewritten when its contents would not change.\n"
        "  check  loads every bundle and asset of PACKAGE (an archive or a directory laid out like one),\n"
        "         verifies the cross-references and lists every referenced file that is missing.\n"
        "         Exits 1 naming each problem. With --missing-files-are-warnings, missing pictures,\n"
        "         sounds and templates are reported but do not fail the check; with\n"
        "         --missing-templates-are-warnings, only missing templates.\n"
        "  list   prints the files of PACKAGE (below FOLDER, if given)\n");
}

// Turns a report into an exit code, which check() and both checking paths of pack() pass on.
// Warnings and errors go to stderr and only the passing summary goes to stdout. Warnings alone do
// not decide the result; report.ok() does.
int printReport(const std::string& package, const nightfold::ContentReport& report) {
    for (const auto& w : report.warnings)
        std::fprintf(stderr, "warning: %s\n", w.c_str());
    for (const auto& e : report.errors)
        std::fprintf(stderr, "error: %s\n", e.c_str());
    if (!report.ok()) {
        std::fprintf(stderr, "nightfold-content: %s fails the content check: %zu problem%s\n",
                     package.c_str(), report.errors.size(), report.errors.size() == 1 ? "" : "s");
        return 1;
    }
    std::printf("nightfold-content: %s passes: %d catalogue assets, %zu warning%s\n", package.c_str(),
                report.assetsLoaded, report.warnings.size(), report.warnings.size() == 1 ? "" : "s");
    return 0;
}

// Options and the path may come in any order, and both warning flags may be given together since
// each sets its own field. Everything that starts with "--" is taken as an option, so a package
// whose name begins that way has to be written as "./--name".
int check(const std::vector<std::string>& args) {
    nightfold::ContentCheckOptions options;
    std::vector<std::string> paths;
    for (const auto& a : args) {
        if (a == "--missing-files-are-warnings")
            options.missingFilesAreWarnings = true;
        else if (a == "--missing-templates-are-warnings")
            options.missingTemplatesAreWarnings = true;
        else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "nightfold-content: unknown option '%s'\n", a.c_str());
            return kBadUsage;
        } else
            paths.push_back(a);
    }
    if (paths.size() != 1) {
        std::fprintf(stderr, "nightfold-content: check takes one PACKAGE\n");
        return kBadUsage;
    }
    return printReport(paths[0], nightfold::checkContent(fs::path(paths[0]), options));
}

// Reads in binary mode so the bytes arrive unchanged, which the comparison in pack() relies on. A
// file that cannot be opened gives false and leaves `out` as it was.
bool readWhole(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    out = std::move(buf).str();
    // Asks the input stream, not `buf`. Inserting an empty file sets the fail bit on `buf` alone,
    // so an empty file still counts as read and yields an empty string.
    return !in.bad();
}

// What `pack` was asked to do.
struct PackRequest {
    // Consulted only when runCheck is set; without a check these options have no effect on the
    // package.
    nightfold::ContentCheckOptions options;
    // Decides two things: whether the content check runs, and whether pack() adds the seal to the
    // archive.
    bool runCheck = false;
    // Plain string prefixes of inner paths, not folder names or patterns.
    std::vector<std::string> excludes;
    fs::path output;
    // Kept in command-line order, because that order decides which root wins when two hold the
    // same path.
    std::vector<fs::path> roots;
};

// 0 with `request` filled, or the exit code after saying what was wrong.
int readPackArguments(const std::vector<std::string>& args, PackRequest& request) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const auto& a = args[i];
        if (a == "--exclude") {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "nightfold-content: --exclude needs a PREFIX\n");
                return kBadUsage;
            }
            // The increment consumes the value, so the loop does not see it again as a positional
            // argument. The value is taken as it stands, even when it looks like an option.
            request.excludes.push_back(args[++i]);
        } else if (a == "--check") {
            request.runCheck = true;
        } else if (a == "--missing-files-are-warnings") {
            request.options.missingFilesAreWarnings = true;
        } else if (a == "--missing-templates-are-warnings") {
            request.options.missingTemplatesAreWarnings = true;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "nightfold-content: unknown option '%s'\n", a.c_str());
            return kBadUsage;
        } else {
            positional.push_back(a);
        }
    }
    // Positional arguments count by order alone, with options allowed between them: "out.tar a
    // --check b" gives the output out.tar and the roots a and b.
    if (positional.size() < 2) {
        std::fprintf(stderr, "nightfold-content: pack needs OUTPUT and at least one ROOT\n");
        return kBadUsage;
    }
    request.output = positional[0];
    request.roots.assign(positional.begin() + 1, positional.end());
    return 0;
}

// Inner path -> file on disk of every file below ROOT/assets/ of every root; later roots replace
// earlier ones. False (after saying why) when a root cannot be read.
bool collectFiles(const PackRequest& request, std::map<std::string, fs::path>& files) {
    for (const fs::path& root : request.roots) {
        std::error_code ec;
        if (!fs::is_directory(root / "assets", ec)) {
            // A generator that has nothing to make yet leaves no folder; the check reports what
            // is then missing.
            std::fprintf(stderr,
                         "nightfold-content: note: %s has no assets/ folder; nothing packed from it\n",
                         root.string().c_str());
            continue;
        }
        // If the folder cannot be opened, the iterator equals `end` and `ec` is set, so the loop
        // is skipped and the test after it reports the error.
        fs::recursive_directory_iterator it(root / "assets", ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec))
                continue;
            // The path is taken relative to the root, not to its assets folder, so it keeps the
            // leading "assets/". With the root "game", the file game/assets/art/cow.png becomes
            // "assets/art/cow.png", with forward slashes on every platform.
            const std::string inner = it->path().lexically_relative(root).generic_string();
            const std::string name = it->path().filename().string();
            if (name.empty() || name[0] == '.' || it->path().extension() == ".md")
                continue; // notes for the people who edit content, not content
            // The match is anchored at the start of the inner path but not at a folder boundary:
            // "assets/art" also leaves out "assets/artwork/a.png", while "assets/art/" does not.
            // An empty prefix leaves out everything.
            bool excluded = false;
            for (const auto& x : request.excludes)
                excluded = excluded || inner.rfind(x, 0) == 0;
            if (!excluded)
                files[inner] = it->path();
        }
        if (ec) {
            std::fprintf(stderr, "nightfold-content: cannot read %s: %s\n", root.string().c_str(),
                         ec.message().c_str());
            return false;
        }
    }
    return true;
}

// The files' bytes in inner-path order; false (after saying which) when one cannot be read.
bool readFiles(const std::map<std::string, fs::path>& files, std::vector<nf::assets::PackedFile>& packed,
               std::uintmax_t& bytes) {
    packed.reserve(files.size());
    for (const auto& [inner, disk] : files) {
        nf::assets::PackedFile f{inner, {}};
        if (!readWhole(disk, f.bytes)) {
            std::fprintf(stderr, "nightfold-content: cannot read %s\n", disk.string().c_str());
            return false;
        }
        // Counts file contents only, without what the tar format adds, so the figure printed at
        // the end is smaller than the archive.
        bytes += f.bytes.size();
        packed.push_back(std::move(f));
    }
    return true;
}

// Writes `archive` beside the output, checks it when asked and only then renames it over the
// output; a failed check leaves no package behind. The exit code.
int replacePackage(const PackRequest& request, const std::string& archive) {
    const fs::path& output = request.output;
    std::error_code ec;
    // A bare name such as "game.tar" has an empty parent path, hence the "." in its place. An
    // error here is not reported by itself; if the folder is missing, opening the temporary file
    // fails below.
    fs::create_directories(output.parent_path().empty() ? fs::path(".") : output.parent_path(), ec);
    // "build/game.tar" gives "build/game.tar.new". Staying in the same folder keeps the rename
    // within one file system, and the old package remains in place until the new one is complete.
    const fs::path temp = output.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
        // Closing flushes the last buffered bytes, so the test that follows also catches a disk
        // that fills up at the end. It also has to happen before the check reads the file and
        // before the rename.
        out.close();
        if (!out) {
            std::fprintf(stderr, "nightfold-content: cannot write %s\n", temp.string().c_str());
            fs::remove(temp, ec);
            return 1;
        }
    }
    if (request.runCheck) {
        // Reads the temporary file but reports under the output's name, the one the user knows.
        const int rc = printReport(output.string(), nightfold::checkContent(temp, request.options));
        if (rc != 0) {
            fs::remove(temp, ec);
            fs::remove(output, ec); // no stale package stays behind a failed build
            return rc;
        }
    }
    fs::rename(temp, output, ec);
    if (ec) {
        // The message has to be printed before the cleanup, because fs::remove overwrites `ec`.
        std::fprintf(stderr, "nightfold-content: cannot replace %s: %s\n", output.string().c_str(),
                     ec.message().c_str());
        fs::remove(temp, ec);
        return 1;
    }
    return 0;
}

// Builds the whole archive in memory first, then compares it with the package on disk and touches
// the output only if they differ. This works because the map hands over the files sorted by inner
// path, so the order in which a disk lists its folders does not change the archive.
int pack(const std::vector<std::string>& args) {
    PackRequest request;
    if (const int rc = readPackArguments(args, request); rc != 0)
        return rc;
    std::map<std::string, fs::path> files;
    std::vector<nf::assets::PackedFile> packed;
    std::uintmax_t bytes = 0;
    if (!collectFiles(request, files) || !readFiles(files, packed, bytes))
        return 1;
    // A package that must pass the check is sealed: the game trusts it at start as long as its bytes
    // are these (and a failed check leaves no package at all).
    const std::string archive = nf::assets::writeTarArchive(
        packed, request.runCheck ? nf::assets::TrailingFile(nightfold::contentSeal) : nullptr);
    const fs::path& output = request.output;

    std::string existing;
    // On a first run there is no output to read, so the condition is false and the package is
    // written. Adding --check to a run that went without it adds the seal, so the bytes differ and
    // the package is replaced.
    if (readWhole(output, existing) && existing == archive) {
        // Unchanged content, but the checker itself may have changed: check again.
        const int rc = request.runCheck
                           ? printReport(output.string(), nightfold::checkContent(output, request.options))
                           : 0;
        if (rc != 0) {
            std::error_code removeError;
            fs::remove(output, removeError); // a package that fails the check must not stay in use
        } else
            std::printf("nightfold-content: %s is up to date (%zu files)\n", output.string().c_str(),
                        packed.size());
        return rc;
    }
    if (const int rc = replacePackage(request, archive); rc != 0)
        return rc;
    std::printf("nightfold-content: packed %zu files (%ju bytes of content) into %s\n", packed.size(), bytes,
                output.string().c_str());
    return 0;
}

int list(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "nightfold-content: list takes PACKAGE [FOLDER]\n");
        return kBadUsage;
    }
    std::string error;
    auto package = nf::assets::Package::open(args[0], &error);
    if (!package) {
        std::fprintf(stderr, "nightfold-content: %s\n", error.c_str());
        return 1;
    }
    // Without FOLDER an empty string is passed, which stands for the whole package.
    for (const auto& f : package->list(args.size() == 2 ? args[1] : ""))
        std::printf("%s\n", f.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Comes before the command is chosen, so it has run by the time `check` or `pack --check`
    // looks at any content.
    nightfold::addGameContentChecks();
    std::vector<std::string> args(argv + 1, argv + argc);
    // Both cases print the same help, but a call without arguments counts as a usage error and
    // returns 2, while asking for help returns 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        usage();
        return args.empty() ? kBadUsage : 0;
    }
    if (args[0] == "--version") {
        std::printf("nightfold-content %s\n", nightfold::kGameVersion);
        return 0;
    }
    // A copy, because erasing the first element shifts the others down and a reference would then
    // name the next argument. The commands receive only their own arguments.
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "check")
        return check(args);
    if (command == "pack")
        return pack(args);
    if (command == "list")
        return list(args);
    std::fprintf(stderr, "nightfold-content: unknown command '%s' (see --help)\n", command.c_str());
    return kBadUsage;
}
