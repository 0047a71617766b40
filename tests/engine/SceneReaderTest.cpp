/*
 * Describes scenes in memory, encodes them with the scene writer, reads the bytes back through
 * SceneFixture and compares the resulting Scene, or the fatal error, with what the description
 * calls for. Where a test needs a damaged or unusual file, it changes the encoded bytes at offsets
 * taken from sceneLayout before reading them. A read adds to the Scene it is given, so cases that
 * must not affect one another each use a new one.
 */
#include "tests/engine/SceneFixtures.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace Morvu {
namespace {

using namespace writers;
using test::SceneFixture;

// Stores the value with its lowest byte first, so 1000 becomes E8 03 00 00. The cast to unsigned
// gives negative values a defined bit pattern: -1 becomes four FF bytes. The caller must make sure
// that four bytes exist at the offset.
void putInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

// Offset of the first node chunk's data in a file without materials.
constexpr size_t FirstChunkData = sceneLayout::HeaderSize + sceneLayout::ChunkHeaderSize;

// The cast is not checked: the node must be non-null and really be a Mesh, so tests look at
// firstChild or kind first where that is in doubt.
const Mesh& meshAt(const Node* node) { return *static_cast<const Mesh*>(node); }

TEST(SceneReader, ReadsEveryFieldOfMaterialsAndMeshes)
{
    SceneFile file;
    file.name = "stage";
    file.frameRate = 30;
    SceneMaterial textured = test::flatMaterial("bricks", {0.25f, 0.5f, 0.75f});
    textured.twoSided = true;
    textured.reflectionMode = 1;
    textured.maps = {{3, 0.5f, "wall", 1}, {11, 1.0f, "sky", 0}, {3, 0.8f, "wall2", 1}};
    file.materials = {test::flatMaterial("plain"), textured};
    SceneMesh box = test::cube("Box01");
    box.materialIndex = 1;
    // The 7 is there to show that a flag other than 0 and 1 is read back as 1.
    box.edgeFlags.assign(box.faces.size(), {1, 0, 7});
    box.colorVertices = {{1, 0, 0}};
    box.colorFaces.assign(box.faces.size(), {0, 0, 0});
    file.nodes = {box};

    Scene scene;
    SceneFixture fixture;
    fixture.read(file, scene);

    EXPECT_STREQ(scene.sceneName, "stage");
    EXPECT_EQ(scene.frameRate, 30);
    ASSERT_EQ(scene.materials.size(), 2u);
    const Material& m = *scene.materials[1];
    EXPECT_STREQ(m.name, "bricks");
    EXPECT_FLOAT_EQ(m.diffuse().g, 0.5f);
    EXPECT_EQ(m.reflectionMode, 1);
    EXPECT_EQ(m.twoSided, 1);
    EXPECT_FLOAT_EQ(m.slots[3].amount, 0.8f); // a later record for a slot wins
    EXPECT_STREQ(m.slots[3].texture.name, "wall2");
    EXPECT_TRUE(m.slots[3].texture.mapFlag);
    EXPECT_FALSE(m.slots[11].texture.mapFlag);
    EXPECT_FLOAT_EQ(m.slots[8].amount, 0.0f);
    // The picture callback runs once for each map record in file order, even for "wall", whose
    // slot is taken over by "wall2" afterwards.
    EXPECT_EQ(fixture.pictures, (std::vector<std::string>{"wall", "sky", "wall2"}));

    ASSERT_NE(scene.firstChild, nullptr);
    const Mesh& mesh = meshAt(scene.firstChild);
    EXPECT_EQ(mesh.kind, KindMesh);
    EXPECT_STREQ(mesh.name, "Box01");
    EXPECT_EQ(mesh.vertexCount, 8u);
    EXPECT_EQ(mesh.faceCount, 12u);
    EXPECT_EQ(mesh.materialIndex, 1);
    EXPECT_EQ(std::vector<uint32_t>(mesh.faces.begin(), mesh.faces.begin() + 3), (std::vector<uint32_t>{0, 2, 3}));
    EXPECT_EQ(std::vector<uint8_t>(mesh.edgeFlags.begin(), mesh.edgeFlags.begin() + 3),
              (std::vector<uint8_t>{1, 0, 1}));
    // 12 faces with 3 corners each, kept as one flat list of indices; corner c of face f is at f *
    // 3 + c.
    EXPECT_EQ(mesh.textureFaces.size(), 36u);
    // Texture vertices are stored as pairs, so 3 * 2 is the first coordinate of vertex 3, which is
    // (1, 1).
    EXPECT_FLOAT_EQ(mesh.textureVertices[3 * 2], 1.0f);
    EXPECT_EQ(mesh.colorFaces.size(), 36u);
    EXPECT_EQ(mesh.cullByBounds, 1);
    EXPECT_EQ(mesh.boundsValid, 1);
    EXPECT_FLOAT_EQ(mesh.boundsMin.x, -1.0f);
    EXPECT_FLOAT_EQ(mesh.boundsMax.z, 1.0f);
    EXPECT_TRUE(mesh.transform.m00 == 1.0f && mesh.transform.m03 == 0.0f); // static: identity
    // The first face lies in z = -1 and faces outwards.
    EXPECT_FLOAT_EQ(mesh.faceNormals[0].z, -1.0f);
    // Corner 0 is used twice by each of three sides: the mean is (-1, -1, -1) / 3.
    const Vector3& n = mesh.cornerNormals[0];
    // The six unit normals add up to (-2, -2, -2) and are divided by 6. The mean is not brought
    // back to length 1; it stays about 0.577 long.
    EXPECT_FLOAT_EQ(n.x, -1.0f / 3.0f);
    EXPECT_FLOAT_EQ(n.y, -1.0f / 3.0f);
    EXPECT_FLOAT_EQ(n.z, -1.0f / 3.0f);
}

TEST(SceneReader, HeaderChecks)
{
    std::vector<uint8_t> bytes = encodeScene(SceneFile{});
    {
        Scene scene;
        SceneFixture fixture;
        bytes[17] = 'X'; // the byte after the magic is not compared
        EXPECT_NO_FATAL(fixture.read(bytes, scene));
        EXPECT_EQ(scene.firstChild, nullptr);
        EXPECT_TRUE(scene.materials.empty());
    }
    // Bytes 0 and 16 are the first and the last that the reader compares, so a change to either
    // must be noticed.
    struct Case {
        size_t offset;
        uint8_t value;
        const char* error;
    } cases[] = {
        {0, 'm', "Bad file data format: "},
        {16, '1', "Bad file data format: "},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> damaged = bytes;
        damaged[c.offset] = c.value;
        Scene scene;
        SceneFixture fixture;
        EXPECT_FATAL(fixture.read(damaged, scene), std::string("TSC: ") + c.error + fixture.dir.path("scene.tsc"));
    }
    // A frame rate of 0 is refused as bad data even though the rest of the header is intact.
    std::vector<uint8_t> noRate = bytes;
    putInt(noRate, sceneLayout::FrameRateOffset, 0);
    Scene scene;
    SceneFixture fixture;
    // The fixture writes to this same name by default, so the path in the message is known before
    // the file exists.
    std::string path = fixture.dir.path("scene.tsc");
    EXPECT_FATAL(fixture.read(noRate, scene), "TSC: Bad file data format: " + path);
    // One missing byte at the end is reported as a failed read, not as bad data.
    EXPECT_FATAL(fixture.read(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), scene),
                 "TSC: Unable to read from: " + path);
    std::string missing = fixture.dir.path("none.tsc");
    // An empty picture callback is enough here, because the reader stops at opening the file.
    EXPECT_FATAL(readScene(missing.c_str(), scene, {}), "TSC: File: " + missing + " could not be opened");
}

