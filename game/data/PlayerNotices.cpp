/*
 * Keeps one process-wide board of keyed notices and a change counter that the posting and clearing
 * calls share. A call that alters the board moves the counter on and one that changes nothing
 * leaves it, so a reader can compare counters instead of texts. A separate helper words system
 * error numbers without touching the board.
 */
#include "game/data/PlayerNotices.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace nightfold {

namespace {

struct Board {
    std::vector<PlayerNotices::Notice> notices;
    uint64_t version = 0;
};

Board& board() {
    static Board b;
    return b;
}

} // namespace

// A known key keeps its place when its text changes, and a new key goes last, so the front stays
// the oldest. Posting the same text again leaves the version alone.
void PlayerNotices::Post(std::string key, std::string text) {
    Board& b = board();
    auto it = std::find_if(b.notices.begin(), b.notices.end(), [&](const Notice& n) { return n.key == key; });
    if (it != b.notices.end()) {
        if (it->text == text)
            return;
        it->text = std::move(text);
    } else {
        b.notices.push_back({std::move(key), std::move(text)});
    }
    ++b.version;
}

void PlayerNotices::Clear(std::string_view key) {
    Board& b = board();
    const auto gone =
        std::remove_if(b.notices.begin(), b.notices.end(), [&](const Notice& n) { return n.key == key; });
    if (gone != b.notices.end()) {
        b.notices.erase(gone, b.notices.end());
        ++b.version;
    }
}

void PlayerNotices::DismissFirst() {
    Board& b = board();
    if (!b.notices.empty()) {
        b.notices.erase(b.notices.begin());
        ++b.version;
    }
}

void PlayerNotices::ClearAll() {
    Board& b = board();
    if (!b.notices.empty()) {
        b.notices.clear();
        ++b.version;
    }
}

const std::vector<PlayerNotices::Notice>& PlayerNotices::All() {
    return board().notices;
}

uint64_t PlayerNotices::Version() {
    return board().version;
}

std::string PlayerNotices::Reason(int errorCode) {
    switch (errorCode) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return "the disk is full";
    case EROFS:
        return "the disk is read-only";
    case EACCES:
    case EPERM:
        return "the game may not write in its data folder";
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
        return "a folder stands where its file should be";
    case EIO:
        return "the disk reported an error";
    default:
        // strerror(0) would describe success, so 0 gets a general phrase instead.
        return errorCode ? std::string(std::strerror(errorCode)) : std::string("the disk refused it");
    }
}

} // namespace nightfold
