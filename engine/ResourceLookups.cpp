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

FoundFile findOrFail(const FileManager& files, const char* name, const char* extension)
{
    const std::array<const char*, 1> accepted{extension};
    FoundFile found;
    if (!files.find(name, accepted, found))
        fatalError(ErrorModule::FileManager, ErrorCode::Custom, "File not supported");
    return found;
}

PictureLoader picturesOf(const FileManager& files)
{
    return [&files](const char* baseName, Bitmap& target) { files.loadPicture(baseName, target); };
}

} // namespace

void loadScene(const FileManager& files, const char* name, Scene& scene)
{
    FoundFile found = findOrFail(files, name, ".TSC");
    readScene(found.path.c_str(), scene, picturesOf(files));
}

void loadCurve(const FileManager& files, const char* name, Curve& curve)
{
    FoundFile found = findOrFail(files, name, ".TCV");
    readCurve(found.path.c_str(), curve);
    curve.setName(found.baseName.c_str());
}

// Unlike a silent return, which would leave a font without glyphs or sheet,
// a missing description is reported like the other kinds.
void loadFont(const FileManager& files, const char* name, Font& font)
{
    FoundFile found = findOrFail(files, name, ".TFT");
    readFont(found.path.c_str(), font, picturesOf(files));
}

} // namespace Morvu