TEST(SceneReader, ChunkSizeDecidesWhereTheNextChunkStarts)
{
    SceneFile file;
    file.materials = {test::flatMaterial("m")};
    file.nodes = {test::cube("a"), test::cube("b")};
    std::vector<uint8_t> bytes = encodeScene(file);
    // Grow the first mesh chunk by 16 bytes of padding; the materials chunk
    // gets a nonsense size, which is not used.
    size_t materialsHeader = sceneLayout::HeaderSize;
    putInt(bytes, materialsHeader + 4, -77);
    // The chunk's data is a 4-byte count and one record; the material has no maps, so nothing
    // follows it.
    size_t materialsSize = 4 + sceneLayout::MaterialRecordSize;
    size_t meshHeader = materialsHeader + 8 + materialsSize;
    // Puts the size together from its three low bytes, which is enough for a chunk below 16 MiB.
    // It has to be read before the next line overwrites it, since the padding goes in at the old
    // end of the data.
    int32_t meshSize = int32_t(bytes[meshHeader + 4] | (bytes[meshHeader + 5] << 8) | (bytes[meshHeader + 6] << 16));
    putInt(bytes, meshHeader + 4, meshSize + 16);
    // A reader that went on from the end of the mesh data, without using the stored size, would
    // take these EE bytes for the header of the next chunk.
    bytes.insert(bytes.begin() + long(meshHeader + 8 + size_t(meshSize)), 16, 0xEE);

    Scene scene;
    SceneFixture fixture;
    fixture.read(bytes, scene);
    ASSERT_NE(scene.firstChild, nullptr);
    ASSERT_NE(scene.firstChild->next, nullptr);
    EXPECT_STREQ(scene.firstChild->next->name, "b");
}

