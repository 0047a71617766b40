// Reader of curve files (".TCV"): keyword lines, then a stream of integers
// (key time, then `dim` values, per key) whatever the line structure.
#include "engine/Curve.h"
#include "engine/TextFile.h"
#include "engine/Tokenizer.h"

#include "gfx/Exception.h"

#include <cctype>
#include <cstring>
#include <string>

namespace Morvu {

namespace {

class CurveReader {
public:
    CurveReader(const char* path, Curve& curve, std::FILE* file)
        : path(path), curve(curve), tokens(file), fileSize(TextFile::sizeOf(file)) {}

    void read();

private:
    [[noreturn]] void badData() { fatalError(ErrorModule::TCV, ErrorCode::BadFileData, path); }
    void readHeader();
    void readKeys();
    // Skips tokens up to one of the kind; a line or file end first is an error.
    void expectOnLine(TokenKind wanted);
    std::string lowerWord() const;

    const char* path;
    Curve& curve;
    Tokenizer tokens;
    long fileSize;
    bool dimensionRead = false;
};

std::string CurveReader::lowerWord() const
{
    // The result is a copy, so readHeader can still test the keyword after it has moved the
    // tokenizer on to the value.
    std::string word(tokens.text, size_t(tokens.textLength));
    for (char& c : word)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

void CurveReader::expectOnLine(TokenKind wanted)
{
    // The current token is tested before advancing, so one that already has the wanted kind is
    // accepted where it stands.
    while (tokens.kind != wanted) {
        if (tokens.kind == TokenKind::EndOfLine || tokens.kind == TokenKind::EndOfFile)
            badData();
        tokens.next();
    }
}

void CurveReader::readHeader()
{
    while (tokens.kind == TokenKind::Word) {
        std::string keyword = lowerWord();
        if (keyword == "dim" || keyword == "bps") {
            expectOnLine(TokenKind::Integer);
            if (keyword == "bps") {
                curve.bps = tokens.intValue;
            } else {
                // No buffer has a negative size, and every value of a key
                // takes at least one byte of the file, so a larger dimension
                // cannot describe even one key. 0 is a curve of bare times.
                if (tokens.intValue < 0 || tokens.intValue > fileSize)
                    badData();
                curve.setDimension(tokens.intValue);
                dimensionRead = true;
            }
        } else if (keyword == "interp" || keyword == "wrapping") {
            tokens.next();
            expectOnLine(TokenKind::Word);
            std::string value = lowerWord();
            if (keyword == "interp")
                curve.interpolation = value == "linear" ? Curve::Linear : Curve::Step;
            else
                curve.wrapping = value == "clamp" ? Curve::Clamp : Curve::Repeat;
        }
        tokens.skipLine();
    }
}

void CurveReader::readKeys()
{
    std::vector<float> values(size_t(curve.dimension));
    for (;;) {
        // With dimension 2, the integers 0 5 6 10 7 8 give key 0 the values (5, 6) and key 10 the
        // values (7, 8). The file may end here, between keys, but not inside the value loop:
        // ending after 10 7 is an error.
        while (tokens.kind != TokenKind::Integer && tokens.kind != TokenKind::EndOfFile)
            tokens.next();
        if (tokens.kind == TokenKind::EndOfFile)
            return;
        int32_t time = tokens.intValue;
        tokens.next();
        for (float& value : values) {
            while (tokens.kind != TokenKind::Integer) {
                if (tokens.kind == TokenKind::EndOfFile)
                    badData();
                tokens.next();
            }
            value = float(tokens.intValue);
            tokens.next();
        }
        curve.addKey(time, values.data());
    }
}

void CurveReader::read()
{
    tokens.next();
    readHeader();
    // Without a dimension the key data cannot be divided into keys.
    if (!dimensionRead)
        badData();
    readKeys();
    if (curve.keys.empty())
        badData();
    curve.finishKeys();
}

} // namespace

void readCurve(const char* path, Curve& curve)
{
    TextFile file(path, "rb");
    if (!file)
        fatalError(ErrorModule::TCV, ErrorCode::FileNotOpened, path);
    readCurve(file.get(), path, curve);
}

void readCurve(std::FILE* file, const char* path, Curve& curve)
{
    CurveReader(path, curve, file).read();
}

} // namespace Morvu
