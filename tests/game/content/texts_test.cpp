// The languages' catalogues: reading gettext files, plural forms, filling in values, the system's
// language, numbers, and the check that holds every language to the texts the game shows.

#include "ContentFixture.h"

#include "game/content/Texts.h"
#include "game/content/TextsCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

using namespace nightfold;
using nightfold::testing::ContentFixture;

namespace {

// The message with the empty msgid is the header: it feeds headerPluralForms and is not counted in
// messages, which leaves three.
TEST(Po, ReadsContextsPluralsContinuedStringsEscapesAndFuzzyMarks) {
    // In a raw string \n and \" stay two characters each, so it is parsePo that has to turn them
    // into a newline and a quote.
    const std::string text = R"(# a translator's comment
msgid ""
msgstr ""
"Language: ru\n"
"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : 2);\n"

#: the game's code
msgctxt "sign"
msgid "OPEN"
msgstr "ОТКРЫТО"

msgid "Reward in %d s"
msgid_plural "Reward in %d s"
msgstr[0] "Награда через %d с"
msgstr[1] "Награда "
"через %d с"
msgstr[2] "x"

#, fuzzy
msgid "Say \"hi\"\n"
msgstr "Скажи \"привет\"\\"
)";
    PoCatalogue po;
    std::string error;
    ASSERT_TRUE(parsePo(text, po, &error)) << error;
    EXPECT_EQ(po.headerPluralForms(), 3);
    ASSERT_EQ(po.messages.size(), 3u);
    EXPECT_EQ(po.messages[0].context, "sign");
    EXPECT_EQ(po.messages[0].strings, std::vector<std::string>{"ОТКРЫТО"});
    EXPECT_FALSE(po.messages[0].fuzzy);
    EXPECT_EQ(po.messages[1].idPlural, "Reward in %d s");
    // The second form is written over two lines and joined with nothing between them; the space
    // comes from the end of the first piece.
    EXPECT_EQ(po.messages[1].strings,
              (std::vector<std::string>{"Награда через %d с", "Награда через %d с", "x"}));
    EXPECT_EQ(po.messages[2].id, "Say \"hi\"\n");
    // The text ends in an escaped backslash, so the quote after it closes the string and is not
    // itself escaped.
    EXPECT_EQ(po.messages[2].strings[0], "Скажи \"привет\"\\");
    EXPECT_TRUE(po.messages[2].fuzzy);
    EXPECT_EQ(po.messages[2].line, 20);
}

TEST(Po, AMalformedCatalogueNamesItsLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"msgstr \"x\"\n", "line 1: a msgstr without its msgid"},
        {"msgid \"a\"\nmsgstr \"b\"\nmsgword \"c\"\n", "line 3: an unknown keyword"},
        {"msgid \"a\\q\"\nmsgstr \"b\"\n", "line 1: a malformed string"},
        {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[1] \"b\"\n", "line 3: plural forms out of order"},
        {"msgid \"a\"\nmsgstr[0] \"b\"\n", "line 2: msgstr[N] of a message without a plural"},
        {"msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", "line 3: a message without its msgstr"},
        {"\"stray\"\n", "line 1: a string that continues nothing"},
    };
    for (const auto& [text, expected] : cases) {
        PoCatalogue po;
        std::string error;
        EXPECT_FALSE(parsePo(text, po, &error)) << text;
        EXPECT_EQ(error, expected) << text;
    }
}