TEST(SceneReader, OutOfRangeFaceIndicesAreReplacedAndReported)
{
    SceneFile file;
    file.materials = {test::flatMaterial("m")};
    SceneMesh mesh = test::cube("Odd");
    mesh.faces[0] = {8, 7, 8}; // 8 == vertex count: replaced by the corner number
    // The cube has four texture vertices, so 4 is the first index out of range. It is corner 0 of
    // face 1, which is entry 3 of the flat list, and becomes 0.
    mesh.textureFaces[1] = {4, 0, 0};
    file.nodes = {mesh};
    Scene scene;
    SceneFixture fixture;
    // Capturing has to start before the read, because the reader prints its messages while it
    // loads.
    testing::internal::CaptureStdout();
    fixture.read(file, scene);
    std::string output = testing::internal::GetCapturedStdout();
    const Mesh& read = meshAt(scene.firstChild);
    EXPECT_EQ(std::vector<uint32_t>(read.faces.begin(), read.faces.begin() + 3), (std::vector<uint32_t>{0, 7, 2}));
    EXPECT_EQ(read.textureFaces[3], 0u);
    // One line for each replaced index: two in the first face and one among the texture faces. The
    // 7 is in range and adds none.
    EXPECT_EQ(output, "Having trouble with object: Odd\nHaving trouble with object: Odd\n"
                      "Having trouble with object: Odd\n");
}

TEST(SceneReader, DegenerateFacesAndSharedVertices)
{
    SceneFile file;
    file.materials = {test::flatMaterial("m")};
    SceneMesh fan;
    fan.name = "fan";
    // A pyramid apex (vertex 0) shared by four faces, plus a face with two
    // identical corners.
    fan.vertices = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    fan.faces = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 1, 2}};
    file.nodes = {fan};
    Scene scene;
    SceneFixture fixture;
    fixture.read(file, scene);
    const Mesh& mesh = meshAt(scene.firstChild);
    // Two equal corners give a cross product of length 0, which has no direction. The reader
    // stores a normal along x instead, so no division by zero reaches the mesh.
    EXPECT_FLOAT_EQ(mesh.faceNormals[4].x, 1.0f);
    EXPECT_FLOAT_EQ(mesh.faceNormals[4].y, 0.0f);
    const Vector3& apex = mesh.cornerNormals[0];
    EXPECT_NEAR(apex.x, 0.0f, 1e-6f);
    EXPECT_NEAR(apex.y, 0.0f, 1e-6f);
    // The four sides have normals (±1, ±1, 1) / sqrt(3), so x and y cancel out and z stays at
    // about 0.577. The degenerate face does not use vertex 0 and has no part in this mean.
    EXPECT_NEAR(apex.z, 1.0f / std::sqrt(3.0f), 1e-6f); // mean of four tilted unit normals
}

