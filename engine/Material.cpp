/*
 * Picks one appearance for a mesh, makes the matching device call and returns the word describing
 * how to draw it. The first case that applies returns, so exactly one colour or bind call is made.
 */
#include "engine/Material.h"

#include "engine/math/Vector3.h"
#include "render/RenderDevice.h"

namespace Morvu {

uint32_t Material::apply(const RenderDevice& device) const
{
    uint32_t mode = twoSided ? uint32_t(ModeTwoSided) : 0u;
    Vector3 rgb(diffuse().r, diffuse().g, diffuse().b);
    if (wireframe) {
        device.color(&rgb);
        return mode + ModeWireframe;
    }
    const MapSlot& keyed = slots[ColorKeyedTextureSlot];
    if (keyed.amount > 0.0f) {
        device.bindTexture(uint32_t(keyed.texture.textureId));
        // The values are separate bits, so adding them combines them: with two-sided set this
        // gives 0x30010.
        return mode + ModeColorKey + ModeTexture;
    }
    const MapSlot& texture = slots[TextureSlot];
    if (texture.amount > 0.0f) {
        device.bindTexture(uint32_t(texture.texture.textureId));
        return mode + ModeTexture;
    }
    const MapSlot& reflection = slots[ReflectionSlot];
    if (reflection.amount > 0.0f) {
        device.bindEnvTexture(uint32_t(reflection.texture.textureId));
        return mode + (reflectionMode == 1 ? ModeFacetedReflection : ModeSmoothReflection);
    }
    device.color(&rgb);
    return mode + ModeFlat;
}

} // namespace Morvu