// Zero is plural in English but takes the first form in French and Brazilian Portuguese. Russian
// looks at the last two digits: 21 and 101 end in 1 and take form 0, 22 takes form 1, but 11, 12
// and 111 take form 2, as do 5, 25 and 0.
TEST(Texts, PluralFormsFollowEachLanguagesRule) {
    struct Case {
        const char* language;
        int64_t n;
        int form;
    };
    const Case cases[] = {
        {"en", 0, 1},  {"en", 1, 0},   {"en", 2, 1},    {"de", 1, 0},    {"es", 5, 1},  {"fr", 0, 0},
        {"fr", 1, 0},  {"fr", 2, 1},   {"pt_BR", 0, 0}, {"pt_BR", 2, 1}, {"ru", 1, 0},  {"ru", 2, 1},
        {"ru", 4, 1},  {"ru", 5, 2},   {"ru", 11, 2},   {"ru", 12, 2},   {"ru", 21, 0}, {"ru", 22, 1},
        {"ru", 25, 2}, {"ru", 111, 2}, {"ru", 101, 0},  {"ru", 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pluralForm(c.language, c.n), c.form) << c.language << " " << c.n;
    // The catalogue check holds the nplurals in a file's header against this count.
    EXPECT_EQ(pluralForms("ru"), 3);
    EXPECT_EQ(pluralForms("de"), 2);
}

TEST(Texts, ValuesAreFilledInTurnOrByPlace) {
    EXPECT_EQ(fillIn("%d of %d", {"1", "3"}), "1 of 3");
    // A number before the $ picks the value by its place, counted from 1, so a translation can
    // change the word order.
    EXPECT_EQ(fillIn("%2$s, then %1$s", {"eggs", "wool"}), "wool, then eggs");
    EXPECT_EQ(fillIn("100%% sure: %s", {"yes"}), "100% sure: yes");
    EXPECT_EQ(fillIn("%d and %d", {"1"}), "1 and %d"); // a missing value shows where it is missing
    EXPECT_EQ(placeholders("%d of %d"), (std::vector<char>{'d', 'd'}));
    // The kinds are listed by the place of their value, not as they stand in the text: %1$d comes
    // first although it is written second. A translation that reorders its values therefore still
    // compares equal to the English.
    EXPECT_EQ(placeholders("%2$s %1$d"), (std::vector<char>{'d', 's'}));
    // A doubled percent sign is a literal one and takes no value.
    EXPECT_EQ(placeholders("100%% %s"), (std::vector<char>{'s'}));
    EXPECT_TRUE(placeholders("no values").empty());
}

// Case, region, encoding and modifier do not matter, and both - and _ separate the parts. Any
// Portuguese tag tried here leads to pt_BR, the one variant on offer. An empty result means no
// match, which chooseLanguage passes over.
TEST(Texts, TheSystemsLanguageTagPicksALanguageTheGameSpeaks) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"de-AT", "de"},    {"FR-ca", "fr"}, {"es_MX@euro", "es"},
        {"pt-PT", "pt_BR"},    {"pt_BR", "pt_BR"}, {"ru_RU", "ru"}, {"en_GB.UTF-8", "en"},
        {"ja_JP", ""},         {"C", ""},          {"", ""},
    };
    for (const auto& [tag, code] : cases)
        EXPECT_EQ(supportedLanguage(tag), code) << tag;
    // The user's order decides: Japanese is skipped, and Russian wins over German because it comes
    // earlier. When nothing matches, or the list is empty, the choice is English.
    EXPECT_EQ(chooseLanguage({"ja-JP", "ru-RU", "de"}), "ru");
    EXPECT_EQ(chooseLanguage({"ja-JP"}), "en");
    EXPECT_EQ(chooseLanguage({}), "en");
}

