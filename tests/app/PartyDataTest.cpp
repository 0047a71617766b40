#include "app/PartyData.h"
#include "tests/support/ScratchFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Morvu;

namespace {

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "Photos/axo_y_nuli.jpg" -> {"axo", "y", "nuli"}
std::vector<std::string> fileNameWords(const std::string& file)
{
    // Drops the 7 characters of "Photos/" and the 4 of ".jpg": the 21 characters of the example
    // leave a stem of 10. The name must have at least 11 characters, or the unsigned length wraps
    // around.
    const std::string stem = file.substr(7, file.size() - 7 - 4);
    std::vector<std::string> words;
    std::stringstream in(stem);
    for (std::string word; std::getline(in, word, '_');)
        words.push_back(word);
    return words;
}

} // namespace

TEST(PartyData, AttendeeNamesAreDistinctCapitalisedWords)
{
    // Where each name stands follows its width in the font (the page's tests
    // check it is centred in its strip).
    std::set<std::string> seen;
    for (const Attendee& attendee : attendees) {
        const std::string name = attendee.name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return std::isalpha(c); }));
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0])));
        EXPECT_TRUE(seen.insert(lowerCase(name)).second) << "duplicate name";
    }
}

TEST(PartyData, CreditLinesFitThePanel)
{
    const char* labels[CreditCount] = {"Code:", "Gfx:", "Scenes:", "Photos:", "Design:", "Muzak:"};
    for (int i = 0; i < CreditCount; ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_STREQ(credits[i].label, labels[i]);
        // Label and name together may have 18 characters: 9.6 + 14 * 18 = 261.6 fits, while 19
        // would give 275.6.
        const size_t characters = std::strlen(credits[i].label) + std::strlen(credits[i].name);
        // Lines start 9.6 pixels into the 270-pixel panel; glyphs are about 14 pixels wide.
        EXPECT_LE(9.6 + 14.0 * double(characters), 270.0);
        EXPECT_GT(std::strlen(credits[i].name), 0u);
    }
}

TEST(PartyData, PhotoFilesAreLowerCaseJpegsNamedAfterAttendees)
{
    std::set<std::string> attendeeWords;
    for (const Attendee& a : attendees)
        attendeeWords.insert(lowerCase(a.name));

    std::set<std::string> files;
    std::set<std::string> photographed;
    for (const char* file : photoFiles) {
        const std::string name = file;
        SCOPED_TRACE(name);
        // An assertion that ends the test, since the length arithmetic below and in
        // `fileNameWords` relies on it. More than 11 leaves at least one character for the stem.
        ASSERT_GT(name.size(), 11u);
        EXPECT_EQ(name.substr(0, 7), "Photos/");
        EXPECT_EQ(name.substr(name.size() - 4), ".jpg");
        const std::string stem = name.substr(7, name.size() - 11);
        EXPECT_TRUE(std::all_of(stem.begin(), stem.end(),
                                [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; }));
        EXPECT_TRUE(files.insert(name).second) << "duplicate file";
        bool namesSomeone = false;
        for (const std::string& word : fileNameWords(name)) {
            // Joining words such as "y" match no attendee and are passed over; one matching word
            // is enough for the file.
            if (attendeeWords.count(word)) {
                namesSomeone = true;
                photographed.insert(word);
            }
        }
        EXPECT_TRUE(namesSomeone);
    }
    // Only attendee words get into `photographed`, so a difference here means somebody is missing
    // from the photos.
    EXPECT_EQ(photographed, attendeeWords) << "everybody is in at least one photo";
}

TEST(PartyData, CaptionsFitTheirSlots)
{
    size_t longest = 0;
    size_t shortest = CaptionSlotSize;
    for (const char* caption : photoCaptions) {
        const std::string text = caption;
        SCOPED_TRACE(text);
        // Plain printable 7-bit text: no accents, no line breaks, no tabs.
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; }));
        // Strictly less, which leaves room in the slot for a terminating zero.
        EXPECT_LT(text.size(), size_t(CaptionSlotSize));
        longest = std::max(longest, text.size());
        shortest = std::min(shortest, text.size());
    }
    // Exact lengths, so an edit to the longest or shortest caption has to update these numbers as
    // well.
    EXPECT_EQ(longest, 238u);
    EXPECT_EQ(shortest, 5u);
}