TEST(SceneReader, FaceNormalsScaleTheCrossProductByTheReciprocalOfItsLength)
{
    // Edges (1, 0, 1) and (0, 3, 3): the cross product (-3, -3, 3) divided
    // by its length would round x and y one bit differently.
    SceneFile file;
    file.materials = {test::flatMaterial("m")};
    SceneMesh tilted;
    tilted.name = "tilted";
    tilted.vertices = {{0, 0, 0}, {1, 0, 1}, {0, 3, 3}};
    tilted.faces = {{0, 1, 2}};
    file.nodes = {tilted};
    Scene scene;
    SceneFixture fixture;
    fixture.read(file, scene);
    const Vector3& n = meshAt(scene.firstChild).faceNormals[0];
    // The cross product's squared length is 9 + 9 + 9 = 27.
    const float length = std::sqrt(27.0f);
    const float inverse = 1.0f / length;
    // Compares exactly on purpose: EXPECT_FLOAT_EQ accepts a difference of a few units in the last
    // place and would pass for both ways of rounding.
    EXPECT_EQ(n.x, -3.0f * inverse);
    EXPECT_EQ(n.y, -3.0f * inverse);
    EXPECT_EQ(n.z, 3.0f * inverse);
    EXPECT_NE(n.x, -3.0f / length); // the fixture tells the two apart
}

// The tree shape as a string: names, children in brackets.
std::string shape(const Node* node)
{
    std::string out;
    // The loop follows the siblings and the recursion goes down into the children, so a null node
    // gives an empty string.
    for (; node; node = node->next) {
        out += node->name;
        if (node->firstChild)
            out += "[" + shape(node->firstChild) + "]";
        if (node->next)
            out += " ";
    }
    return out;
}

TEST(SceneReader, LevelsBuildTheTree)
{
    // A higher level than the node before makes a child, however big the jump; the same level
    // makes a sibling; a lower one climbs by the difference. In {1, 3, 2} n1 goes under n0, then
    // n2 climbs 3 - 2 = 1 and stands beside n0. In {2, 2} n0 still lands at the top and n1 below
    // it.
    struct Case {
        std::vector<int32_t> levels;
        const char* expected;
    } cases[] = {
        {{1, 2, 2, 1}, "n0[n1 n2] n3"},
        {{1, 3, 2}, "n0[n1] n2"},
        {{2, 2}, "n0[n1]"},
        {{1, 2, 3, 1, 1}, "n0[n1[n2]] n3 n4"},
        {{1, 5, 1}, "n0[n1] n2"},
        {{1, 2, 9, 1}, "n0[n1[n2]] n3"}, // stepping up stops at the top level
        {{1, 0, -3}, "n0 n1 n2"},        // levels below 1 count as 1
        {{1, 2, 2000000000, 3}, "n0[n1[n2]] n3"}, // huge levels are capped, then step up
    };
    for (const auto& c : cases) {
        SceneFile file;
        // The meshes refer to a material, and a file that has meshes but no material table is
        // refused.
        file.materials = {test::flatMaterial("m")};
        for (size_t i = 0; i < c.levels.size(); ++i) {
            // Alternate meshes and cameras: a camera's level is its own.
            if (i % 2) {
                SceneCamera camera = test::stillCamera("n" + std::to_string(i), {0, -5, 0}, {0, 0, 0});
                camera.level = c.levels[i];
                file.nodes.push_back(camera);
            } else {
                SceneMesh mesh = test::cube("n" + std::to_string(i));
                mesh.level = c.levels[i];
                file.nodes.push_back(mesh);
            }
        }
        // A new scene for each case, because a second read would append its nodes to the first
        // tree.
        Scene scene;
        SceneFixture fixture;
        fixture.read(file, scene);
        EXPECT_EQ(shape(scene.firstChild), c.expected) << ::testing::PrintToString(c.levels);
    }
}

