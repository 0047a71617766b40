#include "engine/Tokenizer.h"

#include "gfx/Exception.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Morvu {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

} // namespace

// Reads up to 499 characters, up to and including a line feed. Embedded NUL
// bytes count as characters, so lineLength is the number of bytes read.
bool Tokenizer::readLine()
{
    int length = 0;
    while (length < LineSize - 1) {
        int c = std::getc(file);
        if (c == EOF)
            break;
        line[length++] = char(c);
        if (c == '\n')
            break;
    }
    if (length == 0) {
        if (std::ferror(file))
            fatalError(ErrorModule::None, ErrorCode::ReadFailed);
        return false;
    }
    line[length] = '\0';
    position = 0;
    lineLength = length;
    return true;
}

// Text longer than 79 characters is cut; the rest of the token is still
// scanned, only not stored.
void Tokenizer::append(char c)
{
    if (textLength < TextSize - 1)
        text[textLength++] = c;
    ++position;
}

// A run of line feeds and carriage returns is one line end, also when it
// continues on the following lines (empty lines, CR LF pairs). Reading on
// loads the line after the run already: lineAhead says so.
void Tokenizer::skipLineBreaks()
{
    for (;;) {
        while (position < lineLength && isLineBreak(line[position]))
            ++position;
        if (position < lineLength || !readLine())
            return;
        lineAhead = true;
        if (!isLineBreak(line[0]))
            return;
    }
}

void Tokenizer::next()
{
    lineAhead = false;
    if (position >= lineLength && !readLine()) {
        kind = TokenKind::EndOfFile;
        return;
    }
    textLength = 0;
    kind = TokenKind::None;
    char c = line[position];
    if (c == ' ') {
        text[textLength++] = ' ';
        while (position < lineLength && line[position] == ' ')
            ++position;
        kind = TokenKind::Spaces;
    } else if (c == ',') {
        text[textLength++] = ',';
        ++position;
        kind = TokenKind::Comma;
    } else {
        scanRun(c);
    }
    text[textLength] = '\0';
    if (quoteMode)
        applyQuote();
    if (kind == TokenKind::None && textLength == 1) {
        kind = TokenKind::Char;
        charValue = uint8_t(text[0]);
    }
    finishValue();
}

// Step 5 of the scan: characters are taken one by one until one cannot join
// the token kind decided by the first ones.
void Tokenizer::scanRun(char first)
{
    char c = first;
    for (;;) {
        if (isLetter(c) || (isDigit(c) && kind == TokenKind::Word)) {
            if (kind == TokenKind::None)
                kind = TokenKind::Word;
            else if (kind != TokenKind::Word)
                return;
            append(c);
        } else if (isDigit(c)) {
            if (kind == TokenKind::None)
                kind = TokenKind::Integer;
            else if (kind != TokenKind::Integer && kind != TokenKind::Real)
                return;
            append(c);
        } else if (isLineBreak(c)) {
            if (kind != TokenKind::None)
                return;
            text[textLength++] = '\n';
            skipLineBreaks();
            kind = TokenKind::EndOfLine;
            return;
        } else if (c == ' ' || c == ',') {
            return;
        } else if (c == '-') {
            if (kind == TokenKind::Integer || kind == TokenKind::Real)
                return;
            if (kind == TokenKind::None)
                kind = TokenKind::Integer;
            append(c);
        } else if (c == '.') {
            if (kind == TokenKind::None)
                kind = TokenKind::Word;
            else if (kind == TokenKind::Integer)
                kind = TokenKind::Real;
            append(c);
        } else {
            // Any other character.
            if (kind != TokenKind::None)
                return;
            append(c);
            return;
        }
        if (position >= lineLength)
            return; // the end of a line without line feed ends the token
        c = line[position];
    }
}

// In quote mode quote, character, quote is one Char token; the closing quote
// is not checked.
void Tokenizer::applyQuote()
{
    if (textLength > 0 && text[textLength - 1] == '\'' && position + 1 < lineLength) {
        charValue = uint8_t(line[position]);
        kind = TokenKind::Char;
        position += 2;
    }
}

void Tokenizer::setQuoteMode(bool on)
{
    bool wasOff = !quoteMode;
    quoteMode = on;
    if (on && wasOff && kind == TokenKind::Char && textLength == 1 && text[0] == '\'')
        applyQuote();
}

void Tokenizer::finishValue()
{
    if (kind == TokenKind::Integer) {
        // Out-of-range values saturate instead of overflowing.
        errno = 0;
        long long value = std::strtoll(text, nullptr, 10);
        if (value > INT32_MAX)
            value = INT32_MAX;
        if (value < INT32_MIN)
            value = INT32_MIN;
        intValue = int32_t(value);
    } else if (kind == TokenKind::Real) {
        floatValue = std::strtof(text, nullptr);
    }
}

// After a line end that loaded the following line, nothing of the current
// line is left to drop.
void Tokenizer::skipLine()
{
    if (!(kind == TokenKind::EndOfLine && lineAhead))
        position = lineLength;
    next();
}

} // namespace Morvu