// Sets the locale's variables for one test and puts them back after.
class Environment {
public:
    // A null value unsets the variable. Tests name all four locale variables, so that none set on
    // the machine running them leaks into the result.
    explicit Environment(std::map<std::string, const char*> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            // The old value is copied before the change, because setenv may invalidate the pointer
            // getenv returned.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            if (value)
                setenv(name.c_str(), value, 1);
            else
                unsetenv(name.c_str());
        }
    }
    // A variable that was not set before is unset again, not left as an empty string.
    ~Environment() {
        for (const auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

private:
    // The values before the change, by name; nullopt means the variable was not set.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(Texts, TheDesktopsLanguagesAreReadAsGettextReadsThem) {
    {
        Environment env(
            {{"LANGUAGE", "fr:de"}, {"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANG", "ru_RU.UTF-8"}});
        // LANGUAGE is split at its colons and comes first. LANG follows as it stands, encoding
        // included, since LC_ALL and LC_MESSAGES are unset.
        EXPECT_EQ(systemLanguagesFromEnvironment(), (std::vector<std::string>{"fr", "de", "ru_RU.UTF-8"}));
    }
    {
        Environment env(
            {{"LANGUAGE", nullptr}, {"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "es_ES"}});
        // LC_ALL overrides the other two, so neither fr_FR nor es_ES is added after it.
        EXPECT_EQ(systemLanguagesFromEnvironment(), std::vector<std::string>{"de_DE.UTF-8"});
    }
    {
        // The C locale asks for no language, whatever LANGUAGE says.
        Environment env(
            {{"LANGUAGE", "de"}, {"LC_ALL", "C.UTF-8"}, {"LC_MESSAGES", nullptr}, {"LANG", nullptr}});
        EXPECT_TRUE(systemLanguagesFromEnvironment().empty());
    }
}

// The language in use is shared by the whole process: Texts::use sets it, and Tr, TrCount and
// TrNumber read it.
TEST(Texts, ALanguageInUseTranslatesWhatItHasAndLeavesTheRestInEnglish) {
    ContentFixture fixture;
    fixture.write("assets/texts/de.po", R"(msgid ""
msgstr "Plural-Forms: nplurals=2; plural=(n != 1);\n"

msgid "Claim"
msgstr "Abholen"

msgctxt "sign"
msgid "OPEN"
msgstr "OFFEN"

msgid "Reward in %d s"
msgid_plural "Reward in %d s"
msgstr[0] "Noch %d Sekunde"
msgstr[1] "Noch %d Sekunden"

#, fuzzy
msgid "Sell all"
msgstr "Alles weg"

msgid "Keep"
msgstr ""
)");
    auto package = nf::assets::Package::open(fixture.root(), nullptr);
    ASSERT_NE(package, nullptr);
    ASSERT_TRUE(Texts::use(*package, "de"));
    const Texts& texts = Texts::current();
    EXPECT_EQ(texts.language(), "de");
    EXPECT_EQ(texts.get("", "Claim"), "Abholen");
    // Tr finds the entry written under the context "sign", while the next line asks for the same
    // word without a context and gets the English back.
    EXPECT_EQ(Tr(GameText::SignOpen), "OFFEN");
    EXPECT_EQ(texts.get("", "OPEN"), "OPEN"); // another context, another text
    // German uses form 0 for 1 and form 1 for the rest, so the count picks between Sekunde and
    // Sekunden before it is filled in.
    EXPECT_EQ(TrCount(GameText::AdRewardIn, 1), "Noch 1 Sekunde");
    EXPECT_EQ(TrCount(GameText::AdRewardIn, 5), "Noch 5 Sekunden");
    EXPECT_EQ(texts.get("", "Sell all"), "Sell all"); // unfinished work is not shown
    // An empty msgstr counts as no translation, so the button would not go blank.
    EXPECT_EQ(texts.get("", "Keep"), "Keep");
    EXPECT_EQ(texts.get("", "Nothing like it"), "Nothing like it");
    // Four digits stay together, while 12345 is grouped in threes from the right. The minus sign
    // is no digit and gets no dot after it.
    EXPECT_EQ(texts.number(9999), "9999");
    EXPECT_EQ(texts.number(12345), "12.345");
    EXPECT_EQ(texts.number(-2147483647), "-2.147.483.647");

    // A language without a catalogue keeps English, and says why.
    std::string error;
    // A failed switch does not keep the German that was in use; it goes back to English, as the
    // lines below show.
    EXPECT_FALSE(Texts::use(*package, "ru", &error));
    EXPECT_EQ(error, "assets/texts/ru.po: it is not in the package");
    EXPECT_EQ(Texts::current().language(), "en");
    EXPECT_EQ(Tr(GameText::Day, {"4"}), "Day 4");
    EXPECT_EQ(TrCount(GameText::AdRewardIn, 1), "Reward in 1 s");
    EXPECT_EQ(TrNumber(12345), "12345"); // English keeps the plain digits it always showed
    // Puts the shared language back for tests that run later in the same process.
    Texts::useEnglish();
}

// A package of one template showing "Claim" and a German catalogue of every text it and the
// code show, which a test then breaks.
struct TextsFixture {
    ContentFixture fixture;
    // Keyed by context and English text, with the translation as the value. The context is empty
    // for a text without one.
    std::map<std::pair<std::string, std::string>, std::string> german;
    // The doubled backslash puts \n into the file as two characters, since germanErrors pastes
    // this between quotes without escaping it.
    std::string header = "Plural-Forms: nplurals=2; plural=(n != 1);\\n";
    // Appended after the map's messages, for what the map cannot hold: a fuzzy mark, a second
    // translation of one text, or a message without its msgstr.
    std::string extra; // more messages, written as they stand

    // Of the template's three texts only "Claim" needs a translation: "1234" is just digits and
    // "LV1" is marked as not to be translated. The quest's name brings in a text with a context.
    TextsFixture() {
        fixture.write("assets/item/templates/ui/Slot.json",
                      R"({"name": "Slot", "components": [{"type": "Text", "text": "Claim"},
                          {"type": "Text", "text": "1234"}, {"type": "Text", "text": "LV1", "translate": false}]})");
        fixture.write("assets/quest/Quests.json", R"({"list": [{"questName": "Buy a cow"}]})");
        german[{"", "Claim"}] = "Abholen";
        german[{"quest", "Buy a cow"}] = "Kaufe eine Kuh";
        // The code's texts stand as their own translations, so their placeholders match the
        // English without listing them here.
        for (const GameTextEntry& e : kGameTexts)
            german[{std::string(e.context), std::string(e.english)}] = std::string(e.english);
    }
    // Writes the German catalogue from the map, the header and the extra messages, checks the
    // package and returns the errors that name de.po. The other languages have no file in this
    // fixture, and the errors about them are filtered out. The file stays in the fixture after the
    // call.
    std::vector<std::string> germanErrors() {
        std::string po = "msgid \"\"\nmsgstr \"" + header + "\"\n";
        for (const auto& [key, text] : german) {
            po += "\n";
            if (!key.first.empty())
                po += "msgctxt \"" + key.first + "\"\n";
            std::string id;
            // A quote inside the text would end the PO string early, so it is written with a
            // backslash; the translation below gets the same.
            for (char c : key.second)
                id += c == '"' ? std::string("\\\"") : std::string(1, c);
            std::string str;
            for (char c : text)
                str += c == '"' ? std::string("\\\"") : std::string(1, c);
            po += "msgid \"" + id + "\"\n";
            // This text is counted, so it needs msgid_plural and both German forms. Both get the
            // same translation, which is enough for the check.
            if (key.second == entryOf(GameText::AdRewardIn).english)
                po += "msgid_plural \"" + id + "\"\nmsgstr[0] \"" + str + "\"\nmsgstr[1] \"" + str + "\"\n";
            else
                po += "msgstr \"" + str + "\"\n";
        }
        fixture.write("assets/texts/de.po", po + extra);
        auto package = nf::assets::Package::open(fixture.root(), nullptr);
        ContentReport report;
        checkTexts(*package, {}, report);
        std::vector<std::string> out;
        for (const std::string& e : report.errors)
            if (e.find("de.po") != std::string::npos)
                out.push_back(e);
        return out;
    }
};

TEST(TextsCheck, ACompleteLanguagePassesAndEachMissingOneIsNamed) {
    TextsFixture f;
    // This call also writes de.po, and the two checks below rely on it: with German in place, just
    // the other four languages are missing.
    EXPECT_TRUE(f.germanErrors().empty());
    ContentReport report;
    checkTexts(*nf::assets::Package::open(f.fixture.root(), nullptr), {}, report);
    for (std::string_view language : {"fr", "es", "pt_BR", "ru"})
        EXPECT_TRUE(std::any_of(report.errors.begin(), report.errors.end(), [&](const std::string& e) {
            // Searching backwards from position 0 can match only at the start, so this tests how
            // the message begins.
            return e.rfind(textsFile(language) + ": the catalogue is not in the package", 0) == 0;
        })) << language;
    ContentReport lenient;
    checkTexts(*nf::assets::Package::open(f.fixture.root(), nullptr), {/*missingFilesAreWarnings=*/true},
               lenient);
    EXPECT_TRUE(lenient.ok());
    // One warning for each of fr, es, pt_BR and ru; the same findings were errors in the strict
    // check above.
    EXPECT_EQ(lenient.warnings.size(), 4u);
}

// Each case starts from the complete catalogue, damages one thing and expects one particular
// complaint about it.
TEST(TextsCheck, NamesEachTextMissingUnusedOrTakingOtherValues) {
    struct Case {
        const char* what;
        std::function<void(TextsFixture&)> breakIt;
        // A part of one error's text; other errors may come with it.
        std::string expected;
    };
    const Case cases[] = {
        {"a template's text untranslated",
         [](TextsFixture& f) {
             f.german.erase({"", "Claim"});
         },
         "assets/texts/de.po: \"Claim\", shown by assets/item/templates/ui/Slot.json, has no translation"},
        {"a record's text untranslated",
         [](TextsFixture& f) {
             f.german.erase({"quest", "Buy a cow"});
         },
         "\"Buy a cow\" (quest), shown by assets/quest/Quests.json, has no translation"},
        {"an empty translation",
         [](TextsFixture& f) {
             f.german[{"", "Claim"}] = "";
         },
         "\"Claim\", shown by assets/item/templates/ui/Slot.json, has no translation"},
        {"a fuzzy translation",
         [](TextsFixture& f) {
             // The finished entry is removed first, leaving the fuzzy one as the sole translation
             // of "Claim". It reads well but counts as missing.
             f.german.erase({"", "Claim"});
             f.extra = "\n#, fuzzy\nmsgid \"Claim\"\nmsgstr \"Abholen\"\n";
         },
         "\"Claim\", shown by assets/item/templates/ui/Slot.json, has no translation"},
        {"a text nothing shows",
         [](TextsFixture& f) {
             f.german[{"", "Sell all"}] = "Alle verkaufen";
         },
         "\"Sell all\" is a text nothing in the game shows"},
        {"a text of no language's use",
         [](TextsFixture& f) {
             // The template does hold "LV1", but with translate set to false, so a translation of
             // it would never be used.
             f.german[{"", "LV1"}] = "ST1";
         },
         "\"LV1\" is a text nothing in the game shows"},
        {"a text in another context",
         [](TextsFixture& f) {
             // The code shows "OPEN" under the context "sign", so an entry without a context
             // belongs to no text.
             f.german[{"", "OPEN"}] = "OFFEN";
         },
         "\"OPEN\" is a text nothing in the game shows"},
        {"a value lost",
         [](TextsFixture& f) {
             f.german[{"", "Day %d"}] = "Tag";
         },
         "\"Day %d\": the translation \"Tag\" does not take the same values (%d, %s) as the English"},
        {"a value of another kind",
         [](TextsFixture& f) {
             // The number of values is right here, but %s stands where the English takes %d.
             f.german[{"", "Day %d"}] = "Tag %s";
         },
         "the translation \"Tag %s\" does not take the same values"},
        {"a text translated twice", [](TextsFixture& f) { f.extra = "\nmsgid \"Claim\"\nmsgstr \"Nimm\"\n"; },
         "\"Claim\" is translated twice"},
        {"the language's plural forms",
         [](TextsFixture& f) { f.header = "Plural-Forms: nplurals=3; plural=0;\\n"; },
         "assets/texts/de.po: its header's Plural-Forms gives 3 forms; the language has 2"},
        {"a plural given as one text",
         [](TextsFixture& f) {
             // Taken out of the map, where germanErrors would give it plural forms, and written
             // again with a plain msgstr.
             f.german.erase({"", "Reward in %d s"});
             f.extra = "\nmsgid \"Reward in %d s\"\nmsgstr \"Belohnung in %d s\"\n";
         },
         "\"Reward in %d s\" needs its plural forms (msgid_plural)"},
        {"a catalogue that does not read", [](TextsFixture& f) { f.extra = "\nmsgid \"x\"\n"; },
         "assets/texts/de.po: line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture for each case keeps one breakage from showing up in the next.
        TextsFixture f;
        c.breakIt(f);
        const auto errors = f.germanErrors();
        EXPECT_TRUE(
            std::any_of(errors.begin(), errors.end(),
                        [&](const std::string& e) { return e.find(c.expected) != std::string::npos; }))
            << "expected: " << c.expected << "\ngot:\n"
            << [&] {
                   // Joins every error found, so a failure shows what was reported instead; it
                   // runs only when the expectation fails.
                   std::string all;
                   for (const auto& e : errors)
                       all += e + "\n";
                   return all;
               }();
    }
}

TEST(TextsCheck, ACatalogueOfALanguageTheGameDoesNotOfferIsAnError) {
    TextsFixture f;
    f.fixture.write("assets/texts/ja.po", "msgid \"\"\nmsgstr \"\"\n");
    ContentReport report;
    // With missing files turned into warnings, the languages without a catalogue add no errors,
    // and the Japanese file has to be the single one.
    checkTexts(*nf::assets::Package::open(f.fixture.root(), nullptr), {true}, report);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(
        report.errors[0].rfind("assets/texts/ja.po: a catalogue of a language the game does not offer", 0),
        0u);
}

TEST(TextsCheck, TheTemplateListsEveryTextShownOnceForTranslators) {
    TextsFixture f;
    const std::string pot = textsTemplate(*nf::assets::Package::open(f.fixture.root(), nullptr));
    // Each text is listed with the file that shows it and an empty msgstr for the translator to
    // fill.
    EXPECT_NE(pot.find("#: assets/item/templates/ui/Slot.json\nmsgid \"Claim\"\nmsgstr \"\"\n"),
              std::string::npos);
    EXPECT_NE(pot.find("msgctxt \"quest\"\nmsgid \"Buy a cow\"\n"), std::string::npos);
    EXPECT_NE(pot.find("#, c-format\nmsgid \"Reward in %d s\"\nmsgid_plural \"Reward in %d s\"\n"),
              std::string::npos);
    // Neither bare digits nor a text marked as not to be translated may reach the translators.
    EXPECT_EQ(pot.find("1234"), std::string::npos);
    EXPECT_EQ(pot.find("LV1"), std::string::npos);
    PoCatalogue po;
    std::string error;
    EXPECT_TRUE(parsePo(pot, po, &error)) << error;
    // The code's texts plus two from the content, "Claim" and "Buy a cow". A text listed twice
    // would raise the count, and the header is not part of it.
    EXPECT_EQ(po.messages.size(), kGameTexts.size() + 2);
}

} // namespace