TEST(SceneReader, SecondFileContinuesFromTheSceneRoot)
{
    SceneFile file;
    file.materials = {test::flatMaterial("m")};
    SceneMesh a = test::cube("a");
    SceneMesh b = test::cube("b");
    b.level = 2;
    file.nodes = {a, b};
    Scene scene;
    SceneFixture fixture;
    fixture.read(file, scene);
    // The first file ends at level 2, inside a. The second file's a is nevertheless placed at the
    // top level, after the existing tree, which stays as it was.
    fixture.read(encodeScene(file), scene, "second.tsc");
    EXPECT_EQ(shape(scene.firstChild), "a[b] a[b]");
}

TEST(SceneReader, ConvertsAnimatedAndCameraPlacements)
{
    SceneFile file;
    file.materials = {test::flatMaterial("m")};
    SceneMesh moving = test::cube("moving");
    moving.animated = true;
    // The last frame is exclusive: 4 - 3 = 1, so exactly one placement is supplied.
    moving.firstFrame = 3;
    moving.lastFrame = 4;
    moving.frames = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    SceneCamera camera;
    camera.name = "cam";
    camera.lastFrame = 1;
    // A camera turned a quarter around z, standing at (1, 2, 3).
    camera.frames = {{0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3}};
    camera.fovRadians = {0.5f};
    file.nodes = {moving, camera};
    Scene scene;
    SceneFixture fixture;
    fixture.read(file, scene);

    const auto& animated = *static_cast<const AnimatedMesh*>(scene.firstChild);
    ASSERT_EQ(animated.kind, KindAnimatedMesh);
    EXPECT_EQ(animated.firstFrame, 3);
    const Matrix34& m = animated.frameTransforms[0];
    // Rows (f0, f2, -f1), (f4, f6, -f5), (f8, f10, -f9); translation unchanged.
    float rows[3][4] = {{m.m00, m.m01, m.m02, m.m03}, {m.m10, m.m11, m.m12, m.m13}, {m.m20, m.m21, m.m22, m.m23}};
    // The file's numbers 1 to 12 are all different, so a swapped or misplaced element shows up.
    // The first row holds 1, 2, 3, 4 and becomes 1, 3, -2, 4: the third number moves to second
    // place and the second follows it negated.
    float expected[3][4] = {{1, 3, -2, 4}, {5, 7, -6, 8}, {9, 11, -10, 12}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(rows[r][c], expected[r][c]) << r << "," << c;

    const auto& cam = *static_cast<const Camera*>(scene.firstChild->next);
    ASSERT_EQ(cam.kind, KindCamera);
    // The field of view of each frame is kept in the z of its lens entry.
    EXPECT_FLOAT_EQ(cam.frameLenses[0].z, 0.5f);
    // The view maps the camera's position to the origin and its x axis
    // (scene y) to eye x.
    Vector3 eye(1, 2, 3);
    // transformPoint changes the point in place, so eye holds the result from here on.
    cam.frameTransforms[0].transformPoint(eye);
    EXPECT_NEAR(eye.x, 0.0f, 1e-6f);
    EXPECT_NEAR(eye.y, 0.0f, 1e-6f);
    EXPECT_NEAR(eye.z, 0.0f, 1e-6f);
    // One unit from the camera along scene y, which the quarter turn made the camera's own x axis.
    Vector3 ahead(1, 3, 3);
    cam.frameTransforms[0].transformPoint(ahead);
    EXPECT_NEAR(ahead.x, 1.0f, 1e-6f);
}

TEST(SceneReader, NegativeMaterialAndMapCountsReadAsNoRecords)
{
    const size_t countAt = sceneLayout::HeaderSize + sceneLayout::ChunkHeaderSize;
    SceneFile file;
    file.materials = {test::flatMaterial("m")};
    file.nodes = {test::stillCamera("cam", {0, 5, 0}, {})};

    // A map count of -1: the material record is followed by the camera chunk.
    std::vector<uint8_t> noMaps = encodeScene(file);
    // Skips the 4-byte material count and goes 144 bytes into the record, where the map count is.
    // The record was written without maps, so -1 leaves the layout as it was and the camera chunk
    // still follows directly.
    putInt(noMaps, countAt + 4 + 144, -1);
    Scene withMaterial;
    SceneFixture fixture;
    fixture.read(noMaps, withMaterial);
    ASSERT_EQ(withMaterial.materials.size(), 1u);
    EXPECT_STREQ(withMaterial.materials[0]->name, "m");
    EXPECT_TRUE(fixture.pictures.empty());
    ASSERT_NE(withMaterial.firstChild, nullptr);
    EXPECT_EQ(withMaterial.firstChild->kind, KindCamera);

    // A material count of -2 and no record: an empty table, the count kept.
    std::vector<uint8_t> noMaterials = encodeScene(file);
    putInt(noMaterials, countAt, -2);
    // Only the record goes and the count stays in front of it. The chunk's stored size needs no
    // change, because the reader does not use it for the materials chunk.
    noMaterials.erase(noMaterials.begin() + long(countAt + 4), noMaterials.begin() + long(countAt + 4 + sceneLayout::MaterialRecordSize));
    Scene empty;
    fixture.read(noMaterials, empty);
    EXPECT_TRUE(empty.materials.empty());
    // The negative count is kept as read, so the length of the table has to come from
    // materials.size() and not from materialCount.
    EXPECT_EQ(empty.materialCount, -2);
    ASSERT_NE(empty.firstChild, nullptr);
    EXPECT_EQ(empty.firstChild->kind, KindCamera);
}

// Damaged files end with a fatal error instead of crashing or allocating
// what the file cannot hold.
TEST(SceneReader, RefusesInconsistentFiles)
{
    // Bad stands for values that contradict each other or the format, Short for a file that ends
    // before the data it announces.
    enum Error { Bad, Short };
    struct Case {
        const char* what;
        // Runs before encoding and must be set, since it is called without a check; the patch runs
        // on the encoded bytes and may be null.
        std::function<void(SceneFile&)> edit;       // on the file description
        std::function<void(std::vector<uint8_t>&)> patch; // on the bytes
        Error error;
    };
    auto withMesh = [](SceneFile& f) {
        f.materials = {test::flatMaterial("m")};
        f.nodes = {test::cube("box")};
    };
    // Captures by value, because offset and value are gone by the time the patch runs. The offset
    // counts from the first node chunk of a file without materials, so it fits only cases whose
    // edit adds none.
    auto meshField = [](size_t offset, int32_t value) {
        return [=](std::vector<uint8_t>& b) { putInt(b, FirstChunkData + offset, value); };
    };
    size_t materialsChunk = sceneLayout::HeaderSize + 8;
    // The two oversized vertex counts differ in their error. 100 vertices would still fit in the
    // file thanks to the meshes c and d, so the chunk's own size refuses them as Bad; 100000000 go
    // past the end of the file and are Short.
    Case cases[] = {
        {"negative vertex count", [](SceneFile& f) { f.nodes = {test::cube("box")}; }, meshField(1024, -1), Bad},
        {"negative face count", [](SceneFile& f) { f.nodes = {test::cube("box")}; }, meshField(1036, -5), Bad},
        {"vertex count beyond the chunk",
         [](SceneFile& f) { f.nodes = {test::cube("box"), test::cube("c"), test::cube("d")}; },
         meshField(1024, 100), Bad},
        {"vertex count beyond the file", [](SceneFile& f) { f.nodes = {test::cube("box")}; },
         meshField(1024, 100000000), Short},
        {"negative chunk size", [](SceneFile& f) { f.nodes = {test::cube("box")}; },
         [](std::vector<uint8_t>& b) { putInt(b, sceneLayout::HeaderSize + 4, -8); }, Bad},
        {"unknown chunk type", [](SceneFile& f) { f.nodes = {test::cube("box")}; },
         [](std::vector<uint8_t>& b) { putInt(b, sceneLayout::HeaderSize, 5); }, Bad},
        {"faces without vertices",
         [](SceneFile& f) {
             SceneMesh m = test::cube("box");
             // The 12 faces stay, but no vertex is left for them to refer to.
             m.vertices.clear();
             m.textureVertices.clear();
             f.nodes = {m};
         },
         nullptr, Bad},
        {"index out of range after replacement",
         [](SceneFile& f) {
             SceneMesh m;
             m.name = "thin";
             // With two vertices, index 5 at corner 2 is replaced by 2, which is still outside 0
             // to 1. Replacing is therefore not enough, and the indices have to be checked again.
             m.vertices = {{0, 0, 0}, {1, 0, 0}};
             m.faces = {{0, 1, 5}};
             // Supplies a material so that a missing table cannot be the reason for the refusal.
             f.materials = {test::flatMaterial("m")};
             f.nodes = {m};
         },
         nullptr, Bad},
        {"animated mesh without frames",
         [](SceneFile& f) {
             SceneMesh m = test::cube("box");
             m.animated = true;
             // Last minus first is 4 - 4 = 0 frames, and an animated mesh needs at least one.
             m.firstFrame = 4;
             m.lastFrame = 4;
             f.materials = {test::flatMaterial("m")};
             f.nodes = {m};
         },
         nullptr, Bad},
        {"camera whose last frame is before its first",
         [](SceneFile& f) {
             SceneCamera c = test::stillCamera("cam", {0, 5, 0}, {});
             // stillCamera sets the last frame to 1, so the count becomes 1 - 2 = -1.
             c.firstFrame = 2;
             f.nodes = {c};
         },
         nullptr, Bad},
        {"material index outside the table",
         [](SceneFile& f) {
             f.materials = {test::flatMaterial("m")};
             SceneMesh m = test::cube("box");
             // The table has one entry, so 1 is the first index outside it.
             m.materialIndex = 1;
             f.nodes = {m};
         },
         nullptr, Bad},
        {"mesh but no material table", [](SceneFile& f) { f.nodes = {test::cube("box")}; }, nullptr, Bad},
        {"short transform records",
         [](SceneFile& f) {
             // Three frames are announced, but the patch keeps only 60 bytes after the camera
             // record, so the file ends within the frame data.
             SceneCamera c = test::stillCamera("cam", {0, 5, 0}, {}, 3);
             f.nodes = {c};
         },
         [](std::vector<uint8_t>& b) { b.resize(FirstChunkData + sceneLayout::CameraRecordSize + 60); }, Short},
        {"material count beyond the file", [](SceneFile& f) { f.materials = {test::flatMaterial("m")}; },
         [=](std::vector<uint8_t>& b) { putInt(b, materialsChunk, 2000000); }, Short},
        {"map count beyond the file", [](SceneFile& f) { f.materials = {test::flatMaterial("m")}; },
         [=](std::vector<uint8_t>& b) { putInt(b, materialsChunk + 4 + 144, 1000); }, Short},
        {"map slot 13",
         [](SceneFile& f) {
             SceneMaterial m = test::flatMaterial("m");
             m.maps = {{13, 1.0f, "x", 1}};
             f.materials = {m};
         },
         nullptr, Bad},
        {"truncated vertex array", withMesh,
         [](std::vector<uint8_t>& b) { b.resize(b.size() - 400); }, Short},
    };
    for (const auto& c : cases) {
        SceneFile file;
        c.edit(file);
        // The order matters: the patches rely on offsets in the finished bytes, so encoding comes
        // after the edit and before the patch.
        std::vector<uint8_t> bytes = encodeScene(file);
        if (c.patch)
            c.patch(bytes);
        Scene scene;
        SceneFixture fixture;
        std::string path = fixture.dir.path("scene.tsc");
        // Names the case in a failure message, since all cases share the same check.
        SCOPED_TRACE(c.what);
        EXPECT_FATAL(fixture.read(bytes, scene), (c.error == Bad ? "TSC: Bad file data format: "
                                                                 : "TSC: Unable to read from: ") + path);
    }
}

} // namespace
} // namespace Morvu
