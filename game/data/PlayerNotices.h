#pragma once
// PlayerNotices: what the player must be told about their farm's files, in plain words that say
// what to do: a save that failed, a damaged save set aside, storage that keeps nothing. The file
// layer and the platform post them; the farm's notice banner shows them, the oldest first, until
// the player taps it away. A notice has a key: posting the same key again replaces its text (a save
// that keeps failing is one notice), and the event it tells of can clear it (the next save that
// succeeds).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nightfold {

class PlayerNotices {
public:
    struct Notice {
        std::string key;
        std::string text;
    };

    PlayerNotices() = delete;

    static void Post(std::string key, std::string text);
    static void Clear(std::string_view key);
    // The player has read the oldest notice.
    static void DismissFirst();
    static void ClearAll();
    static const std::vector<Notice>& All();
    // Moves on with every change, so a reader can tell at a glance whether anything is new.
    static uint64_t Version();

    // The player's words for a system error number of a failed write or read ("the disk is full").
    static std::string Reason(int errorCode);
};

} // namespace nightfold
