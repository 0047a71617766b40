#include "gfx/Exception.h"

#include "platform/MessageBox.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace Morvu {
namespace {

FatalErrorHandler g_handler = nullptr;
ReadingFile* g_reading = nullptr; // the innermost scope

const char* modulePrefix(int32_t module)
{
    if (module == 15) // a second code for the colour module
        return "Color: ";
    switch (ErrorModule(module)) {
    case ErrorModule::None: return "";
    case ErrorModule::Screen: return "Screen: ";
    case ErrorModule::Bitmap: return "Bitmap: ";
    case ErrorModule::ColorFormat: return "ColorFormat: ";
    case ErrorModule::BMP: return "BMP: ";
    case ErrorModule::PCX: return "PCX: ";
    case ErrorModule::TGA: return "TGA: ";
    case ErrorModule::TSC: return "TSC: ";
    case ErrorModule::TCV: return "TCV: ";
    case ErrorModule::TCT: return "TCT: ";
    case ErrorModule::FileManager: return "FileManager: ";
    case ErrorModule::Color: return "Color: ";
    default: return "Unknown: "; // 8, 11 (font files), 13 and anything else
    }
}

// Appends text to a fixed buffer, silently cutting at its end so that the
// message always keeps its beginning.
class MessageWriter {
public:
    explicit MessageWriter(char (&buffer)[Exception::MessageSize]) : buffer_(buffer) { buffer_[0] = '\0'; }

    MessageWriter& operator<<(const char* s)
    {
        if (!s)
            return *this;
        for (; *s && length_ < Exception::MessageSize - 1; ++s)
            buffer_[length_++] = *s;
        buffer_[length_] = '\0';
        return *this;
    }

private:
    char (&buffer_)[Exception::MessageSize];
    int length_ = 0;
};

} // namespace

void Exception::compose()
{
    MessageWriter out(message);
    out << modulePrefix(module);
    switch (ErrorCode(code)) {
    using enum ErrorCode;
    case NotEnoughMemory: out << "Not enough memory"; break;
    case FileNotFound: out << "File: " << text << " not found"; break;
    case FileNotOpened: out << "File: " << text << " could not be opened"; break;
    case FileNotCreated: out << "File: " << text << " could not be created"; break;
    case ReadFailed: out << "Unable to read from: " << text; break;
    case WriteFailed: out << "Unable to write to: " << text; break;
    case BadFileData: out << "Bad file data format: " << text; break;
    case UnknownFileData: out << "Unknown file data format: " << text; break;
    case BadConstructorParameters: out << "Bad constructor parameters"; break;
    case BadParameters: out << "Bad parameters"; break;
    case IncorrectBufferFormat: out << text << " -> Incorrect Buffer color-format "; break;
    case NoConverter: out << "There is no convenient depth-conversor available for: " << text; break;
    case TooBig: out << text << " -> Too big"; break;
    case NotPrepared: out << "You have to call prepare() for: " << text; break;
    default: out << text; break; // Custom and every unknown code
    }
}

void Exception::show()
{
    compose();
    // The box shows the message alone; standard error also gets the file.
    const std::string note = readingNote(*this);
    platform::showErrorMessageBox("Exception", message, note.empty() ? nullptr : note.c_str() + 1);
}

FatalErrorHandler setFatalErrorHandler(FatalErrorHandler handler)
{
    const FatalErrorHandler previous = g_handler;
    g_handler = handler;
    return previous;
}

ReadingFile::ReadingFile(std::string what) : what_(std::move(what)), outer_(g_reading)
{
    g_reading = this;
}

ReadingFile::~ReadingFile()
{
    g_reading = outer_;
}

const char* ReadingFile::current()
{
    return g_reading ? g_reading->what_.c_str() : nullptr;
}

std::string readingNote(const Exception& composed)
{
    const char* what = ReadingFile::current();
    if (!what || std::strstr(composed.message, what))
        return {};
    return std::string(" (") + what + ")";
}

void fatalError(Exception e)
{
    if (g_handler) {
        e.compose();
        g_handler(e);
    }
    e.show();
    // A failure is never reported as success: the process ends with status 1,
    // through the normal exit so that exit handlers and static destructors run.
    std::exit(platform::ErrorExitStatus);
}

void fatalError(ErrorModule module, ErrorCode code, const char* text)
{
    fatalError(Exception(module, code, text));
}

} // namespace Morvu
