/*
 * Gathers the English texts found in the package's JSON and in the code's own table into one list
 * without duplicates, then holds each language's catalogue against that list or writes the list
 * out as a gettext template. Both jobs start from usedTexts, which picks one of two recursive
 * walkers per JSON file and feeds them into a shared Collector. A text is identified throughout by
 * its context and English together, so the same words may appear twice under different contexts.
 * Problems go to the report and checking continues, so one run shows as many of them as it can.
 */
#include "game/content/TextsCheck.h"

#include "game/content/Texts.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <functional>
#include <map>
#include <set>

namespace nightfold {

namespace {

// The catalogue's record fields a player reads, with their context and a word for the translator.
struct RecordField {
    std::string_view key;
    std::string_view context;
    std::string_view comment;
};
// A key listed here is collected at whatever depth it occurs in a catalogue file. The context
// becomes half of the text's identity, so changing one here orphans the translations filed under
// the old one.
constexpr RecordField kRecordFields[] = {
    {"animalName", text_context::kAnimal, "An animal's name, the title of its tip in the shop."},
    {"petName", text_context::kPet, "A pet's name, the title of its tip in the shop."},
    {"questName", text_context::kQuest, "A daily quest, in the quest list (short)."},
    {"archivementName", text_context::kAchievement,
     "An achievement's title, in the achievements list (short)."},
    {"toolTipText", text_context::kTip, "A tip: the shop's words on an animal or a pet, or a tutorial step."},
};

// The components whose fields hold texts a player reads: a Text's text, a test video's titles.
struct ComponentTexts {
    std::string_view type;
    std::string_view field;
};
// A field may hold one string or an array of strings; collectComponents accepts both.
constexpr ComponentTexts kComponentTexts[] = {{"Text", "text"}, {"AdTestCard", "titles"}};

// Keeps pure numbers and punctuation such as "12:30" away from translators. Bytes from 0x80 up
// belong to multi-byte UTF-8 characters and count as letters, and the unsigned char keeps them in
// the range std::isalpha accepts. The d of "%d" is a letter too, so a bare placeholder is
// collected.
bool hasLetter(std::string_view s) {
    for (unsigned char c : s)
        if (std::isalpha(c) || c >= 0x80)
            return true;
    return false;
}

// The size test comes first because size() - 5 would wrap around for a shorter path.
bool isJson(const std::string& path) {
    return path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0;
}

// Templates and scene files hold components; the other JSON files of the package are the catalogue's.
bool holdsComponents(const std::string& path) {
    // The templates folder may sit anywhere in the path, while scenes must be at its very start:
    // rfind with position 0 can match only there.
    return path.find("/templates/") != std::string::npos || path.rfind("assets/scenes/", 0) == 0;
}

class Collector {
public:
    // The first sighting of a context and English pair wins; later ones are dropped along with
    // their plural, comment and place.
    void add(std::string context, std::string english, std::string plural, std::string comment,
             const std::string& where) {
        // Copies both strings, since the originals are moved into the list below.
        const auto key = std::make_pair(context, english);
        if (index_.count(key))
            return;
        index_.emplace(key, texts_.size());
        texts_.push_back(
            {std::move(context), std::move(english), std::move(plural), std::move(comment), where});
    }
    std::vector<UsedText> take() { return std::move(texts_); }

private:
    // Serves only to recognise duplicates. The vector beside it keeps the order of first sight,
    // which the sorted map would lose.
    std::map<std::pair<std::string, std::string>, size_t> index_;
    std::vector<UsedText> texts_;
};

// Recurses through objects and arrays alike, so a component is found however deeply it is nested.
void collectComponents(const nlohmann::json& v, const std::string& path, Collector& out) {
    if (v.is_object()) {
        const auto type = v.find("type");
        if (type != v.end() && type->is_string())
            for (const ComponentTexts& c : kComponentTexts) {
                if (*type != c.type)
                    continue;
                const auto translate = v.find("translate");
                // Only an explicit boolean false opts a component out; a missing or non-boolean
                // value leaves it translatable. The break leaves just the table loop, so
                // components nested inside this one are still visited.
                if (translate != v.end() && translate->is_boolean() && !translate->get<bool>())
                    break;
                const auto ctx = v.find("context");
                const std::string context = ctx != v.end() && ctx->is_string() ? ctx->get<std::string>() : "";
                const auto field = v.find(c.field);
                if (field == v.end())
                    break;
                const auto one = [&](const nlohmann::json& s) {
                    if (s.is_string() && hasLetter(s.get_ref<const std::string&>()))
                        out.add(context, s.get<std::string>(), "", "", path);
                };
                if (field->is_array())
                    for (const auto& s : *field)
                        one(s);
                else
                    one(*field);
            }
    }
    // Also runs for a matched component, whose own fields may hold further components.
    if (v.is_structured())
        for (const auto& item : v)
            collectComponents(item, path, out);
}

// Matches by field name alone, whatever the enclosing record is. A listed field that isn't a
// string adds nothing itself, but its contents are still searched.
void collectRecords(const nlohmann::json& v, const std::string& path, Collector& out) {
    if (v.is_object())
        for (const auto& [key, value] : v.items())
            for (const RecordField& f : kRecordFields)
                if (key == f.key && value.is_string() && hasLetter(value.get_ref<const std::string&>()))
                    out.add(std::string(f.context), value.get<std::string>(), "", std::string(f.comment),
                            path);
    if (v.is_structured())
        for (const auto& item : v)
            collectRecords(item, path, out);
}

// Writes a PO string literal on one line: a quote or backslash gains a backslash, and a line break
// becomes the two characters \n.
std::string poQuoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string describe(const std::string& context, const std::string& english) {
    return poQuoted(english) + (context.empty() ? "" : " (" + context + ")");
}

} // namespace

// The order is the package's listing, then the position within each file, then the code's table.
// Since the Collector keeps first sightings, a text shared by content and code is credited to the
// content file.
std::vector<UsedText> usedTexts(const nf::assets::Package& package) {
    Collector out;
    for (const std::string& path : package.list("assets")) {
        if (!isJson(path))
            continue;
        const auto text = package.read(path);
        if (!text)
            continue;
        // The false turns exceptions off, so malformed JSON comes back as a discarded value.
        const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_discarded())
            continue; // the catalogue's and the templates' checks report it
        if (holdsComponents(path))
            collectComponents(doc, path, out);
        else
            collectRecords(doc, path, out);
    }
    for (const GameTextEntry& e : kGameTexts)
        out.add(std::string(e.context), std::string(e.english), std::string(e.englishPlural),
                std::string(e.comment), "the game's code");
    return out.take();
}

