/*
 * Builds the sentences about farm exports and imports from the values the caller passes in. Where
 * a flag `code` is taken, what() picks the subject and again() the advice, so one function serves
 * both files and codes. The functions keep no state and decide nothing about the farm: the caller
 * picks the sentence and must make sure that what it promises is true.
 */
#include "game/data/FarmTransferTexts.h"

namespace nightfold::farm_texts {

namespace {

std::string what(bool code) {
    return code ? "This farm code" : "This file";
}

// Bytes as a player reads a size: "12 KB", "3.4 MB".
std::string size(uint64_t bytes) {
    if (bytes < 1000)
        return std::to_string(bytes) + " bytes";
    // Units are decimal and rounding is half up in whole numbers: 1,499 bytes read "1 KB" and
    // 1,500 read "2 KB".
    if (bytes < 1000 * 1000)
        return std::to_string((bytes + 500) / 1000) + " KB";
    const bool giga = bytes >= uint64_t(1000) * 1000 * 1000;
    const uint64_t unit = giga ? 100 * 1000 * 1000 : 100 * 1000;
    // Counts in tenths of the unit to keep one decimal without floating point: 1,250,000 bytes
    // give (1,250,000 + 50,000) / 100,000 = 13, shown as "1.3 MB".
    const uint64_t tenths = (bytes + unit / 2) / unit;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + (giga ? " GB" : " MB");
}

// Begins with a space, because it is appended straight after a full stop.
std::string again(bool code) {
    return code ? " Copy the whole code again." : " Export the farm again.";
}

} // namespace

std::string TooLarge(bool code, uint64_t bytes, uint64_t limit) {
    return what(code) + " is too large to be a farm (" + size(bytes) + "; a farm is at most " + size(limit) +
           ").";
}

std::string PartTooLarge(std::string_view part, uint64_t bytes, uint64_t limit) {
    return "This is not a farm: its " + std::string(part) + " claims " + size(bytes) +
           ", and no farm's is over " + size(limit) + ".";
}

// A code may just lack a piece, so its wording allows for that and asks for another copy; a file
// is told where farm files come from.
std::string NotAFarm(bool code) {
    return code ? "This is not a Nightfold farm code, or not all of one." + again(true)
                : "This file is not a Nightfold farm. A farm file is what Export farm makes.";
}

std::string Empty(bool code) {
    return code ? "There is no code to import: copy a farm code first."
                : "This file is empty: it holds no farm.";
}

std::string CutShort(bool code, uint64_t have, uint64_t whole) {
    // A `whole` of 0 means the full length is not known, so no sizes are given. With 12,000 of
    // 45,000 bytes the text says "it holds 12 KB of the farm's 45 KB".
    if (whole == 0)
        return what(code) + " is cut short." + again(code);
    return what(code) + " is cut short: it holds " + size(have) + " of the farm's " + size(whole) + "." +
           again(code);
}

std::string CodeCutShort() {
    return "This farm code is cut short." + again(true);
}

std::string ChecksumMismatch(bool code) {
    return what(code) + " is damaged: its checksum does not match what it holds." + again(code);
}

// `extra` is the surplus alone, not the length of everything that came in.
std::string ExtraBytes(bool code, uint64_t extra) {
    return what(code) + " is damaged: it holds " + size(extra) + " more than its farm." + again(code);
}

std::string HeaderDamaged(bool code) {
    return what(code) + " is damaged: its table of contents does not read." + again(code);
}

std::string StrayCharacter(char shown, std::size_t at) {
    // Just the codes 33 to 126 are shown as they are. A space, a control character or one byte of
    // a longer UTF-8 character is worded instead, so the message stays valid text. The position
    // counts from 0 in the code and from 1 for the player.
    const bool printable = shown > ' ' && shown < 127;
    return "This farm code holds a character no farm code holds (" +
           (printable ? "\"" + std::string(1, shown) + "\"" : std::string("an invisible one")) + " at " +
           std::to_string(at + 1) + ")." + again(true);
}

std::string Newer(std::string_view theirs, std::string_view ours) {
    return "This farm was exported by Nightfold " + std::string(theirs) + ", newer than this game (" +
           std::string(ours) + "). Update the game, then import it.";
}

std::string NewerLayout(unsigned format, std::string_view theirs) {
    return "This farm was exported by Nightfold " + std::string(theirs) + " in a newer form (" +
           std::to_string(format) + ") than this game reads. Update the game, then import it.";
}

std::string UnknownPart(std::string_view name) {
    std::string shown;
    // The name comes from the archive, so it is cut to 32 characters and whatever lies outside 33
    // to 126 becomes '?': "my part" is shown as "my?part".
    for (char c : name.substr(0, 32))
        shown += c > ' ' && c < 127 ? c : '?';
    return "This is not a farm Nightfold made: it holds a part no farm has (\"" + shown + "\").";
}

std::string PartTwice(std::string_view name) {
    return "This is not a farm Nightfold made: it holds its " + std::string(name) + " twice.";
}

std::string MissingPart(std::string_view name) {
    return "This is not a whole farm: its " + std::string(name) + " is missing.";
}

std::string UnreadablePart(std::string_view part, std::string_view why) {
    return "This farm cannot be imported: its " + std::string(part) + " does not read (" + std::string(why) +
           ").";
}

std::string NoFarmToExport() {
    return "There is no farm to export yet.";
}

std::string FarmFileUnreadable(std::string_view file, std::string_view why) {
    return "The farm could not be exported: " + std::string(file) + " does not read (" + std::string(why) +
           ").";
}

std::string ExportedTo(std::string_view place) {
    return "Farm exported to " + std::string(place) + ".";
}

// The full stop is added here, so `why` comes without one, as in "no data folder is set".
std::string ExportCouldNotBeSaved(std::string_view why) {
    return "The farm could not be exported: " + std::string(why) + ".";
}

// "Its" refers to the farm just exported, so this and the next two texts read properly only after
// a sentence such as ExportedTo.
std::string CodeCopied() {
    return "Its code is on the clipboard too.";
}

std::string CodeBeingCopied() {
    return "Copying its code to the clipboard…";
}

std::string CodeNotCopied(std::string_view why) {
    return "Its code could not be put on the clipboard (" + std::string(why) +
           "): take the file along instead.";
}

std::string ImportHintDesktop() {
    return "Drop a farm file on this window, or copy a farm code and press Paste code.";
}

std::string ImportHintBrowser() {
    return "Choose a farm file, or paste a farm code.";
}

std::string ClipboardHoldsNoText() {
    return "The clipboard holds no text: copy a farm code first, then press Paste code.";
}

std::string FileUnreadable(std::string_view why) {
    return "The file could not be read: " + std::string(why) + ".";
}

namespace {
// 12345 as "12 345", as the counters show numbers.
std::string grouped(int64_t n) {
    // The sign is taken off first, so that it does not count as a digit when the groups are
    // formed.
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits left are a multiple of three: in 12345 that is at i =
        // 2, with three left. The test for i > 0 keeps "345" from starting with a space.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    return (n < 0 ? "-" : "") + out;
}
} // namespace

// Exactly one animal takes the singular, so none reads "0 animals". The last sentence is a
// promise: the caller has to write the current farm to a file before it installs the new one.
std::string ImportSummary(int32_t day, int32_t coins, std::size_t animals, bool tutorialDone) {
    return "Day " + grouped(day) + ", " + grouped(coins) + " coins, " + grouped(int64_t(animals)) +
           (animals == 1 ? " animal" : " animals") + (tutorialDone ? "" : ", tutorial not finished") +
           ". The farm you play now is kept as a farm file first.";
}

// True only while InstallFarm has not been called, since that call replaces files one by one.
std::string BackupFailed(std::string_view why) {
    return "Nothing was changed: your farm could not be kept as a farm file first (" + std::string(why) +
           ").";
}

// InstallFarm can fail with some files already replaced, so this text holds only once the kept
// farm has been put back.
std::string InstallFailed(std::string_view why) {
    return "The farm could not be imported (" + std::string(why) + "); your farm is as it was.";
}

std::string ImportedWhileElsewhere() {
    return "To import a farm, open Settings, press Import farm, then drop the file again.";
}

// This and the next three texts answer to the four values of FarmKeeping.
std::string KeptForGood() {
    return "This browser keeps your farm for good.";
}

std::string MayBeCleared() {
    return "This browser may clear your farm when space runs low: export it now and then.";
}

std::string KeepsNothing() {
    return "This browser keeps nothing for this page: export your farm before you leave.";
}

std::string DesktopKeeping() {
    return "Export your farm to play it in a browser or on another computer.";
}

// Gives the same warning as MayBeCleared but names the way through Settings, so it also makes
// sense outside that panel.
std::string ExportReminder() {
    return "This browser may clear your farm when space runs low. Keep a copy: open Settings and press "
           "Export farm now and then.";
}

} // namespace nightfold::farm_texts
