/*
 * Feeds short texts through the tokenizer by way of scratch files and compares the tokens it
 * reports. A tokenizer holds one current token: next() replaces it, and describe() flattens it
 * into a string such as "I:3", so a whole scan can be compared as a list. Tests on plain scanning
 * go through scanAll(), while those that change quote mode or skip lines halfway drive a Tokenizer
 * by hand and look at the current token after each step.
 */
#include "engine/TextFile.h"
#include "engine/Tokenizer.h"

#include "tests/support/ScratchFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Morvu {
namespace {

// One token written as kind letter and text/value: W word, I int, R real,
// C char, S spaces, M comma, L end of line, E end of file.
std::string describe(const Tokenizer& t)
{
    // Reals go through std::to_string, which prints six decimals, so 1.5 reads "R:1.500000";
    // expected values must be built the same way. Characters appear as their code, "C:35" for '#',
    // which keeps tabs and quotes readable.
    switch (t.kind) {
    case TokenKind::Word: return "W:" + std::string(t.text);
    case TokenKind::Integer: return "I:" + std::to_string(t.intValue);
    case TokenKind::Real: return "R:" + std::to_string(t.floatValue);
    case TokenKind::Char: return "C:" + std::to_string(int(t.charValue));
    case TokenKind::Spaces: return "S";
    case TokenKind::Comma: return "M";
    case TokenKind::EndOfLine: return "L";
    case TokenKind::EndOfFile: return "E";
    default: return "?";
    }
}

std::vector<std::string> scanAll(const std::string& content, bool quoteMode = false)
{
    // Locals die in reverse order, so the tokenizer and the file are gone before the directory
    // object is.
    test::TempDir dir;
    TextFile file(dir.write("tokens.txt", content).c_str(), "rb");
    Tokenizer tokens(file.get(), quoteMode);
    std::vector<std::string> out;
    // The end-of-file token is stored before the condition is tested, so a complete list ends in
    // "E". The limit of 100 tokens ends the loop if a scan never reaches the end.
    do {
        tokens.next();
        out.push_back(describe(tokens));
    } while (tokens.kind != TokenKind::EndOfFile && out.size() < 100);
    return out;
}

using Tokens = std::vector<std::string>;

TEST(Tokenizer, ClassifiesCharacterRuns)
{
    // A minus starts a new number: "5-3" gives 5 and -3, and the first minus of "--5" stands alone
    // as 0. A leading point makes a word, but "-.5" is a real.
    struct Case {
        const char* input;
        Tokens expected;
    } cases[] = {
        {"dim 3\n", {"W:dim", "S", "I:3", "L", "E"}},
        {"-12", {"I:-12", "E"}},
        {"5-3", {"I:5", "I:-3", "E"}},
        {"--5", {"I:0", "I:-5", "E"}},
        {"1.5", {"R:" + std::to_string(1.5f), "E"}},
        {"-.5", {"R:" + std::to_string(-0.5f), "E"}},
        {".5", {"W:.5", "E"}},
        {"1.2.3", {"R:" + std::to_string(1.2f), "E"}},
        {"abc123", {"W:abc123", "E"}},
        {"123abc", {"I:123", "W:abc", "E"}},
        {"a-b.c", {"W:a-b.c", "E"}},
        {"#", {"C:35", "E"}},
        {"\t", {"C:9", "E"}},
        {"x#y", {"W:x", "C:35", "W:y", "E"}},
        {"a   ,b", {"W:a", "S", "M", "W:b", "E"}},
        {"a\r\n\r\nb", {"W:a", "L", "W:b", "E"}},
        {"a\n\n\nb\n", {"W:a", "L", "W:b", "L", "E"}},
        {"last line", {"W:last", "S", "W:line", "E"}},
        {"'x'", {"C:39", "W:x", "C:39", "E"}},
        {"", {"E"}},
        {"99999999999", {"I:2147483647", "E"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scanAll(c.input), c.expected) << "input: " << c.input;
}

TEST(Tokenizer, QuoteModeMakesQuotedCharactersOneToken)
{
    EXPECT_EQ(scanAll("'x' 5", true), (Tokens{"C:120", "S", "I:5", "E"}));
    // The first three characters give '7' (55); the remaining three are a quote between quotes and
    // give 39.
    EXPECT_EQ(scanAll("'7''''", true), (Tokens{"C:55", "C:39", "E"}));
    // A quote too close to the line end stays a quote.
    EXPECT_EQ(scanAll("a'", true), (Tokens{"W:a", "C:39", "E"}));
}

TEST(Tokenizer, SwitchingQuoteModeOnRereadsALoneQuote)
{
    test::TempDir dir;
    TextFile file(dir.write("q.txt", "'A' 10\n").c_str(), "rb");
    Tokenizer tokens(file.get());
    tokens.next();
    EXPECT_EQ(describe(tokens), "C:39");
    // Changing the mode replaces the current token without a call to next(): the lone quote
    // becomes 'A' (65). The two calls below then step over the space and reach 10.
    tokens.setQuoteMode(true);
    EXPECT_EQ(describe(tokens), "C:65");
    tokens.next();
    tokens.next();
    EXPECT_EQ(describe(tokens), "I:10");
}

TEST(Tokenizer, SkipLineMovesToTheFirstTokenOfTheNextLine)
{
    struct Case {
        const char* content;
        int before; // tokens scanned before skipLine
        const char* after;
    };
    const Case cases[] = {
        {"one two three\nfour\n", 2, "W:four"}, // in the middle of a line
        {"a\nb\nc\n", 2, "W:b"},               // right after a line end
        {"a\r\n\r\nb\nc\n", 2, "W:b"},       // after a line end that ran over an empty line
        {"a\rb\nc\n", 2, "W:c"},               // a carriage return inside the line ends no line
        {"a\n", 2, "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        test::TempDir dir;
        TextFile file(dir.write("s.txt", c.content).c_str(), "rb");
        Tokenizer tokens(file.get());
        for (int i = 0; i < c.before; ++i)
            tokens.next();
        // skipLine() leaves the next line's first token current, so no next() follows it.
        tokens.skipLine();
        EXPECT_EQ(describe(tokens), c.after);
    }

    test::TempDir dir;
    TextFile file(dir.write("s.txt", "four\n").c_str(), "rb");
    Tokenizer tokens(file.get());
    // With no line left, skipLine() gives end of file, and further calls to next() keep giving it.
    tokens.next();
    tokens.skipLine();
    EXPECT_EQ(describe(tokens), "E");
    tokens.next();
    EXPECT_EQ(describe(tokens), "E");
}

TEST(Tokenizer, LongTokensAreCutAt79Characters)
{
    std::string word(120, 'a');
    auto tokens = scanAll(word + " 7");
    // The word's other 41 characters are dropped, not returned as a second word: word, space,
    // number, end.
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0], "W:" + std::string(79, 'a'));
    EXPECT_EQ(tokens[2], "I:7");
}

TEST(Tokenizer, LongLinesArriveInPieces)
{
    std::string line(600, 'b');
    auto tokens = scanAll(line);
    // 499 characters, then the remaining 101, each cut to 79.
    EXPECT_EQ(tokens, (Tokens{"W:" + std::string(79, 'b'), "W:" + std::string(79, 'b'), "E"}));
}

} // namespace
} // namespace Morvu
