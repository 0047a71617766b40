/*
 * Resolves a request to a stored file and loads pictures from it. The request is split into
 * folder, base name and extension, the folder is searched for the base name, and the first match
 * with an accepted extension wins. loadPicture then picks the reader by that extension, while a
 * lookup that finds nothing usable ends in fatalError.
 */
#include "gfx/FileManager.h"

#include "gfx/BMP.h"
#include "gfx/Exception.h"
#include "gfx/FileStream.h"
#include "gfx/PCX.h"
#include "gfx/TGA.h"
#include "platform/DirectorySearch.h"

#include <algorithm>
#include <cstring>

namespace Morvu {
namespace {

struct SplitName {
    std::string directory; // with its trailing '/', or empty
    std::string baseName;
    std::string extension; // with the dot, or empty
};

// The last '/' ends the folder, and a dot counts only after it: "pics/logo.tga" gives "pics/",
// "logo" and ".tga", while "a.b/logo" has its dot at 1, before fileStart 4, so its extension is
// empty.
SplitName split(const std::string& name)
{
    const size_t slash = name.rfind('/');
    const size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = name.rfind('.');
    const size_t baseEnd = dot == std::string::npos || dot < fileStart ? name.size() : dot;
    return SplitName{name.substr(0, fileStart), name.substr(fileStart, baseEnd - fileStart), name.substr(baseEnd)};
}

// Only the letters a to z change.
std::string upperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

// The comparison is exact, so the caller must upper-case the extension first.
bool accepted(const std::string& extension, std::span<const char* const> extensions)
{
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* candidate) { return extension == candidate; });
}

constexpr const char* PictureExtensions[] = {".BMP", ".PCX", ".TGA"};

} // namespace

bool FileManager::find(const char* request, std::span<const char* const> acceptedExtensions, FoundFile& found) const
{
    // A null request is looked up as an empty one.
    const SplitName wanted = split(request ? request : "");
    const std::vector<std::string> names = platform::findFilesByBaseName(wanted.directory, wanted.baseName);
    if (names.empty()) {
        const std::string pattern = wanted.directory + wanted.baseName + ".*";
        fatalError(ErrorModule::FileManager, ErrorCode::FileNotFound, pattern.c_str());
    }
    for (const std::string& name : names) {
        const SplitName match = split(name);
        const std::string extension = upperAscii(match.extension);
        if (accepted(extension, acceptedExtensions)) {
            found = FoundFile{wanted.directory + name, match.baseName, extension};
            return true;
        }
    }
    return false;
}

FoundFile FileManager::findOrFail(const char* request, std::span<const char* const> acceptedExtensions) const
{
    FoundFile found;
    if (find(request, acceptedExtensions, found))
        return found;
    const SplitName wanted = split(request ? request : "");
    std::string lookup = wanted.directory + wanted.baseName + ": no ";
    // For the three picture extensions this yields ".BMP, .PCX or .TGA".
    for (size_t i = 0; i < acceptedExtensions.size(); ++i)
        lookup += std::string(i == 0 ? "" : i + 1 < acceptedExtensions.size() ? ", " : " or ") + acceptedExtensions[i];
    // fatalError takes its note from the innermost ReadingFile, so this one must be a named object
    // that is still alive during the call.
    const ReadingFile reading(lookup + " file");
    fatalError(ErrorModule::FileManager, ErrorCode::Custom, "File not supported");
}

void FileManager::loadPicture(const char* name, Bitmap& target) const
{
    const FoundFile file = findOrFail(name, PictureExtensions);
    const ReadingFile reading(file.path);
    FileStream stream(file.path.c_str(), Read | Binary);
    // findOrFail returns only upper-cased members of PictureExtensions, so the last branch can
    // only be ".TGA".
    if (file.extension == ".BMP")
        BMP::load(stream, target);
    else if (file.extension == ".PCX")
        PCX::load(stream, target);
    else
        TGA::load(stream, target);
    stream.close();
    target.setName(file.baseName.c_str());
}

} // namespace Morvu
