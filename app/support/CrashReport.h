#pragma once
// A crash leaves a trace. Once armed, a fatal signal (a bad memory access, an illegal instruction,
// an arithmetic fault, an abort) or an error nothing caught writes a short report to
// "<data folder>/crash/<UTC time>.txt": the version, what the game was doing, the command line and
// the last lines of the log. A windowed game then says so in a message box (shown by a fresh copy
// of the game, since the crashed one can no longer be trusted to draw), and the process ends as
// the signal would have ended it. The next start mentions the report once.

#include <filesystem>
#include <optional>
#include <string>

namespace nightfold::app::crash {

// Arms the handlers for a game whose data folder is `dataFolder`. `windowed`: say so in a box.
// `executable` is the game's own file, started again to show the box.
void arm(const std::filesystem::path& dataFolder, bool windowed, const std::filesystem::path& executable,
         int argc, char** argv);
// False in a sanitizer build, whose own report of a fault says more: there only an uncaught error
// writes a report.
bool catchesSignals();
// What the game is doing, for the report ("starting", "playing", ...): a string that lives for the
// whole run (a literal).
void setActivity(const char* what);

// The report a crashed run left that no start has mentioned yet; it counts as mentioned from now on.
std::optional<std::filesystem::path> takeUnmentionedReport(const std::filesystem::path& dataFolder);

// The option under which the game, started again by a crashed copy, shows the box for a report.
inline constexpr const char* kShowReportOption = "--show-crash-report";
// The box's title and text for the report at `report`.
std::string boxText(const std::filesystem::path& report);

} // namespace nightfold::app::crash
