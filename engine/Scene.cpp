/*
 * Readies the textures of a scene for a device, then draws the node tree at a given time. prepare
 * must run first, as render returns at once while renderDevice is null. render turns the time into
 * a frame number, looks for a camera if none is active, applies it before drawing, and passes the
 * same frame on to the meshes. The tree walks loop over siblings and recurse into children, so
 * stack use follows the depth of the tree.
 */
#include "engine/Scene.h"

#include "render/RenderDevice.h"
#include "render/Screen.h"

#include <cstring>

namespace Morvu {

void Scene::prepare(Screen& screen)
{
    prepare(screen.device, &screen);
}

void Scene::prepare(const RenderDevice& renderer, Screen* screen)
{
    for (auto& material : materials) {
        for (MapSlot& slot : material->slots) {
            if (slot.amount > 0.0f) {
                renderer.genTexture(&slot.texture.textureId);
                renderer.setTexture(slot.texture.textureId, &slot.texture);
            }
        }
    }
    renderDevice = &renderer;
    device = screen;
}

// The product wraps like the 32-bit multiply it stands for, without
// overflowing a signed integer.
int32_t Scene::frameAt(int32_t time) const
{
    // With a frameRate of 30, a time of 1500 gives 45000 / 1000 = frame 45.
    int32_t product = int32_t(uint32_t(time) * uint32_t(frameRate));
    return product / 1000;
}

void Scene::render(int32_t time)
{
    if (!renderDevice)
        return;
    int32_t frame = frameAt(time);
    if (!activeCamera)
        findCamera(firstChild, nullptr);
    if (activeCamera)
        activeCamera->apply(*this, *renderDevice, frame);
    drawWalk(firstChild, frame);
}

void Scene::drawWalk(Node* node, int32_t frame)
{
    for (; node; node = node->next) {
        if (node->kind == KindMesh)
            static_cast<Mesh*>(node)->draw(*renderDevice, frame);
        else if (node->kind == KindAnimatedMesh)
            static_cast<AnimatedMesh*>(node)->draw(*renderDevice, frame);
        // Nodes of other kinds draw nothing here, but their children are still visited.
        drawWalk(node->firstChild, frame);
    }
}

void Scene::findCamera(Node* node, const char* cameraName)
{
    for (; node; node = node->next) {
        if (node->kind == KindCamera && (!cameraName || std::strcmp(node->name, cameraName) == 0)) {
            // A match ends only its own sibling chain: the calls further up walk on and may
            // replace the choice.
            activeCamera = static_cast<Camera*>(node);
            return;
        }
        if (node->firstChild)
            findCamera(node->firstChild, cameraName);
    }
}

void Scene::setOption(Node* node, const char* nodeName, int32_t code, int32_t value)
{
    for (; node; node = node->next) {
        if (!nodeName) {
            node->setOption(code, value);
            setOption(node->firstChild, nullptr, code, value);
        } else if (std::strcmp(node->name, nodeName) == 0) {
            node->setOption(code, value);
            return;
        } else {
            setOption(node->firstChild, nodeName, code, value);
        }
    }
}

} // namespace Morvu
