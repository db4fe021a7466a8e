#pragma once
// FarmTransfer: how a farm leaves this device and comes in from another. The game knows nothing
// of windows or pages; the app lends it a FarmHost: on the desktop an export is written into the
// player's download folder and its code put on the clipboard, and a farm comes in as a file
// dropped on the window or a code on the clipboard; in a browser an export is a download, and a
// farm comes in through the page's file picker or its box for pasting a code.
//
// What comes in arrives between frames, on the game's thread, and goes to the receiver (the
// settings panel, while it lives).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace nightfold {

// How this device keeps the farm, for the settings panel's line.
enum class FarmKeeping {
    Desktop,      // a folder of the player's own
    KeptForGood,  // a browser that granted lasting storage
    MayBeCleared, // a browser that may clear the page's storage when space runs low
    KeepsNothing, // a browser that keeps nothing for the page (a private window)
};

struct FarmOffer {
    bool ok = false;
    std::string place; // where it went: a path, or "your downloads (NAME)"
    std::string error; // why not, in the player's words
};

enum class FarmCopy { Copied, Pending, Failed };

struct FarmHost {
    // Hands an export to the player under `fileName`.
    std::function<FarmOffer(const std::string& fileName, const std::string& bytes)> offerFile;
    // Puts a code on the clipboard; Pending when the answer comes later (CopyFinished).
    std::function<FarmCopy(const std::string& text, std::string* why)> copyText;
    // The clipboard's text, for Paste code; empty where the page asks for the code instead.
    std::function<std::optional<std::string>()> clipboardText;
    // The page's file picker (its choice comes to FileArrived); empty where files are dropped.
    std::function<void()> chooseFile;
    // The page's box for pasting a code (what is pasted comes to CodeArrived).
    std::function<void()> askForCode;
    std::function<FarmKeeping()> keeping;
};

class FarmTransfer {
public:
    FarmTransfer() = delete;

    static void SetHost(FarmHost host);
    static const FarmHost& Host();

    // What comes in from outside the game.
    struct Delivery {
        enum class Kind { File, Code, CopyFinished, KeepingChanged } kind = Kind::File;
        std::filesystem::path file; // File: where to read it
        std::string code;           // Code: the text pasted
        bool copied = false;        // CopyFinished: whether the code is on the clipboard
        std::string why;            // CopyFinished: why not
    };
    using Receiver = std::function<void(const Delivery&)>;
    // One receiver at a time; an empty function removes it. Deliveries without one are dropped
    // (and logged).
    static void SetReceiver(Receiver receiver);

    static void FileArrived(const std::filesystem::path& file);
    static void CodeArrived(std::string code);
    static void CopyFinished(bool copied, std::string why);
    static void KeepingChanged();

private:
    static void deliver(const Delivery& delivery);
};

} // namespace nightfold
