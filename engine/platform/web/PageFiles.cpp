/*
 * Passes requests for downloads, the clipboard, the file picker and storage straight to the page's
 * JavaScript, and queues what the page answers. The exported C functions at the end append to one
 * shared queue, and deliverPageAnswers empties it into the listeners, so a listener runs inside
 * the frame and not inside a browser callback. Listeners should be set before the first delivery,
 * since an answer without one is dropped.
 */
#include "engine/platform/web/PageFiles.h"

#include <emscripten.h>

#include <cstdlib>
#include <deque>
#include <variant>

namespace nf::web {

namespace {

struct Copied {
    bool copied;
    std::string why;
};
struct FileChosen {
    std::filesystem::path file;
};
struct TextPasted {
    std::string text;
};
struct KeepingChanged {};
using Answer = std::variant<Copied, FileChosen, TextPasted, KeepingChanged>;

struct PageFiles {
    PageFileListeners listeners;
    std::deque<Answer> answers;
    bool askedToKeep = false;
};

PageFiles& state() {
    static PageFiles s;
    return s;
}

// The slice copies the bytes out of the heap, so the page may go on using them after the C++
// string is gone. The length is passed separately, so zero bytes inside the data survive.
EM_JS(int, jsOfferDownload, (const char* name, const char* bytes, int length), {
    return Module.nightfoldFiles.offerDownload(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length)) ? 1
                                                                                                        : 0;
});
EM_JS(void, jsCopyText, (const char* text), { Module.nightfoldFiles.copyText(UTF8ToString(text)); });
EM_JS(void, jsChooseFile, (double maxBytes), { Module.nightfoldFiles.chooseFile(maxBytes); });
EM_JS(void, jsAskForText, (const char* prompt), { Module.nightfoldFiles.askForText(UTF8ToString(prompt)); });
EM_JS(int, jsKeeping, (), { return Module.nightfoldFiles.keeping(); });
EM_JS(void, jsAskToKeep, (), { Module.nightfoldFiles.askToKeep(); });

} // namespace

bool offerDownload(const std::string& fileName, const std::string& bytes, std::string* error) {
    if (jsOfferDownload(fileName.c_str(), bytes.data(), int(bytes.size())))
        return true;
    if (error)
        *error = "this browser does not let the page offer a download";
    return false;
}

void copyText(const std::string& text) {
    jsCopyText(text.c_str());
}

void chooseFile(std::size_t maxBytes) {
    jsChooseFile(double(maxBytes));
}

void askForText(const std::string& prompt) {
    jsAskForText(prompt.c_str());
}

// Asks the page afresh on each call. Codes other than 2 and 0, such as 1, count as storage that
// may be cleared.
Keeping keeping() {
    switch (jsKeeping()) {
    case 2:
        return Keeping::Lasting;
    case 0:
        return Keeping::Nothing;
    default:
        return Keeping::MayBeCleared;
    }
}

void askToKeep() {
    if (state().askedToKeep)
        return;
    // Set before the call, so the many later saves ask nothing, whatever the browser answers.
    state().askedToKeep = true;
    jsAskToKeep();
}

void setPageFileListeners(PageFileListeners listeners) {
    state().listeners = std::move(listeners);
}

void deliverPageAnswers() {
    PageFiles& s = state();
    while (!s.answers.empty()) {
        Answer answer = std::move(s.answers.front());
        // Removed before its listener runs, so an answer queued by that listener goes to the back
        // and is still delivered in this same loop.
        s.answers.pop_front();
        const PageFileListeners& l = s.listeners;
        if (auto* a = std::get_if<Copied>(&answer); a && l.copied)
            l.copied(a->copied, a->why);
        else if (auto* f = std::get_if<FileChosen>(&answer); f && l.fileChosen)
            l.fileChosen(f->file);
        else if (auto* t = std::get_if<TextPasted>(&answer); t && l.textPasted)
            l.textPasted(t->text);
        else if (std::holds_alternative<KeepingChanged>(answer) && l.keepingChanged)
            l.keepingChanged();
    }
}

} // namespace nf::web

// ---- the page's answers (engine/platform/web/files.js)

extern "C" {

// The text is copied into the queued answer, so the page's buffer need only last for this call; a
// null becomes an empty string.
EMSCRIPTEN_KEEPALIVE void nightfold_copy_finished(int copied, const char* why) {
    nf::web::state().answers.push_back(nf::web::Copied{copied != 0, why ? why : ""});
}

EMSCRIPTEN_KEEPALIVE void nightfold_file_chosen(const char* path) {
    nf::web::state().answers.push_back(nf::web::FileChosen{path ? path : ""});
}

EMSCRIPTEN_KEEPALIVE void nightfold_text_pasted(const char* text) {
    nf::web::state().answers.push_back(nf::web::TextPasted{text ? text : ""});
}

EMSCRIPTEN_KEEPALIVE void nightfold_keeping_changed() {
    nf::web::state().answers.push_back(nf::web::KeepingChanged{});
}
}
