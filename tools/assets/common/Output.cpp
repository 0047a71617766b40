/*
 * Turns a picture's base name and format into a path in the data folder, creates the folders and
 * passes the bitmap to the matching writer. Each picture is also offered to the PNG preview first.
 */
#include "tools/assets/common/Output.h"

#include "tools/assets/common/Png.h"
#include "tools/writers/PictureWriter.h"

namespace Morvu::assets {

std::filesystem::path dataPath(const std::filesystem::path& dataDir, const std::string& name,
                               const char* extension)
{
    // The extension is appended and not replaced, so a dot within the name survives.
    std::filesystem::path path = dataDir / (name + extension);
    // The name may hold folders of its own. Folders that already exist are no error; a failure
    // throws.
    std::filesystem::create_directories(path.parent_path());
    return path;
}

std::filesystem::path writePicture(const Bitmap& picture, const std::filesystem::path& dataDir,
                                   const std::string& name, PictureFormat format)
{
    preview(picture, name);
    // Raw and run-length variants share an extension; only the flag passed to the writer differs.
    const char* extension = format == PictureFormat::Pcx ? ".PCX"
                            : (format == PictureFormat::BmpRaw || format == PictureFormat::BmpRle) ? ".BMP"
                                                                                                     : ".TGA";
    const std::filesystem::path path = dataPath(dataDir, name, extension);
    switch (format) {
    case PictureFormat::TgaRaw:
    case PictureFormat::TgaRle:
        writers::writeTGA(picture, path, format == PictureFormat::TgaRle);
        break;
    case PictureFormat::Pcx:
        writers::writePCX(picture, path);
        break;
    case PictureFormat::BmpRaw:
    case PictureFormat::BmpRle:
        writers::writeBMP(picture, path, format == PictureFormat::BmpRle);
        break;
    }
    return path;
}

} // namespace Morvu::assets