void checkTexts(const nf::assets::Package& package, const ContentCheckOptions& options,
                ContentReport& report) {
    // byKey holds pointers into this vector, so it must stay unchanged and alive for the whole
    // check.
    const std::vector<UsedText> used = usedTexts(package);
    std::map<std::pair<std::string, std::string>, const UsedText*> byKey;
    for (const UsedText& u : used)
        byKey.emplace(std::make_pair(u.context, u.english), &u);

    // Looks for stray catalogues first. English is left out of the match, so a catalogue for it is
    // reported as well.
    for (const std::string& file : package.list("assets/texts")) {
        bool known = false;
        for (std::string_view language : kLanguages)
            known = known || (language != kEnglish && file == textsFile(language));
        if (!known)
            report.error(file + ": a catalogue of a language the game does not offer (it offers " + [] {
                std::string list;
                for (std::string_view l : kLanguages)
                    list += (list.empty() ? "" : ", ") + std::string(l);
                return list;
            }() + ")");
    }

    for (std::string_view language : kLanguages) {
        if (language == kEnglish)
            continue; // the language the texts are written in
        const std::string file = textsFile(language);
        const auto bytes = package.read(file);
        if (!bytes) {
            const std::string text = file + ": the catalogue is not in the package, so " +
                                     std::to_string(used.size()) + " texts have no translation";
            if (options.missingFilesAreWarnings)
                report.warning(text); // a package in the making, as with its pictures and font
            else
                report.error(text);
            // One message stands for the whole language; going on would report every text
            // separately.
            continue;
        }
        PoCatalogue catalogue;
        std::string error;
        if (!parsePo(*bytes, catalogue, &error)) {
            report.error(file + ": " + error);
            continue;
        }
        // A header without a Plural-Forms line counts as 0 forms and is caught here too. The
        // messages are still checked afterwards.
        if (catalogue.headerPluralForms() != pluralForms(language))
            report.error(file + ": its header's Plural-Forms gives " +
                         std::to_string(catalogue.headerPluralForms()) + " forms; the language has " +
                         std::to_string(pluralForms(language)));
        // Holds the texts this catalogue has dealt with. An entry goes in when its message is met,
        // which exposes duplicates, and comes out again if the translation proves unfinished;
        // whatever is absent at the end is reported as missing.
        std::set<std::pair<std::string, std::string>> translated;
        for (const PoMessage& m : catalogue.messages) {
            const std::string at = file + ":" + std::to_string(m.line) + ": ";
            const auto it = byKey.find({m.context, m.id});
            if (it == byKey.end()) {
                report.error(at + describe(m.context, m.id) + " is a text nothing in the game shows");
                continue;
            }
            if (!translated.insert({m.context, m.id}).second) {
                report.error(at + describe(m.context, m.id) + " is translated twice");
                continue;
            }
            const UsedText& u = *it->second;
            // Both sides must agree on having a plural. On a mismatch the text stays in the set,
            // so it isn't reported a second time as missing.
            if (u.englishPlural.empty() != m.idPlural.empty()) {
                report.error(at + describe(m.context, m.id) +
                             (u.englishPlural.empty() ? " has plural forms; the game's text has none"
                                                      : " needs its plural forms (msgid_plural)"));
                continue;
            }
            if (!m.idPlural.empty() && m.strings.size() != size_t(pluralForms(language)))
                report.error(at + describe(m.context, m.id) + " has " + std::to_string(m.strings.size()) +
                             " plural forms; the language has " + std::to_string(pluralForms(language)));
            // A fuzzy mark or a single empty plural form is enough to make the whole message
            // unfinished.
            bool empty = m.fuzzy;
            for (const std::string& s : m.strings) {
                empty = empty || s.empty();
                // Each form is compared with the English singular, plural forms included. Values
                // are compared in the order they are given, not the order they appear: for "%d of
                // %s", "%2$s: %1$d" passes but "%s: %d" is reported.
                if (!s.empty() && placeholders(s) != placeholders(u.english))
                    report.error(at + describe(m.context, m.id) + ": the translation " + poQuoted(s) +
                                 " does not take the same values (%d, %s) as the English");
            }
            if (empty)
                translated.erase({m.context, m.id});
        }
        for (const UsedText& u : used)
            if (!translated.count({u.context, u.english}))
                report.error(file + ": " + describe(u.context, u.english) + ", shown by " + u.where +
                             ", has no translation");
    }
}