TEST(PartyData, CaptionsNameThePeopleInTheFileName)
{
    // Every attendee the file name mentions is named in the caption, except in
    // captions too short to name anyone.
    for (int i = 0; i < PhotoCount; ++i) {
        const std::string caption = lowerCase(photoCaptions[i]);
        if (caption.size() < 20)
            continue;
        for (const Attendee& a : attendees) {
            const std::string name = lowerCase(a.name);
            const auto words = fileNameWords(photoFiles[i]);
            if (std::find(words.begin(), words.end(), name) != words.end()) {
                EXPECT_NE(caption.find(name), std::string::npos) << photoFiles[i] << " / " << a.name;
            }
        }
    }
}

// The dictionary is Debian's and is asked through its command, so this runs
// in the Linux build only (the captions are the same text in every build).
#if !defined(ULVANE_TESTS_UNDER_NODE) && !defined(_WIN32)
// Captions are written without accents, so a word that needs an enye loses
// it, and a Spanish reader may take it for another word ("ano" for "ano"
// with an enye: a year becomes something else). The dictionary names the
// words that an enye in place of an n makes; only a few everyday words may
// be read that way, because their own reading always wins.
namespace {

const std::string SpanishDictionary = "/usr/share/hunspell/es_ES";
const std::string Enye = "\xC3\xB1"; // UTF-8, as the dictionary is written

std::vector<std::string> captionWords()
{
    std::set<std::string> words;
    for (const char* caption : photoCaptions) {
        std::string word;
        for (const char* p = caption;; ++p) {
            if (std::isalpha(static_cast<unsigned char>(*p))) {
                word += char(std::tolower(static_cast<unsigned char>(*p)));
                continue;
            }
            if (!word.empty())
                words.insert(word);
            word.clear();
            if (!*p)
                break;
        }
    }
    return {words.begin(), words.end()};
}

// Every spelling of `word` with one or more of its n written as an enye.
std::vector<std::string> withEnyes(const std::string& word)
{
    std::vector<size_t> ns;
    for (size_t i = 0; i < word.size(); ++i)
        if (word[i] == 'n')
            ns.push_back(i);
    std::vector<std::string> out;
    for (uint32_t pick = 1; pick < (1u << ns.size()); ++pick) {
        std::string variant;
        for (size_t i = 0, k = 0; i < word.size(); ++i) {
            const bool swap = k < ns.size() && ns[k] == i && ((pick >> k) & 1);
            if (k < ns.size() && ns[k] == i)
                ++k;
            variant += swap ? Enye : std::string(1, word[i]);
        }
        out.push_back(variant);
    }
    return out;
}

// The words of `words` that the Spanish dictionary does not know.
std::set<std::string> unknownWords(const std::vector<std::string>& words, const std::filesystem::path& scratch)
{
    const std::filesystem::path list = scratch / "words.txt";
    {
        std::ofstream out(list);
        for (const std::string& w : words)
            out << w << "\n";
    }
    const std::string command = "hunspell -d " + SpanishDictionary + " -i utf-8 -l < " + list.string();
    std::set<std::string> unknown;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return unknown;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string w = line;
        while (!w.empty() && (w.back() == '\n' || w.back() == '\r'))
            w.pop_back();
        unknown.insert(w);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return unknown;
}

} // namespace

TEST(PartyData, NoCaptionWordReadsAsAnotherWordWithAnEnye)
{
    ASSERT_TRUE(std::filesystem::exists(SpanishDictionary + ".dic")) << "install hunspell-es";
    const test::TempDir scratch;
    // The dictionary itself must answer: a word with an enye it knows, and
    // one it does not.
    const std::set<std::string> probe = unknownWords({"ma" + Enye + "ana", "manana"}, scratch.dir);
    ASSERT_EQ(probe, std::set<std::string>{"manana"}) << "hunspell with the Spanish dictionary is needed";

    // Everyday words whose plain reading wins over the one with an enye.
    const std::set<std::string> everyday = {"una", "uno", "no", "mano", "manos", "pena", "gana", "ordenador"};
    std::map<std::string, std::string> readAs; // spelling with an enye -> caption word
    for (const std::string& word : captionWords())
        if (!everyday.count(word))
            for (const std::string& variant : withEnyes(word))
                readAs[variant] = word;
    std::vector<std::string> variants;
    for (const auto& entry : readAs)
        variants.push_back(entry.first);
    const std::set<std::string> unknown = unknownWords(variants, scratch.dir);
    for (const auto& [variant, word] : readAs)
        EXPECT_TRUE(unknown.count(variant)) << "\"" << word << "\" reads as \"" << variant << "\"";
}
#endif
