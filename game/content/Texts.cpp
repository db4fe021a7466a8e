/*
 * Turns the game's English texts into the player's language and groups the digits of its numbers.
 * Texts::use reads a .po file from the package through parsePo and keeps the fully translated,
 * non-fuzzy messages under a key of context and English text. Tr and TrCount take an entry of the
 * game's text table, look it up in the current Texts and put values in with fillIn; TrContent only
 * looks up. The current Texts and a generation number live in one shared state, and a replacement
 * of the texts raises the number. A text without a usable translation comes out in English.
 */
#include "game/content/Texts.h"

#include "engine/assets/Package.h"

#include <cctype>
#include <cstdlib>

namespace nightfold {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The generation lets a caller that remembers it see that strings it fetched earlier may be out of
// date.
struct State {
    Texts texts;
    uint64_t generation = 1;
};

State& state() {
    static State s;
    return s;
}

// The grouping of each language's numbers (empty: plain digits).
std::string_view groupSeparator(std::string_view language) {
    if (language == "de" || language == "es" || language == "pt_BR")
        return ".";
    if (language == "fr" || language == "ru")
        return "\u00A0"; // a space that never breaks the number across lines
    return {};
}

} // namespace

std::string Texts::keyOf(std::string_view context, std::string_view id) {
    // As a compiled catalogue keys its messages: the context, EOT, the id.
    std::string key(context);
    // The separator keeps context "sign" with id "OPEN" apart from an empty context with id
    // "signOPEN".
    key += '\x04';
    key += id;
    return key;
}

std::string supportedLanguage(std::string_view tag) {
    // "de_DE.UTF-8@euro" → "de_de"; "pt-BR" → "pt_br".
    std::string t = lower(tag.substr(0, tag.find_first_of(".@")));
    for (char& c : t)
        if (c == '-')
            c = '_';
    const std::string base = t.substr(0, t.find('_'));
    // Answered before the loop, since a base cut at '_' can never equal "pt_BR".
    if (base == "pt")
        return "pt_BR"; // the one Portuguese the game speaks
    for (std::string_view code : kLanguages)
        if (base == code)
            return std::string(code);
    return {};
}

std::string chooseLanguage(const std::vector<std::string>& preferred) {
    for (const std::string& tag : preferred)
        if (std::string code = supportedLanguage(tag); !code.empty())
            return code;
    return std::string(kEnglish);
}

