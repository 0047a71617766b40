#pragma once
// The lookup of data files by base name: a request such as "morvu/trama1"
// names no extension; every file of the request's folder with that base name
// (in any case) is considered in name order, and the first whose extension
// belongs to the requested kind is read.
#include "gfx/Bitmap.h"

#include <span>
#include <string>

namespace Morvu {

struct FoundFile {
    std::string path;      // the request's folder + the name as stored
    std::string baseName;  // as stored
    std::string extension; // upper-cased, with the dot (".TGA"); empty when the name has none
};

class FileManager {
public:
    // Reads the first ".BMP", ".PCX" or ".TGA" file with the base name and
    // names the bitmap after the found base name. No file with the base name
    // is the fatal FileNotFound error; files that are not pictures only, the
    // fatal "File not supported".
    void loadPicture(const char* name, Bitmap& target) const;

    // The lookup shared by every kind of data file. An extension in the
    // request is ignored. Ends with the fatal FileNotFound error (with the
    // search pattern, "pics/logo.*") when no file has the base name; returns
    // false when files have it but none has an accepted extension (upper
    // case, with the dot); otherwise fills `found` with the first accepted
    // match in name order.
    bool find(const char* request, std::span<const char* const> acceptedExtensions, FoundFile& found) const;
    // The same, where files that are not of the kind end in the fatal "File
    // not supported", naming the request and the extensions it accepts
    // beside it ("Expo: no .TFT file").
    FoundFile findOrFail(const char* request, std::span<const char* const> acceptedExtensions) const;
};

} // namespace Morvu
