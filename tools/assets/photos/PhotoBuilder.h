#pragma once
// The scene of one party photo while it is put together: the hall (Hall.cpp),
// the people and the camera (PhotoPainter.cpp).
#include "tools/assets/paint/Random.h"
#include "tools/assets/photos/Figure.h"
#include "tools/assets/photos/LightTransport.h"
#include "tools/assets/photos/PhotoPainter.h"

#include <vector>

namespace Morvu::assets {

// The hall's measures (metres): a sports hall with rows of tables across it,
// the stage and the big screen at the far end (+z).
namespace hall {
inline constexpr float Left = -12.0f, Right = 12.0f;
inline constexpr float Back = -2.0f, Front = 36.0f;
inline constexpr float Height = 7.0f;
inline constexpr float FirstRow = 5.0f, RowSpacing = 4.5f;
inline constexpr int RowCount = 6;
inline constexpr float TableTop = 0.75f, TableHalfDepth = 0.8f;
inline constexpr float SeatOffset = 1.05f; // from a row's middle to a sitter's hips
inline constexpr float StageTop = 0.8f, StageFront = 32.0f;
inline float rowZ(int row) { return FirstRow + RowSpacing * float(row); }
} // namespace hall

class PhotoBuilder {
public:
    explicit PhotoBuilder(const Shot& shot);
    // Builds the whole scene; then the camera and the faces are known.
    void build();
    paint::Canvas develop();
    std::vector<FaceOnPhoto> faces() const;

private:
    // Hall.cpp
    void buildRoom();
    void buildLedStrings();
    void buildBigScreen();
    void buildStage();
    void buildRows(float keepClear);
    void buildSeat(int row, float x, bool sideA, float keepClear);
    void pizzaBox(Vec3 centre, bool open, float yaw = 0.0f);
    void cables(float x0, float x1, float z0, float z1, int count);
    void speakers(Vec3 centre, float facing);
    int matte(paint::Rgb albedo, float gloss = 0.0f);
    int glowing(paint::Rgb emission);
    void pointLight(Vec3 position, float radius, paint::Rgb intensity, Vec3 axis = {}, float beam = 0.0f);

    // PhotoPainter.cpp
    trace::Camera chooseCamera();
    void chooseLighting();
    void featured();
    Placed person(const Person& who, const Pose& pose, bool subject);
    void holdProp(const Placed& placed, Arms arms);
    void crowd(float z0, float z1, float x0, float x1, int count, bool facingScreen);
    Arms armsOf(size_t i, Arms usual) const { return i < shot.arms.size() ? shot.arms[i] : usual; }
    float subjectDistance() const;
    void dateStamp(paint::Canvas& canvas) const;
    float exposureFor(const std::vector<paint::Rgb>& image) const;

    Shot shot;
    paint::Random random;
    trace::Camera camera;
    trace::Scene scene;
    trace::Lighting lighting;
    float screenBrightness = 1.0f;
    float occupancy = 0.8f;
    bool lampsOn = false;
    // Seats kept for the people in the picture (no one else sits there), and
    // seats cleared completely so that nothing stands in the way.
    std::vector<Vec3> reserved;
    std::vector<Vec3> cleared;
    std::vector<Placed> subjects;
};

} // namespace Morvu::assets
