#pragma once
// What a page offers for files and text that leave or enter the game: a download, the clipboard,
// the browser's file picker, a box to paste a text into, and lasting storage for the data folder
// (navigator.storage.persist()). engine/platform/web/files.js is the page's side.
//
// What the page answers (a copy done, a file chosen, a text pasted, the storage's answer) comes
// in the page's own time and is handed to the listeners at the start of the next frame, on the
// game's thread, never in the middle of one.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace nf::web {

// Offers `bytes` as a download named `fileName`. False with `error` when the page cannot.
bool offerDownload(const std::string& fileName, const std::string& bytes, std::string* error);

// Puts `text` on the clipboard; the answer comes to PageFileListeners::copied.
void copyText(const std::string& text);

// Opens the file picker; the chosen file comes to fileChosen as a path in the page's memory
// holding at most `maxBytes` + 1 of its bytes (so that a larger file can be told apart).
void chooseFile(std::size_t maxBytes);

// Shows the page's box for pasting a text, with `prompt` above it; what is pasted and confirmed
// comes to textPasted (nothing comes when the player cancels).
void askForText(const std::string& prompt);

// How the browser keeps the data folder.
enum class Keeping {
    Lasting,      // the browser granted lasting storage: it clears the folder only when asked
    MayBeCleared, // best effort: the browser may clear it when space runs low, or after weeks away
    Nothing,      // no IndexedDB: the folder lives in the page's memory
};
Keeping keeping();

// Asks the browser for lasting storage, once a page's life (the first save asks); the answer
// comes to keepingChanged.
void askToKeep();

struct PageFileListeners {
    std::function<void(bool copied, const std::string& why)> copied;
    std::function<void(const std::filesystem::path& file)> fileChosen;
    std::function<void(const std::string& text)> textPasted;
    std::function<void()> keepingChanged;
};
void setPageFileListeners(PageFileListeners listeners);

// Hands what the page answered since the last call to the listeners (the platform's frame start).
void deliverPageAnswers();

} // namespace nf::web