std::vector<std::string> systemLanguagesFromEnvironment() {
    std::vector<std::string> tags;
    const auto value = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    // The C locale asks for no language: gettext ignores LANGUAGE then, and so does the game.
    std::string locale;
    // The first variable that is not empty decides; later ones are not looked at.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = value(name); !locale.empty())
            break;
    const std::string name = locale.substr(0, locale.find('.'));
    // "C.UTF-8" has been cut to "C" and ends here too, as does a locale that none of the three
    // variables gives.
    if (name == "C" || name == "POSIX" || name.empty())
        return tags;
    const std::string list = value("LANGUAGE");
    for (size_t start = 0; start < list.size();) {
        // Empty entries are passed over, so "de::fr" gives de and fr. The locale itself is added
        // after the list, as the last resort.
        const size_t end = std::min(list.find(':', start), list.size());
        if (end > start)
            tags.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    tags.push_back(locale);
    return tags;
}

int pluralForms(std::string_view language) {
    return language == "ru" ? 3 : 2;
}

int pluralForm(std::string_view language, int64_t n) {
    if (n < 0)
        n = -n;
    // 1 and 21 take form 0, 2 and 24 form 1, and 5, 11 and 12 form 2.
    if (language == "ru")
        return n % 10 == 1 && n % 100 != 11                                    ? 0
               : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1
                                                                               : 2;
    // Here 0 takes the singular form; under the rule below, which English follows, 0 takes the
    // plural.
    if (language == "fr" || language == "pt_BR")
        return n > 1 ? 1 : 0;
    return n != 1 ? 1 : 0;
}

std::string textsFile(std::string_view language) {
    return "assets/texts/" + std::string(language) + ".po";
}

int PoCatalogue::headerPluralForms() const {
    const size_t at = header.find("nplurals=");
    if (at == std::string::npos)
        return 0;
    // The 9 is the length of "nplurals=", so atoi starts at the number itself.
    return std::atoi(header.c_str() + at + 9);
}

namespace {

// A quoted string starting at `s` (which begins with '"'), unescaped; false when malformed.
bool readQuoted(std::string_view s, std::string& out) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return false;
    // Visits only what lies between the outer quotes; a bare quote in there makes the string
    // malformed.
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c == '"')
            return false;
        if (c == '\\') {
            // The character after a backslash must come before the closing quote, so a backslash
            // right in front of that quote is refused.
            if (i + 2 >= s.size())
                return false;
            switch (s[++i]) {
            case 'n':
                c = '\n';
                break;
            case 't':
                c = '\t';
                break;
            case '"':
                c = '"';
                break;
            case '\\':
                c = '\\';
                break;
            default:
                return false;
            }
        }
        // Adds to out without clearing it, which lets parsePo join continuation lines to the
        // string they continue.
        out += c;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    // Taking off '\r' lets files with Windows line ends parse the same way.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// Holds one message at a time until the next msgctxt or msgid, or the end of the text, closes it.
// After a failure, out may hold the messages before the bad line, so its content counts only when
// the result is true.
bool parsePo(std::string_view text, PoCatalogue& out, std::string* error) {
    out = {};
    PoMessage message;
    bool haveId = false, fuzzyNext = false;
    // Points into message. A blank line or a comment clears it and each accepted keyword sets it
    // anew, so no text is added to a message already closed.
    std::string* continued = nullptr; // the string a following "..." line adds to
    int lineNumber = 0;
    const auto fail = [&](const std::string& what) {
        if (error)
            *error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    // Closes the message being read: without an id there is nothing to do, and an id without a
    // msgstr fails. The entry with neither id nor context is the catalogue's header and is kept
    // apart.
    const auto finish = [&]() -> bool {
        if (!haveId)
            return true;
        if (message.strings.empty())
            return false;
        if (message.id.empty() && message.context.empty())
            out.header = message.strings[0];
        else
            out.messages.push_back(std::move(message));
        message = {};
        haveId = false;
        return true;
    };
    // A text without a final line break still has its last line read: end becomes size(), then
    // start passes it and the loop stops.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty()) {
            continued = nullptr;
            continue;
        }
        if (line.front() == '#') {
            continued = nullptr;
            // The flag stands above its message, so it is remembered until the next msgid takes
            // it.
            if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string_view::npos)
                fuzzyNext = true;
            continue; // comments, references, flags, obsolete messages
        }
        if (line.front() == '"') {
            if (!continued)
                return fail("a string that continues nothing");
            if (!readQuoted(line, *continued))
                return fail("a malformed string");
            continue;
        }
        const size_t space = line.find(' ');
        if (space == std::string_view::npos)
            return fail("a keyword without its string");
        const std::string_view keyword = line.substr(0, space);
        const std::string_view quoted = trim(line.substr(space + 1));
        std::string value;
        if (!readQuoted(quoted, value))
            return fail("a malformed string");
        // A msgid that follows its own msgctxt closes nothing, because haveId is still false then.
        if ((keyword == "msgctxt" || keyword == "msgid") && haveId && !finish())
            return fail("a message without its msgstr");
        if (keyword == "msgctxt") {
            message.context = std::move(value);
            continued = &message.context;
        } else if (keyword == "msgid") {
            haveId = true;
            message.id = std::move(value);
            message.line = lineNumber;
            message.fuzzy = fuzzyNext;
            fuzzyNext = false;
            continued = &message.id;
        } else if (keyword == "msgid_plural") {
            if (!haveId || !message.strings.empty())
                return fail("msgid_plural out of place");
            message.idPlural = std::move(value);
            continued = &message.idPlural;
        } else if (keyword == "msgstr" || keyword.rfind("msgstr[", 0) == 0) {
            if (!haveId)
                return fail("a msgstr without its msgid");
            const bool indexed = keyword != "msgstr";
            if (indexed != !message.idPlural.empty())
                return fail(indexed ? "msgstr[N] of a message without a plural"
                                    : "msgstr of a message with a plural");
            // The 7 skips "msgstr[". The index must equal the number of forms so far, so a form's
            // place in the vector is the number getPlural looks it up by.
            if (indexed && std::atoi(keyword.data() + 7) != int(message.strings.size()))
                return fail("plural forms out of order");
            message.strings.push_back(std::move(value));
            // Taken after push_back, which may move the strings already there.
            continued = &message.strings.back();
        } else {
            return fail("an unknown keyword");
        }
    }
    if (haveId && !finish())
        return fail("a message without its msgstr");
    return true;
}

// Gives the kind of each value by its place: "%2$s has %1$d" gives d, then s. The result is as
// long as the number of placeholders; a place beyond that is dropped and one that is not named
// stays 0, so "%s %3$d" gives s and 0.
std::vector<char> placeholders(std::string_view text) {
    std::vector<std::pair<int, char>> found; // place (0: in turn), kind
    int inTurn = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        size_t j = i + 1;
        int place = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            place = place * 10 + (text[j++] - '0');
        if (place && j < text.size() && text[j] == '$')
            ++j;
        else {
            // Digits without a '$' name no place, so reading goes back to just after the '%'.
            place = 0;
            j = i + 1;
        }
        if (j >= text.size())
            break;
        if (text[j] == '%') {
            i = j;
            continue;
        }
        if (text[j] == 'd' || text[j] == 's')
            found.emplace_back(place ? place : ++inTurn, text[j]);
        i = j;
    }
    std::vector<char> kinds(found.size(), 0);
    for (const auto& [place, kind] : found)
        if (place >= 1 && size_t(place) <= kinds.size())
            kinds[size_t(place) - 1] = kind;
    return kinds;
}

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t inTurn = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        size_t j = i + 1;
        size_t place = 0;
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])))
            place = place * 10 + size_t(pattern[j++] - '0');
        if (place && j < pattern.size() && pattern[j] == '$')
            ++j;
        else {
            place = 0;
            j = i + 1;
        }
        if (j < pattern.size() && pattern[j] == '%' && place == 0) {
            out += '%';
            i = j;
        } else if (j < pattern.size() && (pattern[j] == 'd' || pattern[j] == 's')) {
            // "%2$s" takes the second value and leaves the running count alone; only placeholders
            // without a place move it on.
            const size_t index = place ? place - 1 : inTurn++;
            // A placeholder without a value is copied as written, so "Day %d" with no values stays
            // "Day %d".
            if (index < values.size())
                out += *(values.begin() + index);
            else
                out.append(pattern.substr(i, j - i + 1));
            i = j;
        } else {
            // A '%' that starts no placeholder is copied, and what follows it is read as ordinary
            // text.
            out += '%';
        }
    }
    return out;
}

