#pragma once
// A loaded scene: a tree of meshes, animated meshes and cameras, with a
// material table. It is prepared once for a render device and then rendered
// at any time in milliseconds.
#include "engine/Camera.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Node.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Morvu {

class Screen;
struct RenderDevice;

class Scene : public Node {
public:
    static constexpr int NameSize = 256;

    Scene() : Node(KindNone) {}

    // Hands every texture in use (amount > 0) to the screen's render device,
    // material by material and slot by slot, and makes the screen the
    // scene's device.
    void prepare(Screen& screen);
    // The same with a bare device table (tests, tools drawing off screen).
    void prepare(const RenderDevice& device, Screen* screen = nullptr);
    // Draws the scene at `time`: camera first (chosen at the first call), then
    // every mesh, depth first.
    void render(int32_t time);
    // time x frameRate / 1000 in 32-bit integers, truncated toward zero.
    int32_t frameAt(int32_t time) const;
    // Sets the option on every node below `start` (no name), or on the first
    // node of each sibling chain with the name.
    void setOption(Node* start, const char* nodeName, int32_t code, int32_t value);
    using Node::setOption;
    // Chooses the active camera: the last match the walk reaches (by kind,
    // and by name when one is given).
    void findCamera(Node* start, const char* cameraName);

    // Takes ownership of a node made by the reader.
    template <class T>
    T* adopt(std::unique_ptr<T> node)
    {
        T* raw = node.get();
        nodes.push_back(std::move(node));
        return raw;
    }
    const std::vector<std::unique_ptr<Node>>& ownedNodes() const { return nodes; }
    // The material of a mesh; indices are checked when a file is read.
    const Material& material(int32_t index) const { return *materials[size_t(index)]; }

    Camera* activeCamera = nullptr;
    char sceneName[NameSize] = {};
    int32_t headerValues[2] = {};
    int32_t frameRate = 0;
    std::vector<std::unique_ptr<Material>> materials;
    int32_t materialCount = 0;
    Screen* device = nullptr;
    const RenderDevice* renderDevice = nullptr;

private:
    void drawWalk(Node* node, int32_t frame);

    std::vector<std::unique_ptr<Node>> nodes;
};

} // namespace Morvu