// The leading empty msgid is the PO header entry; declaring UTF-8 there lets the gettext tools
// read non-ASCII texts correctly.
std::string textsTemplate(const nf::assets::Package& package) {
    std::string out = "# The texts Nightfold shows, in English: the template every language's catalogue\n"
                      "# is made from (msginit) and kept up to date with (msgmerge).\n"
                      "msgid \"\"\n"
                      "msgstr \"\"\n"
                      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                      "\"Content-Transfer-Encoding: 8bit\\n\"\n";
    for (const UsedText& u : usedTexts(package)) {
        out += "\n";
        if (!u.comment.empty())
            out += "#. " + u.comment + "\n";
        out += "#: " + u.where + "\n";
        // The flag tells gettext's tools to treat the text as a format string, so msgfmt's format
        // check covers its translations.
        if (placeholders(u.english).size())
            out += "#, c-format\n";
        if (!u.context.empty())
            out += "msgctxt " + poQuoted(u.context) + "\n";
        out += "msgid " + poQuoted(u.english) + "\n";
        if (u.englishPlural.empty()) {
            out += "msgstr \"\"\n";
        } else {
            out += "msgid_plural " + poQuoted(u.englishPlural) + "\n";
            // Two empty slots, matching English's singular and plural; a language's own count is
            // checked in its catalogue by checkTexts.
            out += "msgstr[0] \"\"\nmsgstr[1] \"\"\n";
        }
    }
    return out;
}

} // namespace nightfold
