#pragma once
// The one error path of the system: every detected error fills an Exception
// record and hands it to fatalError, which composes one line of message,
// shows it and ends the process with exit status 1.
#include <cstdint>
#include <string>

namespace Morvu {

enum class ErrorModule : int32_t {
    None = 0,
    Screen = 1,
    Bitmap = 2,
    ColorFormat = 3,
    BMP = 4,
    PCX = 5,
    TGA = 6,
    TSC = 7,
    TCV = 9,
    TCT = 10,
    TFT = 11,
    FileManager = 12,
    Color = 14,
};

enum class ErrorCode : int32_t {
    Custom = 0,
    NotEnoughMemory = 1,
    FileNotFound = 2,
    FileNotOpened = 3,
    FileNotCreated = 4,
    ReadFailed = 5,
    WriteFailed = 6,
    BadFileData = 7,
    UnknownFileData = 8,
    BadConstructorParameters = 9,
    BadParameters = 10,
    IncorrectBufferFormat = 11,
    NoConverter = 12,
    TooBig = 13,
    NotPrepared = 14,
};

class Exception {
public:
    static constexpr int MessageSize = 256;

    Exception() = default;
    Exception(int32_t module, int32_t code, const char* text = nullptr)
        : module(module), code(code), text(text) {}
    Exception(ErrorModule module, ErrorCode code, const char* text = nullptr)
        : module(int32_t(module)), code(int32_t(code)), text(text) {}

    // Composes the message into `message` (cut to 255 characters, keeping its
    // beginning) and shows it in the "Exception" message box.
    void show();
    // Only the composition, for callers that want the text without the box.
    void compose();

    int32_t module = 0;
    int32_t code = 0;
    const char* text = nullptr; // not owned
    char message[MessageSize] = {};
};

// Shows the error and ends the process with exit status 1. Never returns.
// The message stays as composed; the file being read when it struck (see
// ReadingFile) follows it on standard error, as a second line.
[[noreturn]] void fatalError(Exception e);

// Convenience for the common call sites.
[[noreturn]] void fatalError(ErrorModule module, ErrorCode code, const char* text = nullptr);

// Tests and fuzz targets install a handler that throws, so they can read the
// composed message and go on; the program itself never installs one. The
// handler receives the record after composition and must not return.
using FatalErrorHandler = void (*)(const Exception& composed);
// Returns the handler it replaces.
FatalErrorHandler setFatalErrorHandler(FatalErrorHandler handler);

// Names what the program is reading while it lives: a data file, or a
// lookup that found no file of its kind ("Expo: no .TFT file"). Scopes nest;
// the innermost one is the file being read. A fatal error names it beside
// the message, which the system words without it.
class ReadingFile {
public:
    explicit ReadingFile(std::string what);
    ~ReadingFile();
    ReadingFile(const ReadingFile&) = delete;
    ReadingFile& operator=(const ReadingFile&) = delete;

    // The innermost scope's text; null outside every scope.
    static const char* current();

private:
    std::string what_;
    ReadingFile* outer_;
};

// " (FILE)" naming the file being read, to follow a composed message; empty
// outside every ReadingFile scope and when the message names it already.
std::string readingNote(const Exception& composed);

} // namespace Morvu
