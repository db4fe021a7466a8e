#include "app/support/SettingsLocation.h"

#include "engine/core/Files.h"

namespace nightfold::app {

namespace fs = std::filesystem;

fs::path settingsFile(const fs::path& dataFolder, const std::optional<fs::path>& dataDirOverride,
                      std::string* warning) {
    const fs::path old = dataFolder / kSettingsFileName;
    std::string error;
    const auto config = nf::files::resolveConfigFolder(dataDirOverride, &error);
    if (!config) {
        if (warning)
            *warning = error + "; the settings stay in " + dataFolder.string();
        return old;
    }
    const fs::path file = *config / kSettingsFileName;
    if (file == old)
        return file;
    // The backup first: should the move stop half-way, the next start finishes it, and the file
    // itself (the newer of the two) is never left behind with its backup gone ahead.
    if (!nf::files::moveFileIfAbsent(nf::files::backupPathFor(old), nf::files::backupPathFor(file), &error) ||
        !nf::files::moveFileIfAbsent(old, file, &error)) {
        if (warning)
            *warning = "the settings could not move to the configuration folder (" + error +
                       "); they stay in " + dataFolder.string();
        return old;
    }
    return file;
}

} // namespace nightfold::app
