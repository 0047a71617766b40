// The lookups by base name of the engine's data files: the shared search of
// the file manager, then the reader of the kind.
#include "engine/Curve.h"
#include "engine/Font.h"
#include "engine/SceneReader.h"

#include "gfx/Exception.h"
#include "gfx/FileManager.h"

#include <array>

namespace Morvu {

namespace {

// The first file of the kind, named as the file being read while its
// reader runs.
struct Found {
    Found(const FileManager& files, const char* name, const char* extension)
        : file(files.findOrFail(name, std::array<const char*, 1>{extension})), reading(file.path)
    {
    }
    FoundFile file;
    ReadingFile reading;
};

PictureLoader picturesOf(const FileManager& files)
{
    return [&files](const char* baseName, Bitmap& target) { files.loadPicture(baseName, target); };
}

} // namespace

void loadScene(const FileManager& files, const char* name, Scene& scene)
{
    const Found found(files, name, ".TSC");
    readScene(found.file.path.c_str(), scene, picturesOf(files));
}

void loadCurve(const FileManager& files, const char* name, Curve& curve)
{
    const Found found(files, name, ".TCV");
    readCurve(found.file.path.c_str(), curve);
    curve.setName(found.file.baseName.c_str());
}

// Unlike a silent return, which would leave a font without glyphs or sheet,
// a missing description is reported like the other kinds.
void loadFont(const FileManager& files, const char* name, Font& font)
{
    const Found found(files, name, ".TFT");
    readFont(found.file.path.c_str(), font, picturesOf(files));
}

} // namespace Morvu
