#pragma once
// Line-based scanner for the small text files of curves and fonts. It knows no
// keywords: each `next` classifies the next run of characters, and the readers
// decide what the tokens mean.
#include <cstdint>
#include <cstdio>

namespace Morvu {

enum class TokenKind : int32_t {
    None = 0, // only while a token is being scanned
    Char = 1,
    Integer = 2,
    Real = 3,
    Word = 4,
    Spaces = 5,
    Comma = 6,
    EndOfFile = 7,
    EndOfLine = 8,
};

class Tokenizer {
public:
    static constexpr int LineSize = 500;
    static constexpr int TextSize = 80;

    // The caller opens and closes the file; the tokenizer only reads it.
    explicit Tokenizer(std::FILE* file, bool quoteMode = false) : file(file), quoteMode(quoteMode) {}

    // Scans one token into kind, text and the value field of its kind.
    void next();
    // Drops the rest of the current line; the first token of the next line
    // becomes current.
    void skipLine();
    // Switches quote mode. Switching it on while the current token is a lone
    // quote (scanned before the switch) re-reads that token as a quoted
    // character, so a quoted character that begins right at the switch is not
    // split into quote, word, quote.
    void setQuoteMode(bool on);

    TokenKind kind = TokenKind::None;
    uint8_t charValue = 0;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    char text[TextSize] = {};
    int textLength = 0;

private:
    bool readLine();
    void scanRun(char first);
    void skipLineBreaks();
    void append(char c);
    void applyQuote();
    void finishValue();

    std::FILE* file;
    bool quoteMode;
    char line[LineSize] = {};
    int position = 0;
    int lineLength = 0;
    bool lineAhead = false; // the current line end loaded the line after it
};

} // namespace Morvu