const Texts& Texts::current() {
    return state().texts;
}

uint64_t Texts::generation() {
    return state().generation;
}

void Texts::useEnglish() {
    state().texts = Texts{};
    ++state().generation;
}

// English goes in first, so a missing or malformed file leaves the game in English. The new texts
// are built aside and replace it only once the whole file has parsed; the generation then rises a
// second time.
bool Texts::use(const nf::assets::Package& package, std::string_view language, std::string* error) {
    useEnglish();
    if (language == kEnglish)
        return true;
    const auto bytes = package.read(textsFile(language));
    PoCatalogue catalogue;
    std::string why = "it is not in the package";
    // parsePo runs only when there are bytes, so the first wording of why stands for an absent
    // file.
    if (!bytes || !parsePo(*bytes, catalogue, &why)) {
        if (error)
            *error = textsFile(language) + ": " + why;
        return false;
    }
    Texts texts;
    texts.language_ = std::string(language);
    for (PoMessage& m : catalogue.messages) {
        // One empty form is enough to leave the whole message out, so a half-translated plural is
        // shown in English throughout.
        bool translated = !m.fuzzy;
        for (const std::string& s : m.strings)
            translated = translated && !s.empty();
        if (translated)
            texts.messages_[keyOf(m.context, m.id)] = std::move(m.strings);
    }
    state().texts = std::move(texts);
    ++state().generation;
    return true;
}

std::string Texts::get(std::string_view context, std::string_view english) const {
    if (!messages_.empty()) {
        const auto it = messages_.find(keyOf(context, english));
        // front() is there to return, since parsePo refuses a message without a msgstr.
        if (it != messages_.end())
            return it->second.front();
    }
    return std::string(english);
}

std::string Texts::getPlural(std::string_view context, std::string_view english,
                             std::string_view englishPlural, int64_t n) const {
    if (!messages_.empty()) {
        const auto it = messages_.find(keyOf(context, english));
        // The form follows the catalogue's language. If the message is missing or has too few
        // forms, the English text is picked by the English rule instead.
        const size_t form = size_t(pluralForm(language_, n));
        if (it != messages_.end() && form < it->second.size())
            return it->second[form];
    }
    return std::string(pluralForm(kEnglish, n) == 0 ? english : englishPlural);
}

std::string Texts::number(int64_t value) const {
    std::string digits = std::to_string(value);
    const std::string_view separator = groupSeparator(language_);
    const size_t sign = value < 0 ? 1 : 0;
    // Numbers of up to four digits stay whole, so 1234 gets no separator; the minus sign is not
    // counted.
    if (separator.empty() || digits.size() - sign < 5)
        return digits;
    // Works from the right, so places still to come do not shift: in German 1234567 becomes
    // 1234.567, then 1.234.567. The bound keeps a separator from standing before the first digit
    // or right after the sign.
    for (size_t at = digits.size(); at > sign + 3; at -= 3)
        digits.insert(at - 3, separator);
    return digits;
}

std::string Tr(GameText text, std::initializer_list<std::string_view> values) {
    const GameTextEntry& e = entryOf(text);
    return fillIn(Texts::current().get(e.context, e.english), values);
}

std::string TrCount(GameText text, int64_t count) {
    const GameTextEntry& e = entryOf(text);
    const std::string n = std::to_string(count);
    const Texts& texts = Texts::current();
    // The count picks the plural form here and then fills the placeholder as plain digits, without
    // the grouping of TrNumber.
    const std::string pattern = e.englishPlural.empty()
                                    ? texts.get(e.context, e.english)
                                    : texts.getPlural(e.context, e.english, e.englishPlural, count);
    return fillIn(pattern, {n});
}

// Placeholders in the text come back untouched, as nothing is filled in here.
std::string TrContent(std::string_view context, std::string_view english) {
    return Texts::current().get(context, english);
}

std::string TrNumber(int64_t value) {
    return Texts::current().number(value);
}

} // namespace nightfold
