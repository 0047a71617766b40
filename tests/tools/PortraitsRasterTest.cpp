// The coverage rasteriser that the portraits and photos are painted with.
#include "tools/assets/paint/Raster.h"

#include <gtest/gtest.h>

namespace Morvu::paint {
namespace {

double coveredArea(const Path& path, int width = 64, int height = 64)
{
    double area = 0.0;
    rasterize(path, width, height, [&](int, int, float coverage) { area += coverage; });
    return area;
}

TEST(Raster, CoverageAddsUpToTheAreaOfTheShape)
{
    const struct {
        const char* name;
        Path path;
        double area;
    } cases[] = {
        {"whole pixels", Path(rect(4, 4, 10, 6)), 60.0},
        {"fractional edges", Path(rect(3.25f, 2.5f, 7.5f, 4.0f)), 30.0},
        {"triangle", Path(Contour{{10, 10}, {30, 10}, {10, 30}}), 200.0},
        {"circle", Path(circle({32, 32}, 12)), 3.14159 * 144.0},
        {"clipped by the picture's edge", Path(rect(-5, -5, 10, 10)), 25.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(coveredArea(c.path), c.area, c.area * 0.01 + 0.05) << c.name;
}

TEST(Raster, UnitedPiecesNeverCancelAndCutsMakeHoles)
{
    // The same square twice, once wound the other way: united, it still
    // covers its area once.
    Contour square = rect(10, 10, 20, 20);
    Contour reversed(square.rbegin(), square.rend());
    Path united;
    united.unite(square).unite(reversed);
    EXPECT_NEAR(coveredArea(united), 400.0, 0.5);

    Path holed;
    holed.unite(rect(10, 10, 20, 20)).cut(rect(15, 15, 10, 10));
    EXPECT_NEAR(coveredArea(holed), 300.0, 0.5);
}

TEST(Raster, EdgesAreAntiAliasedAndPixelsAreCoveredAtMostOnce)
{
    // A half-pixel offset leaves the border columns half covered.
    std::vector<float> row(16, 0.0f);
    rasterize(Path(rect(2.5f, 0, 5, 1)), 16, 1, [&](int x, int, float c) { row[size_t(x)] += c; });
    EXPECT_NEAR(row[2], 0.5f, 0.01f);
    EXPECT_NEAR(row[3], 1.0f, 0.01f);
    EXPECT_NEAR(row[7], 0.5f, 0.01f);
    EXPECT_EQ(row[8], 0.0f);
    for (float c : row)
        EXPECT_LE(c, 1.0f);
}

TEST(Raster, CanvasTransformScalesTurnsAndMovesShapes)
{
    Canvas canvas(64, 64);
    canvas.setTransform(2.0f, 20.0f, 10.0f, 3.14159265f / 2.0f);
    fill(canvas, Path(rect(0, 0, 5, 3)), Rgb{1, 1, 1});
    // A 5 x 3 rectangle turned a quarter clockwise and doubled: 6 wide, 10 tall,
    // its corner at (20, 10) now the top-right one.
    double area = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            area += canvas.at(x, y).r;
    EXPECT_NEAR(area, 60.0, 0.5);
    EXPECT_NEAR(canvas.at(17, 15).r, 1.0f, 0.01f);
    EXPECT_EQ(canvas.at(21, 15).r, 0.0f);
    EXPECT_EQ(canvas.at(17, 21).r, 0.0f);
}

TEST(Raster, TransparentCanvasKeepsCoverageForLayering)
{
    Canvas layer = Canvas::transparent(8, 8);
    fill(layer, Path(rect(0, 0, 4, 8)), Rgb{1, 0, 0}, 0.5f);
    fill(layer, Path(rect(2, 0, 4, 8)), Rgb{0, 0, 1});
    EXPECT_NEAR(layer.alphaAt(0, 0), 0.5f, 1e-5f);
    EXPECT_NEAR(layer.alphaAt(3, 0), 1.0f, 1e-5f);
    EXPECT_EQ(layer.alphaAt(7, 0), 0.0f);
    // Colours are kept premultiplied: dividing by the coverage gives the paint.
    EXPECT_NEAR(layer.at(0, 0).r / layer.alphaAt(0, 0), 1.0f, 1e-5f);
}

} // namespace
} // namespace Morvu::paint
