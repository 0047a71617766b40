#pragma once
// Reader of scene files (".TSC"): header, material table and nodes (static
// meshes, animated meshes, cameras) into a Scene. Every error ends the
// program through fatalError (module TSC, the file's path as text).
#include <cstdio>
#include <functional>

namespace Morvu {

class Bitmap;
class FileManager;
class Scene;

// Loads the picture with a base name into a bitmap (the file manager's
// picture lookup in the program; tests may pass their own).
using PictureLoader = std::function<void(const char* baseName, Bitmap& target)>;

// Appends the file's nodes to the scene and replaces its material table when
// the file has one. Node levels above MaxLevel count as MaxLevel, below 1 as 1.
void readScene(const char* path, Scene& scene, const PictureLoader& loadPicture);
// The same from a file already open for binary reading; `path` names it in
// errors.
void readScene(std::FILE* file, const char* path, Scene& scene, const PictureLoader& loadPicture);

// Finds the ".TSC" file with the base name `name` and reads it, loading the
// texture pictures through the same file manager.
void loadScene(const FileManager& files, const char* name, Scene& scene);

} // namespace Morvu
