#pragma once
// Materials of a scene: colours, flags and 13 texture-map slots. `apply`
// selects the colour or texture on the render device and tells the mesh
// drawing path how to draw.
#include "gfx/Bitmap.h"
#include "gfx/Color.h"

#include <cstdint>

namespace Morvu {

struct RenderDevice;

// The word returned by Material::apply: a drawing style in the low 16 bits
// plus two flags.
enum MaterialMode : uint32_t {
    ModeWireframe = 0x1,
    ModeFlat = 0x2,
    ModeTexture = 0x10,
    ModeFacetedReflection = 0x20,
    ModeSmoothReflection = 0x40,
    ModeStyleMask = 0xFFFF,
    ModeTwoSided = 0x10000,
    ModeColorKey = 0x20000,
};

struct MapSlot {
    float amount = 0.0f; // in use when greater than 0
    Texture texture;
};

class Material {
public:
    static constexpr int NameSize = 64;
    static constexpr int SlotCount = 13;
    static constexpr int ColorKeyedTextureSlot = 8;
    static constexpr int TextureSlot = 3;
    static constexpr int ReflectionSlot = 11;

    // Binds what the material needs and returns its MaterialMode. Priority:
    // wireframe, slot 8, slot 3, slot 11, flat colour.
    uint32_t apply(const RenderDevice& device) const;

    Color& diffuse() { return colors[1]; }
    const Color& diffuse() const { return colors[1]; }

    char name[NameSize] = {};
    char secondName[NameSize] = {};
    Color colors[3];       // the second is the diffuse colour
    float scalars[6] = {}; // stored in file order, not used
    int32_t reflectionMode = 0;
    uint8_t twoSided = 0;
    uint8_t wireframe = 0;
    uint8_t flags[3] = {};
    int32_t lastInteger = 0;
    MapSlot slots[SlotCount];
};

} // namespace Morvu
