#pragma once
// Every word the player reads about taking a farm along: why an export or an import was refused,
// what an export made, how this device keeps the farm. In one place, so that the texts can move
// into a catalogue of languages as they stand; the panel's fixed labels are in its template.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nightfold::farm_texts {

// "file" or "code": what the player handed the game.
std::string TooLarge(bool code, uint64_t bytes, uint64_t limit);
std::string PartTooLarge(std::string_view part, uint64_t bytes, uint64_t limit);
std::string NotAFarm(bool code);
std::string Empty(bool code);
std::string CutShort(bool code, uint64_t have, uint64_t whole);
std::string CodeCutShort();
std::string ChecksumMismatch(bool code);
std::string ExtraBytes(bool code, uint64_t extra);
std::string HeaderDamaged(bool code);
std::string StrayCharacter(char shown, std::size_t at);
std::string Newer(std::string_view theirs, std::string_view ours);
std::string NewerLayout(unsigned format, std::string_view theirs);
std::string UnknownPart(std::string_view name);
std::string PartTwice(std::string_view name);
std::string MissingPart(std::string_view name);
std::string UnreadablePart(std::string_view part, std::string_view why);

// Exporting.
std::string NoFarmToExport();
std::string FarmFileUnreadable(std::string_view file, std::string_view why);
std::string ExportedTo(std::string_view place);
std::string ExportCouldNotBeSaved(std::string_view why);
std::string CodeCopied();
std::string CodeBeingCopied();
std::string CodeNotCopied(std::string_view why);

// Importing.
std::string ImportHintDesktop();
std::string ImportHintBrowser();
std::string ClipboardHoldsNoText();
std::string FileUnreadable(std::string_view why);
std::string ImportSummary(int32_t day, int32_t coins, std::size_t animals, bool tutorialDone);
std::string BackupFailed(std::string_view why);
std::string InstallFailed(std::string_view why);
std::string ImportedWhileElsewhere(); // a file dropped while no import was asked for

// How this device keeps the farm (the settings panel's line).
std::string KeptForGood();
std::string MayBeCleared();
std::string KeepsNothing();
std::string DesktopKeeping();
std::string ExportReminder();

} // namespace nightfold::farm_texts
