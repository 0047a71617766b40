/*
 * Walks a scene file chunk by chunk and builds the node tree, the material table and the mesh and
 * camera data from it. New nodes are handed to the scene, which owns them, and then linked into
 * the tree relative to the node inserted before. Sizes are worked out in 64 bits and compared with
 * the file before the arrays they describe are allocated. Mesh and camera chunks are left by
 * seeking to their stated end, a materials chunk by reading on where its content stopped. Material
 * indices are checked last, when the final table is known.
 */
#include "engine/SceneReader.h"

#include "engine/Scene.h"
#include "engine/TextFile.h"

#include "gfx/DebugConsole.h"
#include "gfx/Exception.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace Morvu {

namespace {

constexpr int32_t MaxLevel = 1024; // keeps the recursive walks shallow
// These sizes are bytes in the file, not sizes of structs. Fields are picked out by offset, so a
// size and the offsets used with it must change together: the header's last int lies at 282, which
// gives 286.
constexpr size_t HeaderSize = 286;
constexpr size_t ObjectRecordSize = 1056;
constexpr size_t CameraRecordSize = 1036;
constexpr size_t MaterialRecordSize = 221;
constexpr size_t MapRecordSize = 404;
constexpr size_t TransformSize = 48;
constexpr size_t LensSize = 12;
constexpr char Magic[] = "MORVU Scene v1.00";

// read() accepts node chunks by the range StaticMesh to CameraChunk, so those three values must
// stay contiguous and Materials outside them.
enum ChunkType : int32_t { Materials = 1, StaticMesh = 2, AnimatedMeshChunk = 3, CameraChunk = 4 };

// A chunk of the file: the type and size from its 8-byte header, and the file
// position of its data, just after the header.
struct SceneChunk {
    int32_t type;
    int32_t size;
    // The size counts from here, so start + size is the position of the next chunk header.
    int64_t start;
};

// The number readers join little-endian bytes one by one, so neither the host's byte order nor the
// alignment of p matters: bytes 34 12 (hex) give 0x1234.
uint16_t u16At(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32At(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
int32_t i32At(const uint8_t* p) { return int32_t(u32At(p)); }
float f32At(const uint8_t* p)
{
    uint32_t bits = u32At(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
Vector3 vectorAt(const uint8_t* p) { return {f32At(p), f32At(p + 4), f32At(p + 8)}; }

// Copies a NUL-terminated string from a field, cut to the field size - 1.
void copyText(char* destination, const uint8_t* field, size_t fieldSize)
{
    // The destination must hold fieldSize bytes. A field without a NUL loses its last byte to the
    // terminator: 64 filled bytes give 63 characters.
    size_t n = strnlen(reinterpret_cast<const char*>(field), fieldSize - 1);
    std::memcpy(destination, field, n);
    destination[n] = '\0';
}

void reportTrouble(const char* name)
{
    static DebugConsole console;
    console.print("Having trouble with object: %s\n", name);
}

class SceneReader {
public:
    SceneReader(std::FILE* file, const char* path, Scene& scene, const PictureLoader& loadPicture)
        : path(path), scene(scene), loadPicture(loadPicture), file(file)
    {
    }

    void read();

private:
    // badData reports content that contradicts itself, readFailed a file that ends too early or
    // cannot be read. Callers carry on without a return after either, so fatalError must not come
    // back.
    [[noreturn]] void badData() { fatalError(ErrorModule::TSC, ErrorCode::BadFileData, path); }
    [[noreturn]] void readFailed() { fatalError(ErrorModule::TSC, ErrorCode::ReadFailed, path); }

    void require(void* destination, size_t bytes)
    {
        // Zero bytes succeed without a call, since the data pointer of an empty vector may be
        // null.
        if (bytes && std::fread(destination, 1, bytes, file) != bytes)
            readFailed();
    }
    std::vector<uint8_t> requireArray(uint64_t bytes)
    {
        // The whole array is allocated before a byte is read, so callers bound the size with
        // checkFits first.
        std::vector<uint8_t> data(static_cast<size_t>(bytes));
        require(data.data(), data.size());
        return data;
    }
    // One frame's transform record: twelve floats, as Matrix34::loadColumns
    // takes them.
    void requireTransform(float (&columns)[12])
    {
        uint8_t t[TransformSize];
        require(t, TransformSize);
        for (int i = 0; i < 12; ++i)
            columns[i] = f32At(t + 4 * i);
    }
    int64_t position() { return int64_t(std::ftell(file)); }
    int64_t remainingInFile() { return std::max<int64_t>(0, fileSize - position()); }
    // The content about to be read must fit in the file (else the read would
    // come back short) and in the chunk.
    void checkFits(uint64_t bytes, const SceneChunk& chunk)
    {
        // The byte count starts at chunk.start, so it includes the record the caller has already
        // read. Testing the file before the chunk makes a truncated file report ReadFailed even
        // when the chunk size is too small as well.
        if (bytes > uint64_t(std::max<int64_t>(0, fileSize - chunk.start)))
            readFailed();
        if (bytes > uint64_t(chunk.size))
            badData();
    }

    void readHeader();
    void readMaterials();
    void readMaterial(Material& material);
    void readMesh(const SceneChunk& chunk);
    void readCamera(const SceneChunk& chunk);
    void readFaceIndices(std::vector<uint32_t>& target, uint32_t faceCount, uint32_t limit, const char* name);
    void insert(Node* node, int32_t nodeLevel);
    void checkMaterialIndices();

    const char* path;
    Scene& scene;
    const PictureLoader& loadPicture;
    std::FILE* file;
    int64_t fileSize = 0;
    // The node inserted last, or the scene itself before the first one; insert() places the next
    // node relative to it.
    Node* current = nullptr;
    // The level of current, as clamped by insert().
    int32_t level = 1;
};

void SceneReader::read()
{
    // sizeOf also rewinds the file, so it has to run before the header is read.
    fileSize = TextFile::sizeOf(file);
    readHeader();
    current = &scene;
    level = 1;
    for (;;) {
        uint8_t header[8];
        // Fewer than eight bytes left is the normal end, so up to seven stray bytes are ignored;
        // only a stream error is fatal.
        if (std::fread(header, 1, 8, file) != 8) {
            if (std::ferror(file))
                readFailed();
            break;
        }
        const SceneChunk chunk{i32At(header), i32At(header + 4), position()};
        if (chunk.type == Materials) {
            readMaterials();
            continue;
        }
        if (chunk.type < StaticMesh || chunk.type > CameraChunk || chunk.size < 0)
            badData();
        if (chunk.type == CameraChunk)
            readCamera(chunk);
        else
            readMesh(chunk);
        // A chunk that claims more than the file holds ends the file.
        const int64_t next = chunk.start + chunk.size;
        if (next >= fileSize)
            break;
        // Seeking skips whatever the chunk's reader left unread: data starting at 294 with size
        // 2000 puts the next header at 2294.
        if (fseeko(file, off_t(next), SEEK_SET) != 0)
            readFailed();
    }
    // This waits for the end of the file because a materials chunk may come after the meshes that
    // use it, or replace an earlier table.
    checkMaterialIndices();
}

void SceneReader::readHeader()
{
    uint8_t header[HeaderSize];
    require(header, HeaderSize);
    header[17] = 0;
    if (std::memcmp(header, Magic, 17) != 0)
        badData();
    int32_t frameRate = i32At(header + 282);
    if (frameRate == 0)
        badData();
    // The scene is first written here, after the magic and the frame rate have passed, so a
    // refused header leaves it unchanged.
    scene.headerValues[0] = i32At(header + 274);
    scene.headerValues[1] = i32At(header + 278);
    scene.frameRate = frameRate;
    copyText(scene.sceneName, header + 18, 256);
}

// The materials chunk is read by content; its size field is not used, so
// counts are checked against the rest of the file. A count below 1 gives an
// empty table (the count itself is kept as read).
void SceneReader::readMaterials()
{
    uint8_t countBytes[4];
    require(countBytes, 4);
    const int32_t count = i32At(countBytes);
    const int32_t records = std::max(count, 0);
    // Checked before the table is cleared or filled, so an absurd count cannot cause a huge
    // allocation.
    if (uint64_t(records) * MaterialRecordSize > uint64_t(remainingInFile()))
        readFailed();
    scene.materials.clear();
    for (int32_t i = 0; i < records; ++i)
        scene.materials.push_back(std::make_unique<Material>());
    scene.materialCount = count;
    for (auto& material : scene.materials)
        readMaterial(*material);
}

void SceneReader::readMaterial(Material& m)
{
    uint8_t r[MaterialRecordSize];
    require(r, MaterialRecordSize);
    copyText(m.name, r, 64);
    copyText(m.secondName, r + 64, 64);
    int32_t mapCount = i32At(r + 144);
    // Each colour takes 12 bytes: colour 1 is read from 160, 164 and 168.
    for (int c = 0; c < 3; ++c)
        m.colors[c] = Color(f32At(r + 148 + 12 * c), f32At(r + 152 + 12 * c), f32At(r + 156 + 12 * c));
    for (int s = 0; s < 4; ++s)
        m.scalars[s] = f32At(r + 184 + 4 * s);
    m.reflectionMode = i32At(r + 200);
    m.scalars[4] = f32At(r + 204);
    m.scalars[5] = f32At(r + 208);
    m.twoSided = r[212];
    m.wireframe = r[213];
    std::memcpy(m.flags, r + 214, 3);
    m.lastInteger = i32At(r + 217);

    // A negative count means no map record, like 0.
    const int32_t maps = std::max(mapCount, 0);
    // The map records follow their material directly, ahead of the next material's record, so they
    // must be read here to keep the position right.
    if (uint64_t(maps) * MapRecordSize > uint64_t(remainingInFile()))
        readFailed();
    for (int32_t i = 0; i < maps; ++i) {
        uint8_t map[MapRecordSize];
        require(map, MapRecordSize);
        int32_t slotNumber = i32At(map + 4);
        if (slotNumber < 0 || slotNumber >= Material::SlotCount)
            badData();
        // When two records name the same slot, the later one overwrites the amount and the texture
        // name.
        MapSlot& slot = m.slots[slotNumber];
        slot.amount = f32At(map);
        char baseName[255];
        copyText(baseName, map + 141, 255);
        slot.texture.setName(baseName);
        if (i32At(map + 396) != 1)
            slot.texture.mapFlag = false;
        // The picture is loaded whatever the amount, also for a slot with amount 0.
        loadPicture(baseName, slot.texture);
    }
}

// Corners whose index is out of range are replaced by the corner number and
// reported; one that is still out of range (fewer than three entries) makes
// the file unusable.
void SceneReader::readFaceIndices(std::vector<uint32_t>& target, uint32_t faceCount, uint32_t limit,
                                  const char* name)
{
    std::vector<uint8_t> data = requireArray(uint64_t(faceCount) * 12);
    target.resize(size_t(faceCount) * 3);
    for (size_t i = 0; i < target.size(); ++i) {
        uint32_t index = u32At(&data[4 * i]);
        if (index >= limit) {
            // For example, entry 7 is the second corner of its face and becomes index 1. With a
            // limit of 1 that is still out of range, and the file is refused.
            index = uint32_t(i % 3);
            reportTrouble(name);
            if (index >= limit)
                badData();
        }
        target[i] = index;
    }
}

void SceneReader::readMesh(const SceneChunk& chunk)
{
    uint8_t r[ObjectRecordSize];
    require(r, ObjectRecordSize);
    int32_t counts[4] = {i32At(r + 1024), i32At(r + 1028), i32At(r + 1032), i32At(r + 1036)};
    int32_t firstFrame = i32At(r + 1040);
    int32_t lastFrame = i32At(r + 1044);
    for (int32_t c : counts)
        if (c < 0)
            badData();
    uint64_t vertexCount = uint64_t(counts[0]), textureVertexCount = uint64_t(counts[1]);
    uint64_t colorVertexCount = uint64_t(counts[2]), faceCount = uint64_t(counts[3]);
    if (faceCount > 0 && vertexCount == 0)
        badData();
    bool animated = chunk.type == AnimatedMeshChunk;
    // The last frame is exclusive, so frames 10 to 40 make 30 transforms. The subtraction is done
    // in 64 bits because the difference of two extreme ints would overflow. A static mesh has
    // exactly one transform record.
    int64_t frames = animated ? int64_t(lastFrame) - firstFrame : 1;
    if (frames < 1)
        badData();

    // Each face takes 12 bytes of indices, 3 edge flags and a 2-byte tag. A static mesh with 8
    // vertices, 12 faces and no texture or colour vertices needs 1056 + 48 + 96 + 204 = 1404
    // bytes.
    uint64_t bytes = ObjectRecordSize + uint64_t(frames) * TransformSize + vertexCount * 12 + faceCount * (12 + 3 + 2);
    if (textureVertexCount)
        bytes += textureVertexCount * 8 + faceCount * 12;
    if (colorVertexCount)
        bytes += colorVertexCount * 12 + faceCount * 12;
    checkFits(bytes, chunk);

    Mesh* mesh;
    AnimatedMesh* animatedMesh = nullptr;
    if (animated) {
        animatedMesh = scene.adopt(std::make_unique<AnimatedMesh>());
        animatedMesh->firstFrame = firstFrame;
        animatedMesh->lastFrame = lastFrame;
        mesh = animatedMesh;
    } else {
        mesh = scene.adopt(std::make_unique<Mesh>());
    }
    insert(mesh, i32At(r + 1052));
    mesh->vertexCount = uint32_t(vertexCount);
    mesh->textureVertexCount = uint32_t(textureVertexCount);
    mesh->colorVertexCount = uint32_t(colorVertexCount);
    mesh->faceCount = uint32_t(faceCount);
    mesh->setName(reinterpret_cast<const char*>(r), Node::NameSize - 1);
    mesh->materialIndex = i32At(r + 1048);

    if (animated) {
        animatedMesh->frameTransforms.resize(size_t(frames));
        for (Matrix34& m : animatedMesh->frameTransforms) {
            float a[12];
            requireTransform(a);
            m.loadColumns(a);
            m.swapYZRows();
            m.transpose3();
        }
    } else {
        // The transform of a static mesh is not kept, but it must be consumed because the vertices
        // come right after it.
        uint8_t ignored[TransformSize];
        require(ignored, TransformSize);
    }

    std::vector<uint8_t> data = requireArray(vertexCount * 12);
    mesh->vertices.resize(size_t(vertexCount));
    for (size_t i = 0; i < mesh->vertices.size(); ++i)
        mesh->vertices[i] = vectorAt(&data[12 * i]);
    readFaceIndices(mesh->faces, mesh->faceCount, mesh->vertexCount, mesh->name);

    data = requireArray(faceCount * 3);
    mesh->edgeFlags.resize(data.size());
    for (size_t i = 0; i < data.size(); ++i)
        mesh->edgeFlags[i] = data[i] ? 1 : 0;
    data = requireArray(faceCount * 2);
    mesh->faceTags.resize(size_t(faceCount));
    for (size_t i = 0; i < mesh->faceTags.size(); ++i)
        mesh->faceTags[i] = u16At(&data[2 * i]);

    // The optional blocks are present only when their vertex count is not zero, and in this order.
    // Their face lists have one entry per mesh face, so faceCount sizes them too.
    if (textureVertexCount) {
        data = requireArray(textureVertexCount * 8);
        mesh->textureVertices.resize(size_t(textureVertexCount) * 2);
        for (size_t i = 0; i < mesh->textureVertices.size(); ++i)
            mesh->textureVertices[i] = f32At(&data[4 * i]);
        readFaceIndices(mesh->textureFaces, mesh->faceCount, mesh->textureVertexCount, mesh->name);
    }
    if (colorVertexCount) {
        data = requireArray(colorVertexCount * 12);
        mesh->colorVertices.resize(size_t(colorVertexCount) * 3);
        for (size_t i = 0; i < mesh->colorVertices.size(); ++i)
            mesh->colorVertices[i] = f32At(&data[4 * i]);
        data = requireArray(faceCount * 12);
        mesh->colorFaces.resize(size_t(faceCount) * 3);
        for (size_t i = 0; i < mesh->colorFaces.size(); ++i)
            mesh->colorFaces[i] = u32At(&data[4 * i]);
    }

    // The corner normals are means of the face normals, so computeFaceNormals must run before
    // computeVertexNormals, and both need the vertices and faces filled.
    mesh->computeBounds();
    mesh->computeFaceNormals();
    mesh->computeVertexNormals();
}

// The camera's level is the last int of its record.
void SceneReader::readCamera(const SceneChunk& chunk)
{
    uint8_t r[CameraRecordSize];
    require(r, CameraRecordSize);
    int32_t firstFrame = i32At(r + 1024);
    int32_t lastFrame = i32At(r + 1028);
    int64_t frames = int64_t(lastFrame) - firstFrame;
    if (frames < 1)
        badData();
    // Each frame costs 48 + 12 = 60 bytes, so 100 frames need 1036 + 6000 = 7036.
    checkFits(CameraRecordSize + uint64_t(frames) * (TransformSize + LensSize), chunk);

    Camera* camera = scene.adopt(std::make_unique<Camera>());
    insert(camera, i32At(r + 1032));
    camera->setName(reinterpret_cast<const char*>(r), Node::NameSize - 1);
    camera->firstFrame = firstFrame;
    camera->lastFrame = lastFrame;
    camera->frameTransforms.resize(size_t(frames));
    // The record is the camera's placement [A | p]; the view is its inverse
    // [A^T | -A^T p]. loadColumns already yields A^T with p as translation.
    for (Matrix34& m : camera->frameTransforms) {
        float a[12];
        requireTransform(a);
        m.loadColumns(a);
        // The position is turned by the rotation just loaded and then negated into the
        // translation. With no rotation, a camera at (1, 2, 3) gets the translation (-1, -2, -3).
        Vector3 p(a[3], a[7], a[11]);
        m.rotateVector(p);
        m.m03 = -p.x;
        m.m13 = -p.y;
        m.m23 = -p.z;
    }
    // The lenses form a block of their own after all the transforms; they are not interleaved with
    // them.
    std::vector<uint8_t> data = requireArray(uint64_t(frames) * LensSize);
    camera->frameLenses.resize(size_t(frames));
    for (size_t i = 0; i < camera->frameLenses.size(); ++i)
        camera->frameLenses[i] = vectorAt(&data[LensSize * i]);
}

// Nodes come depth first with their levels (1 for top-level nodes). The first
// node of a file always goes under the scene; a deeper level makes a child,
// the same level a sibling, a shallower one steps up first (never above the
// top level).
void SceneReader::insert(Node* node, int32_t nodeLevel)
{
    // Every step down raises the level by at least 1, so the clamp also limits the depth of the
    // tree one file can build.
    int32_t n = std::clamp(nodeLevel, 1, MaxLevel);
    // Only the scene has no parent, so this is the first node. Its own level is ignored and level
    // stays 1.
    if (!current->parent) {
        current->addChild(node);
    } else if (n > level) {
        current->addChild(node);
        level = n;
    } else if (n == level) {
        current->addSibling(node);
    } else {
        Node* c = current;
        // Levels 1, 2, 3, 2 show the climb: the fourth node goes up 3 - 2 = 1 step from the third
        // and becomes a sibling of the second. The parent test stops at a child of the scene when
        // the file skipped levels on the way down.
        for (int32_t i = 0; i < level - n && c->parent->parent; ++i)
            c = c->parent;
        level = n;
        c->addSibling(node);
    }
    current = node;
}

void SceneReader::checkMaterialIndices()
{
    // This covers all nodes the scene owns, including those from files read earlier, because a new
    // table replaces the one they referred to.
    for (const auto& node : scene.ownedNodes()) {
        if (node->kind != KindMesh && node->kind != KindAnimatedMesh)
            continue;
        int32_t index = static_cast<const Mesh&>(*node).materialIndex;
        // Scene::material() indexes without a check and relies on this one. The table's real size
        // is used, since materialCount may be negative; with 3 materials, index 3 is refused.
        if (index < 0 || size_t(index) >= scene.materials.size())
            badData();
    }
}

} // namespace

void readScene(const char* path, Scene& scene, const PictureLoader& loadPicture)
{
    // Binary mode keeps byte offsets and sizes exact. The file is closed when this function is
    // left.
    TextFile file(path, "rb");
    if (!file)
        fatalError(ErrorModule::TSC, ErrorCode::FileNotOpened, path);
    readScene(file.get(), path, scene, loadPicture);
}

void readScene(std::FILE* file, const char* path, Scene& scene, const PictureLoader& loadPicture)
{
    // The caller keeps ownership of the file. Reading starts at its beginning, wherever the
    // position was.
    SceneReader(file, path, scene, loadPicture).read();
}

} // namespace Morvu
