/*
 * Paints a cartoon person onto a canvas, either as a framed portrait card or as a figure on its
 * own, seen from the front or from behind. A seed is first turned into a set of head proportions,
 * and the painters place their shapes relative to those, so that hair, clothes and features fit
 * together. Nothing is erased afterwards: depth comes from painting order, from the hair behind
 * the head up to glasses and headphones. One random generator is passed through the painters, so
 * adding, removing or reordering a draw changes the details painted after it.
 */
#include "tools/assets/portraits/PortraitPainter.h"

#include "tools/assets/paint/Random.h"
#include "tools/assets/paint/Raster.h"

#include <algorithm>
#include <cmath>

namespace Morvu::assets {

using namespace paint;

namespace {

// The picture size as floats for the geometry below. H is also the default end of the body, and
// shoulders() compares against it to choose between a cropped bust and a whole torso.
constexpr float W = float(PortraitWidth);
constexpr float H = float(PortraitHeight);

// Scales the colour, so 0.6 darkens and a factor above 1 brightens, as litFrom does on its light
// side. This helper does not clamp the result.
Rgb shade(Rgb c, float factor) { return c * factor; }
// Moves the colour towards white by the given share. Unlike scaling, this also lifts black, which
// is why highlights on dark hair and dark clothes go through here.
Rgb lighten(Rgb c, float amount) { return mix(c, Rgb{1.0f, 1.0f, 1.0f}, amount); }

// The proportions of one face, varied a little per person.
struct Face {
    // The one field that keeps its default; paintPerson sets the others before painting. Features
    // on both sides of the face are offsets from this axis, often mirrored with a factor of -1 or
    // 1.
    float cx = 60.0f;  // centre of the head
    float cy = 66.0f;
    float halfWidth = 22.5f;
    // Since y grows downwards, the crown has the smallest y of the head: top, then eyeY, then
    // chin.
    float top = 0.0f;  // crown of the skull
    float chin = 0.0f; // lowest point of the jaw
    float jaw = 0.0f;  // half width of the jaw at the mouth line
    float eyeY = 0.0f;
    float eyeGap = 10.0f;
    float end = H; // where the body leaves the picture
};

// Base colour lit from the upper left, darker towards the lower right.
LinearGradient litFrom(Rgb base, float x0, float y0, float x1, float y1, float light = 1.08f,
                       float dark = 0.82f)
{
    // The two points are normally near the upper left and lower right of the shape being filled,
    // so the change of light spans that shape. With the default factors a channel of 0.5 runs from
    // 0.54 at the first point to 0.41 at the second.
    return {{x0, y0}, {x1, y1}, shade(base, light), shade(base, dark)};
}

// Covers the whole picture, so it has to come before the person.
void paintCard(Canvas& canvas, const Look& look)
{
    // This colour is used twice: at the top of the vertical gradient and as the outer colour of
    // the glow. The glow therefore fades out into the card's own upper tone instead of ending in a
    // visible ring, and its 0.6 opacity lets the darker bottom show through.
    const Rgb top = lighten(look.background, 0.55f);
    const Rgb bottom = shade(look.background, 0.97f);
    fillShaded(canvas, Path(rect(0, 0, W, H)), LinearGradient{{0, 0}, {0, H}, top, bottom});
    // A soft light behind the head.
    fillShaded(canvas, Path(rect(0, 0, W, H)),
               RadialGradient{{60, 58}, 58, 58, lighten(look.background, 0.8f), top}, 0.6f);
    // A few faint diagonal stripes give the card some texture.
    for (int i = -3; i < 8; ++i) {
        // Stripes are 9 wide, 22 apart and lean 60 to the right on the way down. Starting at i =
        // -3 is needed because of that lean: the first one begins at x = -66, outside the picture,
        // but reaches -6 to 3 at the bottom and so fills the lower left corner.
        const float x = float(i) * 22.0f;
        fill(canvas, Path(Contour{{x, 0}, {x + 9, 0}, {x + 9 + 60, H}, {x + 60, H}}), Rgb{1, 1, 1}, 0.10f);
    }
}

// Has to run after the person, because it also hides whatever hair or clothing was painted into
// the corners outside the rounded card.
void paintCardFrame(Canvas& canvas, const Look& look)
{
    // White outside a rounded card, so the corners vanish on the white page.
    Path outside(rect(-2, -2, W + 4, H + 4));
    // Leaves just the area between the oversized rectangle and the card. The margin of 2 keeps the
    // mask's outer edge off the canvas, so the picture's rim is fully covered.
    outside.cut(roundRect(0.5f, 0.5f, W - 1.0f, H - 1.0f, 11.0f));
    fill(canvas, outside, Rgb{1, 1, 1});
    // Two rings, each made by cutting a smaller rounded rectangle from a larger one. The dark ring
    // goes from an inset of 0.5 to 2.3, the light one from 2.3 to 3.4. Both use the same contour
    // at 2.3, so they meet without a gap; change that inset in both places. Sizes shrink by twice
    // the inset, as in W - 4.6.
    Path border;
    border.unite(roundRect(0.5f, 0.5f, W - 1.0f, H - 1.0f, 11.0f));
    border.cut(roundRect(2.3f, 2.3f, W - 4.6f, H - 4.6f, 9.5f));
    fill(canvas, border, shade(look.background, 0.72f), 0.9f);
    Path inner;
    inner.unite(roundRect(2.3f, 2.3f, W - 4.6f, H - 4.6f, 9.5f));
    inner.cut(roundRect(3.4f, 3.4f, W - 6.8f, H - 6.8f, 8.5f));
    fill(canvas, inner, Rgb{1, 1, 1}, 0.55f);
}

// Twelve points, clockwise on screen from the crown, mirrored about cx. The skin, the shadow laid
// over it and the skull seen from behind are all filled with this outline, so they match exactly
// and the shadow cannot spill past the cheek.
Contour faceOutline(const Face& f)
{
    const float cx = f.cx, hw = f.halfWidth;
    return smoothClosed({{cx, f.top},
                         {cx + hw * 0.78f, f.top + 4.5f},
                         {cx + hw, f.cy - 10.0f},
                         {cx + hw * 0.98f, f.cy + 5.0f},
                         {cx + f.jaw, f.cy + 19.0f},
                         {cx + f.jaw * 0.45f, f.chin - 2.0f},
                         {cx, f.chin},
                         {cx - f.jaw * 0.45f, f.chin - 2.0f},
                         {cx - f.jaw, f.cy + 19.0f},
                         {cx - hw * 0.98f, f.cy + 5.0f},
                         {cx - hw, f.cy - 10.0f},
                         {cx - hw * 0.78f, f.top + 4.5f}},
                        10);
}

// --- hair -----------------------------------------------------------------------

void hairStrands(Canvas& canvas, const Face& f, const Look& look, Random& random, float x0, float x1,
                 float y0, float y1, int count)
{
    // Scatters short strands whose roots lie inside the given box. They hang downwards by up to
    // 11, so they can leave the box at the bottom: with y1 = cy + 42 a tip may reach cy + 53.
    // Callers have to leave room for that above the lower edge of the hair.
    for (int i = 0; i < count; ++i) {
        // The draws for position, length and tone are separate statements, which fixes their
        // order. Swapping them would give different hair for the same seed.
        const float x = random.range(x0, x1);
        const float y = random.range(y0, y1);
        const float length = random.range(5.0f, 11.0f);
        // Strands lean away from the middle of the head, so hair falls outwards on both sides. The
        // tip moves 1.4 times the bend, which is 3.5 to the left or right.
        const float bend = x < f.cx ? -2.5f : 2.5f;
        const bool light = random.chance(0.5f);
        fill(canvas,
             taperedStroke(quadratic({x, y}, {x + bend, y + length * 0.5f}, {x + bend * 1.4f, y + length}, 6),
                           0.9f, 0.2f),
             light ? lighten(look.hair, 0.35f) : shade(look.hair, 0.6f), light ? 0.45f : 0.5f);
    }
}

// Paints the hair that lies behind the person. It comes first, so the body, neck and face cover
// what they overlap, and the outlines here can run straight through the head without a hole for
// the face. Styles without a case have nothing to show behind the head.
void paintBackHair(Canvas& canvas, const Face& f, const Look& look, Random& random)
{
    const float cx = f.cx, cy = f.cy, hw = f.halfWidth;
    const Rgb base = look.hair;
    // The base is darkened to 0.85 before lighting, so this layer looks deeper than the front
    // hair, which starts from the full hair colour.
    auto paint = [&](const Contour& outline) {
        fillShaded(canvas, Path(outline), litFrom(shade(base, 0.85f), cx - 30, f.top, cx + 30, cy + 60));
    };
    switch (look.hairStyle) {
    case HairStyle::Long:
        // The lower edge rises to cy + 40 in the middle and drops to cy + 58 at the sides. The
        // clothes are painted later and cover much of this length; the curtains from
        // paintFrontHair bring the long hair back in front of the shoulders.
        paint(smoothClosed({{cx, f.top - 4},
                            {cx + hw + 6, f.top + 8},
                            {cx + hw + 9, cy + 20},
                            {cx + hw + 12, cy + 52},
                            {cx + hw - 4, cy + 58},
                            {cx, cy + 40},
                            {cx - hw + 4, cy + 58},
                            {cx - hw - 12, cy + 52},
                            {cx - hw - 9, cy + 20},
                            {cx - hw - 6, f.top + 8}}));
        hairStrands(canvas, f, look, random, cx - hw - 8, cx + hw + 8, cy + 10, cy + 42, 30);
        break;
    case HairStyle::Bob:
        paint(smoothClosed({{cx, f.top - 5},
                            {cx + hw + 7, f.top + 8},
                            {cx + hw + 9, cy + 12},
                            {cx + hw + 8, cy + 26},
                            {cx + hw - 6, cy + 28},
                            {cx, cy + 20},
                            {cx - hw + 6, cy + 28},
                            {cx - hw - 8, cy + 26},
                            {cx - hw - 9, cy + 12},
                            {cx - hw - 7, f.top + 8}}));
        break;
    case HairStyle::Afro:
        paint(ellipse({cx, cy - 12}, hw + 19, 42));
        for (int i = 0; i < 70; ++i) {
            const float a = random.range(0, 6.2832f);
            // Starting at 0.55 keeps the tufts out of the middle, which the face hides anyway. At
            // r = 1 a tuft of radius 4 reaches hw + 18 sideways and 41 upwards, just inside the
            // ellipse of hw + 19 by 42, so the silhouette stays round.
            const float r = random.range(0.55f, 1.0f);
            fill(canvas, Path(circle({cx + std::cos(a) * (hw + 14) * r, cy - 12 + std::sin(a) * 37 * r},
                                     random.range(2.0f, 4.0f))),
                 random.chance(0.5f) ? lighten(base, 0.12f) : shade(base, 0.7f), 0.5f);
        }
        break;
    case HairStyle::Curly:
        for (int i = 0; i < 22; ++i) {
            // Runs from pi to two pi. With y downwards the sine is negative there, so the 22 curls
            // form an arch over the head: i = 0 sits at the left side at cy - 6, the middle near
            // cy - 34, and i = 21 at the right side.
            const float a = 3.1416f + 3.1416f * float(i) / 21.0f;
            fill(canvas, Path(circle({cx + std::cos(a) * (hw + 5), cy - 6 + std::sin(a) * 28}, 7.5f)),
                 shade(base, 0.8f));
        }
        // Continues the arch down both sides with four curls each, from cy - 4 to cy + 17, drawing
        // in by 1 per step. They are 7 apart with a radius of 6.5, so they overlap into one mass.
        for (int side = -1; side <= 1; side += 2)
            for (int i = 0; i < 4; ++i)
                fill(canvas, Path(circle({cx + float(side) * (hw + 5 - float(i)), cy - 4 + float(i) * 7}, 6.5f)),
                     shade(base, 0.75f));
        break;
    case HairStyle::Bun:
        // The knot spans from f.top - 19 to f.top + 5. Its lower part is meant to disappear behind
        // the face and the hair cap, which are painted later.
        fillShaded(canvas, Path(circle({cx + 3, f.top - 7}, 12)),
                   litFrom(base, cx - 8, f.top - 18, cx + 14, f.top + 4));
        fill(canvas, stroke(quadratic({cx - 7, f.top - 2}, {cx + 3, f.top - 12}, {cx + 12, f.top - 4}), 1.0f),
             lighten(base, 0.3f), 0.6f);
        break;
    case HairStyle::Ponytail:
        // The tail hangs on the right of the picture only, starting at hw - 2 so that its root
        // lies behind the edge of the face.
        paint(smoothClosed({{cx + hw - 2, cy - 14},
                            {cx + hw + 12, cy - 4},
                            {cx + hw + 13, cy + 26},
                            {cx + hw + 6, cy + 46},
                            {cx + hw + 1, cy + 30},
                            {cx + hw + 2, cy + 6}}));
        break;
    default:
        break;
    }
}

// The hair cap over the top of the head; the hairline runs through the given
// points (left to right), the crown sits a little above the skull.
void paintCap(Canvas& canvas, const Face& f, const Look& look, const std::vector<Vec2>& hairline, float lift)
{
    const float cx = f.cx, hw = f.halfWidth;
    // The first five points go over the crown from right to left. The outline is closed by the
    // hairline coming back from left to right, so a hairline given the other way round would make
    // the shape cross itself. A lift of 5 puts the crown at f.top - 5 and its shoulders at f.top -
    // 1.5.
    std::vector<Vec2> points = {{cx + hw + 1.5f, f.cy - 4}, {cx + hw * 0.85f, f.top + 1 - lift * 0.5f},
                                {cx, f.top - lift}, {cx - hw * 0.85f, f.top + 1 - lift * 0.5f},
                                {cx - hw - 1.5f, f.cy - 4}};
    points.insert(points.end(), hairline.begin(), hairline.end());
    fillShaded(canvas, Path(smoothClosed(points, 8)), litFrom(look.hair, cx - 20, f.top - lift, cx + 25, f.cy));
}

// The highlight sits left of centre to agree with the light from the upper left. It is thin paint
// over existing hair, so the cap or locks below it have to be painted first.
void paintShine(Canvas& canvas, const Face& f, const Look& look, float y)
{
    fill(canvas,
         taperedStroke(quadratic({f.cx - 14, y + 6}, {f.cx - 6, y - 2}, {f.cx + 6, y - 1}, 10), 2.4f, 0.6f),
         lighten(look.hair, 0.5f), 0.45f);
}

// Paints the hair that lies over the forehead and temples, after the features. Hairlines are given
// relative to cy; the brows sit about 6 to 8 above cy, so a hairline at cy - 17 leaves a forehead
// while one at cy - 11 makes a low fringe.
void paintFrontHair(Canvas& canvas, const Face& f, const Look& look, Random& random)
{
    const float cx = f.cx, cy = f.cy, hw = f.halfWidth;
    const Rgb base = look.hair;
    switch (look.hairStyle) {
    case HairStyle::Short:
        paintCap(canvas, f, look,
                 {{cx - hw - 1, cy - 2}, {cx - hw + 4, cy - 13}, {cx - 8, cy - 17}, {cx + 4, cy - 16},
                  {cx + hw - 4, cy - 14}, {cx + hw + 1, cy - 2}},
                 3);
        hairStrands(canvas, f, look, random, cx - hw + 2, cx + hw - 2, f.top + 1, cy - 20, 14);
        paintShine(canvas, f, look, f.top + 6);
        break;
    case HairStyle::Long: {
        // Slightly lighter than the hair colour, while the layer behind was darkened, so the
        // curtains stand out from the hair at the back.
        const Rgb lit = lighten(base, 0.08f);
        // Two curtains from a centre parting.
        for (int side = -1; side <= 1; side += 2) {
            // Multiplying the x offsets by s mirrors one list of points to both sides. The inner
            // edge leaves the parting at 1.5 from the centre and moves out to hw - 3 beside the
            // cheek, keeping the face open. The ends reach cy + 44 and fall over the clothes,
            // which are already painted.
            const float s = float(side);
            fillShaded(canvas,
                       Path(smoothClosed({{cx + s * 1.0f, f.top - 3},
                                          {cx + s * (hw * 0.7f), f.top + 1},
                                          {cx + s * (hw + 5), cy - 10},
                                          {cx + s * (hw + 7), cy + 16},
                                          {cx + s * (hw + 9), cy + 44},
                                          {cx + s * (hw + 1), cy + 36},
                                          {cx + s * (hw - 3), cy + 8},
                                          {cx + s * (hw - 6), cy - 13},
                                          {cx + s * 9.0f, cy - 19},
                                          {cx + s * 1.5f, cy - 21}})),
                       litFrom(lit, cx - 25, f.top, cx + 25, cy + 40));
        }
        hairStrands(canvas, f, look, random, cx - hw - 5, cx - hw + 2, cy - 12, cy + 30, 12);
        hairStrands(canvas, f, look, random, cx + hw - 2, cx + hw + 5, cy - 12, cy + 30, 12);
        hairStrands(canvas, f, look, random, cx - hw + 4, cx + hw - 4, f.top + 1, cy - 24, 10);
        paintShine(canvas, f, look, f.top + 7);
        break;
    }
    case HairStyle::Bob:
        // The hairline's two ends go down to cy + 24, so the same cap routine also paints the hair
        // beside the cheeks. Between them the edge runs almost level at cy - 11 and becomes the
        // fringe.
        paintCap(canvas, f, look,
                 {{cx - hw - 6, cy + 24}, {cx - hw - 2, cy - 8}, {cx - hw + 2, cy - 12}, {cx - 10, cy - 11},
                  {cx + 10, cy - 11}, {cx + hw - 2, cy - 12}, {cx + hw + 2, cy - 8}, {cx + hw + 6, cy + 24}},
                 4);
        // The straight fringe: a few darker cuts along its edge.
        for (int i = 0; i < 7; ++i) {
            // Seven cuts, 5 apart, from cx - 15 to cx + 15, so they are centred on the face. They
            // end at cy - 12, just above the fringe's edge.
            const float x = cx - 15 + float(i) * 5.0f;
            fill(canvas, stroke({{x, cy - 20}, {x + 0.6f, cy - 12}}, 0.8f), shade(base, 0.6f), 0.5f);
        }
        paintShine(canvas, f, look, f.top + 7);
        break;
    case HairStyle::Curly:
    case HairStyle::Afro: {
        const float size = look.hairStyle == HairStyle::Afro ? 6.0f : 5.5f;
        for (int i = 0; i < 11; ++i) {
            const float t = float(i) / 10.0f;
            // Goes from 1.08 to 1.92 pi, an arch that stops short of the horizontal at both ends.
            // The middle curl is centred at cy - 30, near the crown, and the outer ones at about
            // cy - 14. Together they cover the seam between the face and the mass of hair behind
            // it.
            const float a = 3.1416f * (1.08f + 0.84f * t);
            const Vec2 p{cx + std::cos(a) * (hw - 1), cy - 9 + std::sin(a) * 21};
            fillShaded(canvas, Path(circle(p, size + random.range(-0.5f, 1.0f))),
                       RadialGradient{{p.x - 2, p.y - 2}, size + 2, size + 2, lighten(base, 0.18f), shade(base, 0.7f)});
        }
        break;
    }
    case HairStyle::Bun:
    case HairStyle::Ponytail:
        // Pulled back: a smooth cap with a high hairline and comb lines.
        paintCap(canvas, f, look,
                 {{cx - hw - 1, cy - 6}, {cx - hw + 3, cy - 15}, {cx - 8, cy - 20}, {cx + 8, cy - 20},
                  {cx + hw - 3, cy - 15}, {cx + hw + 1, cy - 6}},
                 2);
        // Five comb lines start spread out on the hairline, 12 to either side of the centre, and
        // draw together above to cx + 4 plus or minus 6. That lean to the right leads them towards
        // the bun, whose centre is at cx + 3.
        for (int i = -2; i <= 2; ++i)
            fill(canvas,
                 stroke(quadratic({cx + float(i) * 6.0f, cy - 19}, {cx + float(i) * 7.0f, f.top + 2},
                                  {cx + float(i) * 3.0f + 4, f.top - 1}),
                        0.7f),
                 shade(base, 0.6f), 0.45f);
        paintShine(canvas, f, look, f.top + 6);
        break;
    case HairStyle::Spiky: {
        paintCap(canvas, f, look,
                 {{cx - hw - 1, cy - 4}, {cx - hw + 3, cy - 14}, {cx - 6, cy - 16}, {cx + 6, cy - 18},
                  {cx + hw - 3, cy - 14}, {cx + hw + 1, cy - 4}},
                 3);
        for (int i = 0; i < 9; ++i) {
            const float t = float(i) / 8.0f;
            // Nine spikes fan out over the top from 1.1 to 1.9 pi. The middle one has its root at
            // cy - 32 and its tip at cy - 47.
            const float a = 3.1416f * (1.1f + 0.8f * t);
            // Roots lie inside the cap painted just before, so the open bases of the triangles do
            // not show as steps.
            const Vec2 root{cx + std::cos(a) * (hw - 3), f.cy - 12 + std::sin(a) * 20};
            const Vec2 tip{cx + std::cos(a) * (hw + 9), f.cy - 16 + std::sin(a) * 31};
            // The direction at right angles to the angle a, 5 long. Added and subtracted at the
            // root it gives each spike a base 10 wide that follows the skull.
            const Vec2 side{-std::sin(a) * 5.0f, std::cos(a) * 5.0f};
            fillShaded(canvas, Path(Contour{root + side, tip + Vec2{random.range(-2, 2), 0}, root - side}),
                       litFrom(base, cx - 20, f.top - 10, cx + 20, cy - 10));
        }
        paintShine(canvas, f, look, f.top + 6);
        break;
    }
    case HairStyle::Mohawk: {
        // Shaved sides, a tall crest in the middle.
        Path sides(smoothClosed({{cx - hw - 0.5f, cy - 4}, {cx - hw * 0.8f, f.top + 4}, {cx, f.top - 0.5f},
                                 {cx + hw * 0.8f, f.top + 4}, {cx + hw + 0.5f, cy - 4}, {cx, cy - 16}}));
        // At 0.35 opacity the skin still shows through, which makes it read as shaved hair instead
        // of a cap.
        fill(canvas, sides, shade(base, 0.55f), 0.35f);
        fillShaded(canvas, Path(Contour{{cx - 5, cy - 17}, {cx - 7, f.top - 2}, {cx + 7, f.top - 2}, {cx + 5, cy - 17}}),
                   litFrom(base, cx - 10, f.top, cx + 10, cy));
        Path spikes;
        for (int i = 0; i < 5; ++i) {
            const float t = float(i) / 4.0f;
            // The roots span 10 but the tips span 44, so the crest fans out. Outer roots are 3
            // lower than the middle one, following the skull. The middle spike goes from f.top + 1
            // up to f.top - 30, the outer ones from f.top + 4 to f.top - 22.
            const Vec2 root{cx - 5 + t * 10, f.top + 1 + std::abs(t - 0.5f) * 6};
            const Vec2 tip{cx - 22 + t * 44, f.top - 22 - std::sin(t * 3.1416f) * 8};
            spikes.unite(Contour{root + Vec2{-4.5f, 0}, tip, root + Vec2{4.5f, 0}});
        }
        // The overlapping spikes were joined into one path, so a single gradient runs across the
        // whole crest and no spike edges show inside it.
        fillShaded(canvas, spikes, litFrom(base, cx - 20, f.top - 30, cx + 20, f.top + 4, 1.2f, 0.8f));
        break;
    }
    case HairStyle::SidePart:
        paintCap(canvas, f, look,
                 {{cx - hw - 1, cy - 2}, {cx - hw + 2, cy - 14}, {cx - 12, cy - 14}, {cx - 2, cy - 19},
                  {cx + 12, cy - 14}, {cx + hw - 1, cy - 9}, {cx + hw + 1.5f, cy - 2}},
                 5);
        // The parting and the swoop across the forehead.
        fill(canvas, stroke(quadratic({cx - 9, f.top - 3}, {cx - 10, f.top + 4}, {cx - 13, cy - 16}), 0.9f),
             shade(base, 0.55f), 0.8f);
        // Strands sweep from the parting to the right. Light and dark take turns so that
        // neighbours stay distinguishable.
        for (int i = 0; i < 5; ++i)
            fill(canvas,
                 taperedStroke(quadratic({cx - 7 + float(i) * 3, f.top - 1}, {cx + 6 + float(i) * 3, f.top + 4},
                                         {cx + 14 + float(i) * 2, cy - 14 + float(i)}),
                               1.0f, 0.3f),
                 i % 2 ? lighten(base, 0.3f) : shade(base, 0.65f), 0.5f);
        break;
    case HairStyle::Bald:
        // No cap here: a soft gleam on the bare skull at the upper left, then two small patches of
        // hair in front of the ears.
        fill(canvas, Path(ellipse({cx - 7, f.top + 7}, 8, 4, -0.3f)), Rgb{1, 1, 1}, 0.28f);
        for (int side = -1; side <= 1; side += 2)
            fill(canvas,
                 Path(smoothClosed({{cx + float(side) * (hw + 1), cy - 12}, {cx + float(side) * (hw - 2), cy - 6},
                                    {cx + float(side) * (hw - 1), cy + 2}, {cx + float(side) * (hw + 1.5f), cy}})),
                 shade(base, 0.9f), 0.8f);
        break;
    }
}

// --- clothes ----------------------------------------------------------------------

Contour shoulders(const Face& f, float width)
{
    const float cx = f.cx;
    const float y = f.chin + 10;
    // Chooses between the two bodies. The bust runs 4 past the end so that its lower edge lies
    // outside the picture. Its points stay in order only while f.end - 12 is greater than y + 16,
    // that is while f.end is more than 38 below the chin.
    if (f.end <= H + 1.0f) {
        // Cut by the bottom of the picture: shoulders spreading out of it.
        return smoothClosed({{cx - width - 3, f.end + 4},
                             {cx - width - 2, f.end - 12},
                             {cx - width + 4, y + 16},
                             {cx - width * 0.55f, y + 5},
                             {cx, y + 2},
                             {cx + width * 0.55f, y + 5},
                             {cx + width - 4, y + 16},
                             {cx + width + 2, f.end - 12},
                             {cx + width + 3, f.end + 4}},
                            10);
    }
    // A whole torso: rounded shoulders, the body narrowing to the waist.
    const float waist = width * 0.8f;
    // Here the outline stops exactly at f.end, since the lower edge is visible. With a width of 47
    // the waist is 37.6 to each side. The points need f.end below y + 60, that is more than 70
    // below the chin, or the sides would fold back.
    return smoothClosed({{cx - waist, f.end},
                         {cx - width + 2, y + 60},
                         {cx - width + 4, y + 16},
                         {cx - width * 0.55f, y + 5},
                         {cx, y + 2},
                         {cx + width * 0.55f, y + 5},
                         {cx + width - 4, y + 16},
                         {cx + width - 2, y + 60},
                         {cx + waist, f.end}},
                        10);
}

void paintPrint(Canvas& canvas, const Face& f, const Look& look, Random& random)
{
    // Dark clothes get a pale print and light clothes a darker one of the same hue, so the print
    // stands out on both sides of the 0.4 limit.
    const Rgb ink = luma(look.clothes) < 0.4f ? lighten(look.clothes, 0.75f) : shade(look.clothes, 0.55f);
    const float x0 = f.cx - 11, y0 = f.chin + 24;
    switch (random.below(3)) {
    case 0: { // a little pixel invader
        // Eight rows of nine cells, matching the two loop limits below; another size needs both
        // changed. Cells are 2.2 wide, so the figure covers cx - 9 to cx + 10.8.
        static const char* rows[] = {"..X...X..", "...X.X...", "..XXXXX..", ".XX.X.XX.", "XXXXXXXXX",
                                     "X.XXXXX.X", "X.X...X.X", "...XX.XX."};
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 9; ++c)
                if (rows[r][c] == 'X')
                    fill(canvas, Path(rect(x0 + 2 + float(c) * 2.2f, y0 + float(r) * 2.2f, 2.2f, 2.2f)), ink, 0.9f);
        break;
    }
    case 1: { // a star
        Contour star;
        for (int i = 0; i < 10; ++i) {
            // Starts straight up and advances by a tenth of a turn. Even points lie on the outer
            // radius and odd ones on the inner, which gives five tips; the first is at (cx, y0).
            const float a = -1.5708f + 3.1416f * float(i) / 5.0f;
            const float r = i % 2 == 0 ? 9.0f : 3.8f;
            star.push_back({f.cx + std::cos(a) * r, y0 + 9 + std::sin(a) * r});
        }
        fill(canvas, Path(star), ink, 0.9f);
        break;
    }
    default: // three stripes
        for (int i = 0; i < 3; ++i)
            fill(canvas, Path(rect(f.cx - 14, y0 + 2 + float(i) * 5.0f, 28, 2.4f)), ink, 0.85f);
        break;
    }
}

// Paints the body first and then the garment's details on it. The collar cases below share a
// pattern: an opening of darkened skin, then a band over its lower edge. paintNeck comes
// afterwards and joins the opening to the head.
void paintClothes(Canvas& canvas, const Face& f, const Look& look, Random& random)
{
    const float cx = f.cx;
    const Rgb base = look.clothes;
    const float neckY = f.chin + 11;
    // Half the width of the shoulders, between 45 and 50.
    const float width = 47.0f + random.range(-2.0f, 3.0f);
    const Contour body = shoulders(f, width);

    if (look.top == Top::Hoodie) {
        // The hood lies around the neck, behind it.
        fillShaded(canvas, Path(ellipse({cx, neckY + 2}, 27, 12)), litFrom(shade(base, 0.8f), cx - 27, neckY, cx + 27, neckY + 14));
    }
    fillShaded(canvas, Path(body), litFrom(base, cx - width, neckY, cx + width, f.end, 1.1f, 0.78f));
    // Shadows where the arms begin.
    for (int side = -1; side <= 1; side += 2)
        fill(canvas,
             taperedStroke(quadratic({cx + float(side) * (width - 12), neckY + 24},
                                     {cx + float(side) * (width - 15), neckY + 34}, {cx + float(side) * (width - 14), f.end}),
                           1.0f, 3.0f),
             shade(base, 0.7f), 0.5f);

    // The neck over the collar opening.
    const Rgb skin = look.skin;
    switch (look.top) {
    case Top::TShirt:
        fill(canvas, Path(ellipse({cx, neckY + 1}, 13, 8)), shade(skin, 0.9f));
        // The band has to follow the rim of the skin ellipse. A quadratic curve passes halfway
        // between its level ends and its control point, so its lowest point is neckY + 9.5, while
        // the ellipse ends at neckY + 9. At 2.6 wide the band hides that edge; moving the control
        // point alone would expose it.
        fill(canvas, stroke(quadratic({cx - 13.5f, neckY}, {cx, neckY + 19}, {cx + 13.5f, neckY}), 2.6f), shade(base, 0.8f));
        paintPrint(canvas, f, look, random);
        break;
    case Top::Hoodie:
        fill(canvas, Path(ellipse({cx, neckY + 1}, 12, 7)), shade(skin, 0.88f));
        fill(canvas, stroke(quadratic({cx - 16, neckY - 1}, {cx, neckY + 17}, {cx + 16, neckY - 1}), 4.0f), shade(base, 0.72f));
        // The two cords end at neckY + 28 and their tips begin at neckY + 27. The overlap of 1
        // keeps cord and tip joined, and both use the same sideways drift of 0.8.
        for (int side = -1; side <= 1; side += 2) {
            const float x = cx + float(side) * 5.0f;
            fill(canvas, stroke({{x, neckY + 8}, {x + float(side) * 0.8f, neckY + 28}}, 1.4f), lighten(base, 0.6f));
            fill(canvas, Path(roundRect(x - 1.3f + float(side) * 0.8f, neckY + 27, 2.6f, 4, 1.0f)), shade(base, 0.5f));
        }
        // The front pocket's upper edge.
        fill(canvas, stroke(quadratic({cx - 20, f.end - 6}, {cx, f.end - 11}, {cx + 20, f.end - 6}), 1.3f), shade(base, 0.68f), 0.8f);
        break;
    case Top::Shirt: {
        // The skin forms a V that ends at neckY + 17, which is also where the button line starts.
        // The collar flaps painted next cover its two slanting edges.
        fill(canvas, Path(Contour{{cx - 10, neckY - 4}, {cx + 10, neckY - 4}, {cx, neckY + 17}}), shade(skin, 0.88f));
        const Rgb collar = lighten(base, 0.25f);
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            fillShaded(canvas,
                       Path(Contour{{cx + s * 11, neckY - 6}, {cx + s * 1, neckY + 16}, {cx + s * 14, neckY + 9},
                                    {cx + s * 15, neckY - 1}}),
                       litFrom(collar, cx - 15, neckY - 6, cx + 15, neckY + 16));
            fill(canvas,
                 stroke({{cx + s * 11, neckY - 6}, {cx + s * 1, neckY + 16}, {cx + s * 14, neckY + 9}}, 0.8f),
                 shade(base, 0.6f), 0.7f);
        }
        fill(canvas, stroke({{cx, neckY + 17}, {cx, f.end}}, 0.9f), shade(base, 0.65f), 0.8f);
        for (int i = 0; i < 3; ++i)
            fill(canvas, Path(circle({cx + 2.2f, neckY + 22 + float(i) * 9}, 1.2f)), lighten(base, 0.5f));
        fill(canvas, Path(roundRect(cx + 17, neckY + 22, 11, 9, 1.5f)), shade(base, 0.85f), 0.8f);
        break;
    }
    case Top::Sweater:
        fill(canvas, Path(ellipse({cx, neckY + 1}, 12, 7)), shade(skin, 0.88f));
        fill(canvas, stroke(quadratic({cx - 14, neckY - 1}, {cx, neckY + 16}, {cx + 14, neckY - 1}), 5.0f), shade(base, 0.82f));
        // Knitted cables down the front.
        for (int side = -1; side <= 1; side += 2)
            for (int k = 0; k < 5; ++k) {
                const float y = neckY + 14 + float(k) * 7.0f;
                const float x = cx + float(side) * 12.0f;
                fill(canvas, stroke(quadratic({x - 3, y}, {x, y + 3}, {x + 3, y}), 1.0f), shade(base, 0.75f), 0.5f);
            }
        break;
    case Top::Jacket: {
        // A T-shirt underneath, open jacket fronts and lapels.
        const Rgb under = luma(base) < 0.3f ? hex(0xe8e8e8) : hex(0x2a2a30);
        fill(canvas, Path(Contour{{cx - 13, neckY - 2}, {cx + 13, neckY - 2}, {cx + 10, f.end + 2}, {cx - 10, f.end + 2}}), under);
        fill(canvas, Path(ellipse({cx, neckY + 1}, 11, 6.5f)), shade(skin, 0.88f));
        fill(canvas, stroke(quadratic({cx - 11.5f, neckY}, {cx, neckY + 15}, {cx + 11.5f, neckY}), 2.0f), shade(under, 0.8f));
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            fillShaded(canvas,
                       Path(Contour{{cx + s * 14, neckY - 4}, {cx + s * 21, neckY - 1}, {cx + s * 17, neckY + 10},
                                    {cx + s * 21, neckY + 16}, {cx + s * 11, f.end + 2}, {cx + s * 9, neckY + 30}}),
                       litFrom(lighten(base, 0.1f), cx - 20, neckY, cx + 20, f.end));
            fill(canvas, stroke({{cx + s * 9.5f, neckY + 30}, {cx + s * 11, f.end + 2}}, 0.9f), shade(base, 0.5f), 0.8f);
        }
        // Applied to very dark jackets only, on the left shoulder where the light falls.
        if (luma(base) < 0.25f) // leather shine
            fill(canvas, taperedStroke(quadratic({cx - width + 8, neckY + 20}, {cx - width + 14, neckY + 8}, {cx - 24, neckY + 6}), 0.5f, 2.5f),
                 Rgb{1, 1, 1}, 0.25f);
        break;
    }
    }
}

// The neck starts at cy + 14, well above the chin, so it must be painted before the head, whose
// jaw then covers the upper end without a gap. It also lies over the collar opening and therefore
// comes after the clothes.
void paintNeck(Canvas& canvas, const Face& f, const Look& look)
{
    const float cx = f.cx;
    const Contour neck = smoothClosed({{cx - 11, f.cy + 14}, {cx + 11, f.cy + 14}, {cx + 11.5f, f.chin + 8},
                                       {cx + 13, f.chin + 13}, {cx, f.chin + 16}, {cx - 13, f.chin + 13},
                                       {cx - 11.5f, f.chin + 8}},
                                      6);
    // Darkest just under the jaw and nearly the plain skin colour 12 further down, as the shadow
    // of the head.
    fillShaded(canvas, Path(neck), LinearGradient{{cx, f.chin - 2}, {cx, f.chin + 10}, shade(look.skin, 0.72f), shade(look.skin, 0.93f)});
}

// --- face ---------------------------------------------------------------------------

void paintEars(Canvas& canvas, const Face& f, const Look& look)
{
    // Ears are centred about on the edge of the face and painted before it, so the face covers the
    // inner part and they appear attached. The front and back views both rely on this order.
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const Vec2 c{f.cx + s * (f.halfWidth + 0.5f), f.eyeY + 3};
        fill(canvas, Path(ellipse(c, 4.8f, 7.5f, s * 0.15f)), shade(look.skin, 0.92f));
        fill(canvas, Path(ellipse(c + Vec2{s * 0.8f, 0.5f}, 2.3f, 4.5f, s * 0.15f)), shade(look.skin, 0.75f), 0.8f);
        if (look.earrings) {
            // The first point is repeated as the last, which closes the open curve into a hoop. It
            // hangs from 6.5 to 13.5 below the ear's centre.
            fill(canvas, stroke(smoothOpen({c + Vec2{s * 0.5f, 6.5f}, c + Vec2{s * 3.0f, 10.5f}, c + Vec2{s * 0.2f, 13.5f},
                                            c + Vec2{s * -2.0f, 10.0f}, c + Vec2{s * 0.5f, 6.5f}}),
                                 1.1f),
                 hex(0xe8c14a));
        }
    }
}

// Needs the plain face to be painted already, and the eyes, nose and mouth to follow. The shadow
// runs sideways only, since both gradient points have the same y, and half opacity keeps the round
// lighting of the face visible beneath it.
void paintSkinDetails(Canvas& canvas, const Face& f, const Look& look, Random& random)
{
    const float cx = f.cx;
    // Shadow along the right side of the face and under the hairline.
    fillShaded(canvas, Path(faceOutline(f)),
               LinearGradient{{cx + 6, 0}, {cx + f.halfWidth, 0}, look.skin, shade(look.skin, 0.86f)}, 0.5f);
    for (int side = -1; side <= 1; side += 2)
        fill(canvas, Path(ellipse({cx + float(side) * 13.5f, f.eyeY + 11}, 5.5f, 3.2f)), hex(0xe8797a), 0.22f);
    if (look.freckles) {
        for (int i = 0; i < 18; ++i) {
            // Taking turns gives nine freckles to each cheek, while the distance from the middle
            // stays random between 4 and 16.
            const float side = i % 2 ? 1.0f : -1.0f;
            const Vec2 p{cx + side * random.range(4, 16), f.eyeY + random.range(6, 12)};
            fill(canvas, Path(circle(p, random.range(0.45f, 0.7f))), shade(look.skin, 0.62f), 0.7f);
        }
    }
}

// Dyed hair keeps natural brows.
Rgb browColour(const Look& look)
{
    const Rgb h = look.hair;
    // Natural hair is taken to have red as its strongest part, within small tolerances. Grey at
    // 0.5 in the three channels passes as natural and gets grey brows; a green such as 0.2, 0.5,
    // 0.3 counts as dyed and gets brown ones. A strong red counts as natural too.
    const bool dyed = h.g > h.r + 0.05f || h.b > h.r + 0.1f;
    return dyed ? hex(0x3a2616) : shade(h, 0.8f);
}

void paintEyes(Canvas& canvas, const Face& f, const Look& look, Random& random)
{
    const Rgb line = look.lashes ? hex(0x1e1414) : shade(look.skin, 0.35f);
    // A laughing face has closed eyes, so the gaze draws below are skipped and the random sequence
    // after the eyes differs from that of an open-eyed face with the same seed.
    const bool closed = look.mouth == Mouth::Laugh;
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const Vec2 c{f.cx + s * f.eyeGap, f.eyeY};
        if (closed) {
            // Laughing: the eyes shut into happy arcs.
            fill(canvas, stroke(quadratic(c + Vec2{-4.5f, 1.2f}, c + Vec2{0, -4.0f}, c + Vec2{4.5f, 1.2f}), 1.6f), line);
        } else {
            const Contour white = smoothClosed({c + Vec2{-5.2f, 0.3f}, c + Vec2{-2.0f, -3.4f}, c + Vec2{2.5f, -3.5f},
                                                c + Vec2{5.2f, -0.2f}, c + Vec2{2.0f, 2.8f}, c + Vec2{-2.5f, 2.7f}},
                                               6);
            fill(canvas, Path(white), hex(0xfbf8f4));
            // Each eye draws its own small sideways shift of up to 0.4. The iris, pupil and glint
            // use this point, while the white and the lids stay on c.
            const Vec2 look_{c.x + random.range(-0.4f, 0.4f), c.y - 0.1f};
            // Keep the iris inside the eye white.
            fillWith(canvas, Path(circle(look_, 2.9f)), [&](float x, float y, Rgb& colour) {
                // Distances are in units of an ellipse of 5.0 by 3.1 around the eye's centre, not
                // the iris's, because the limit is the white. With the iris radius of 2.9 and the
                // largest shift the sum reaches about 0.95, below the 1.05 limit; a bigger iris or
                // a wider gaze will be clipped there.
                const float dx = (x - c.x) / 5.0f, dy = (y - c.y) / 3.1f;
                // Above the centre dy is negative, so the iris darkens towards the upper lid; at
                // dy = -0.5 it is halfway to the darker tone. Below the centre the clamp leaves
                // the pure eye colour.
                colour = mix(look.eyes, shade(look.eyes, 0.6f), std::clamp(-dy, 0.0f, 1.0f));
                return dx * dx + dy * dy < 1.05f ? 1.0f : 0.0f;
            });
            fill(canvas, Path(circle(look_, 1.4f)), hex(0x141010));
            fill(canvas, Path(circle(look_ + Vec2{-0.9f, -1.0f}, 0.75f)), Rgb{1, 1, 1}, 0.95f);
            // Upper lid.
            fill(canvas,
                 taperedStroke(smoothOpen({c + Vec2{-5.6f, 0.6f}, c + Vec2{-2.0f, -3.6f}, c + Vec2{2.5f, -3.7f},
                                           c + Vec2{5.6f, 0.0f}}),
                               look.lashes ? 1.0f : 0.8f, look.lashes ? 1.6f : 0.9f),
                 line);
            if (look.lashes) {
                // Multiplying by s points the lash outwards on both eyes.
                const Vec2 corner = c + Vec2{s * 5.4f, -0.6f};
                fill(canvas, taperedStroke({corner, corner + Vec2{s * 2.2f, -1.8f}}, 1.1f, 0.3f), line);
            }
        }
        // Eyebrow.
        const Vec2 b = c + Vec2{0, -7.0f};
        const Rgb brow = browColour(look);
        // One raised brow goes with the smirk, on the side where paintMouth also lifts the corner
        // of the mouth. Negative moves it up.
        const float lift = look.mouth == Mouth::Smirk && side > 0 ? -1.5f : 0.0f;
        // The brow is drawn from the inner end outwards on both sides, so the taper makes it thick
        // near the nose and thin at the temple.
        fill(canvas,
             taperedStroke(quadratic(b + Vec2{-s * 5.0f, 1.2f}, b + Vec2{s * 0.5f, -2.0f + lift}, b + Vec2{s * 5.5f, 0.8f + lift}, 10),
                           look.lashes ? 1.6f : 2.2f, 0.8f),
             brow);
    }
}

void paintNose(Canvas& canvas, const Face& f, const Look& look)
{
    const float cx = f.cx, y = f.eyeY;
    const Rgb dark = shade(look.skin, 0.7f);
    // The ridge is drawn as a shadow on the right and a pale spot on the left, in keeping with the
    // light on the rest of the face.
    fill(canvas, taperedStroke(quadratic({cx + 1.5f, y + 1}, {cx + 3.5f, y + 8}, {cx + 2.5f, y + 11}), 0.4f, 1.2f), dark, 0.6f);
    fill(canvas, stroke(quadratic({cx - 3.5f, y + 11.5f}, {cx, y + 13.5f}, {cx + 3.5f, y + 11.5f}), 1.1f), dark, 0.75f);
    fill(canvas, Path(ellipse({cx - 0.8f, y + 8}, 1.2f, 2.6f)), Rgb{1, 1, 1}, 0.22f);
}

void paintMouth(Canvas& canvas, const Face& f, const Look& look)
{
    // The mouth line is 19 below the eyes. paintBeard works out the same height for itself, so the
    // two values have to change together or beard and mouth drift apart.
    const float cx = f.cx, y = f.eyeY + 19;
    const Rgb lip = look.lashes ? mix(shade(look.skin, 0.6f), hex(0xb33a4a), 0.6f) : shade(look.skin, 0.45f);
    const Rgb inside = hex(0x5a1a1e);
    switch (look.mouth) {
    case Mouth::Smile:
        // The corners are at y - 1 and the control point at y + 5, which puts the middle of the
        // lip at y + 2: a curve 3 deep.
        fill(canvas, taperedStroke(quadratic({cx - 7.5f, y - 1}, {cx, y + 5}, {cx + 7.5f, y - 1}, 12), 1.4f, 1.4f), lip);
        if (look.lashes)
            fill(canvas, Path(ellipse({cx, y + 3.8f}, 4, 1.4f)), lip, 0.5f);
        break;
    case Mouth::Smirk:
        fill(canvas, taperedStroke(quadratic({cx - 6.5f, y + 1}, {cx + 1, y + 3.5f}, {cx + 7.5f, y - 2.0f}, 12), 1.2f, 1.6f), lip);
        break;
    case Mouth::Grin:
    case Mouth::Laugh: {
        const float depth = look.mouth == Mouth::Laugh ? 9.0f : 6.5f;
        const float half = look.mouth == Mouth::Laugh ? 8.5f : 8.0f;
        const Contour open = smoothClosed({{cx - half, y - 1}, {cx, y}, {cx + half, y - 1}, {cx + half * 0.6f, y + depth * 0.7f},
                                           {cx, y + depth}, {cx - half * 0.6f, y + depth * 0.7f}},
                                          8);
        // The dark inside goes first; teeth and tongue are then filled into the same outline, and
        // the lip lines last, to cover the rim.
        fill(canvas, Path(open), inside);
        // Teeth along the top, the tongue below, both kept inside the mouth.
        fillWith(canvas, Path(open), [&](float fx, float fy, Rgb& colour) {
            // Tested before the tongue, so the upper 2.6 of the mouth is teeth wherever the two
            // would overlap.
            if (fy < y + 2.6f) {
                colour = hex(0xfaf6ee);
                return 1.0f;
            }
            colour = hex(0xd8606a);
            // An ellipse around the bottom of the mouth, about 4.5 wide and 3.5 high to each side.
            // In a laugh with a depth of 9 its top is near y + 5.5, and returning 0 between there
            // and the teeth leaves the dark inside visible.
            const float tongue = (fx - cx) * (fx - cx) / 20.0f + (fy - (y + depth)) * (fy - (y + depth)) / 12.0f;
            return tongue < 1.0f ? 1.0f : 0.0f;
        });
        fill(canvas, stroke({{cx - half - 0.5f, y - 1.2f}, {cx, y - 0.2f}, {cx + half + 0.5f, y - 1.2f}}, 1.2f), lip, 0.9f);
        fill(canvas, stroke(smoothOpen({{cx - half, y - 1}, {cx - half * 0.6f, y + depth * 0.7f}, {cx, y + depth},
                                        {cx + half * 0.6f, y + depth * 0.7f}, {cx + half, y - 1}}),
                            1.2f),
             lip, 0.8f);
        break;
    }
    }
}

// Runs before the mouth is painted, because the full beard and the goatee cover the place where
// the lips go.
void paintBeard(Canvas& canvas, const Face& f, const Look& look, Random& random)
{
    const float cx = f.cx, y = f.eyeY;
    const Rgb base = shade(look.hair, 0.95f);
    const float mouthY = y + 19;
    switch (look.beard) {
    case Beard::None:
        break;
    case Beard::Stubble:
        for (int i = 0; i < 260; ++i) {
            // From 0.15 to 2.99 radians the sine is positive, which with y downwards is the lower
            // half of the ellipse: jaw and chin. Staying at 0.55 of the radius or more thins out
            // the dots near the middle. Straight down at r = 1 a dot lands exactly on the chin.
            const float a = random.range(0.15f, 2.99f);
            const float r = random.range(0.55f, 1.0f);
            const Vec2 p{cx + std::cos(a) * f.jaw * 1.05f * r, y + 12 + std::sin(a) * (f.chin - y - 12) * r};
            fill(canvas, Path(circle(p, 0.45f)), shade(look.hair, 0.5f), 0.35f);
        }
        break;
    case Beard::Full: {
        // The outline begins as sideburns beside the eyes, crosses above the mouth at mouthY - 4
        // and ends 7 below the chin, so the beard gives the face a longer silhouette.
        Path beard(smoothClosed({{cx - f.halfWidth + 0.5f, y + 2}, {cx - f.halfWidth + 3, y + 14}, {cx - 9, mouthY - 3},
                                 {cx, mouthY - 4}, {cx + 9, mouthY - 3}, {cx + f.halfWidth - 3, y + 14},
                                 {cx + f.halfWidth - 0.5f, y + 2}, {cx + f.jaw + 2, y + 24}, {cx + 7, f.chin + 5},
                                 {cx, f.chin + 7}, {cx - 7, f.chin + 5}, {cx - f.jaw - 2, y + 24}},
                                8));
        fillShaded(canvas, beard, litFrom(base, cx - 20, y, cx + 20, f.chin + 6));
        for (int i = 0; i < 40; ++i) {
            const float x = random.range(cx - f.jaw, cx + f.jaw);
            const float yy = random.range(mouthY, f.chin + 2);
            // Hairs lean outwards in proportion to their distance from the middle: one at 10 to
            // the right of cx drifts 1.2 further right, one at cx falls straight.
            fill(canvas, taperedStroke({{x, yy}, {x + (x - cx) * 0.12f, yy + 4}}, 0.8f, 0.2f),
                 random.chance(0.5f) ? lighten(base, 0.3f) : shade(base, 0.6f), 0.5f);
        }
        break;
    }
    case Beard::Moustache:
        // Also painted a second time for a full beard, once the mouth is there. This case makes no
        // random draws, so that extra pass does not disturb the hair that follows.
        fillShaded(canvas,
                   Path(smoothClosed({{cx - 10, mouthY + 1}, {cx - 6, mouthY - 5}, {cx, mouthY - 4}, {cx + 6, mouthY - 5},
                                      {cx + 10, mouthY + 1}, {cx + 5, mouthY - 1.5f}, {cx, mouthY - 1}, {cx - 5, mouthY - 1.5f}},
                                     6)),
                   litFrom(base, cx - 10, mouthY - 5, cx + 10, mouthY + 1));
        break;
    case Beard::Goatee:
        fillShaded(canvas,
                   Path(smoothClosed({{cx - 8, mouthY - 2}, {cx, mouthY - 4}, {cx + 8, mouthY - 2}, {cx + 7, mouthY + 5},
                                      {cx + 4, f.chin + 4}, {cx - 4, f.chin + 4}, {cx - 7, mouthY + 5}},
                                     6)),
                   litFrom(base, cx - 8, mouthY, cx + 8, f.chin));
        break;
    }
}

// --- accessories --------------------------------------------------------------------

void paintGlasses(Canvas& canvas, const Face& f, const Look& look)
{
    if (look.glasses == Glasses::None)
        return;
    const Rgb frame = look.glasses == Glasses::Round ? hex(0x3a2a1e) : hex(0x202028);
    for (int side = -1; side <= 1; side += 2) {
        const Vec2 c{f.cx + float(side) * f.eyeGap, f.eyeY + 0.5f};
        // The half widths, 7.2 for round lenses and 8 for the others, come back below for the arms
        // and the bridge and must be kept equal to these. Eyes are at least 9 from the centre
        // line, so the two lenses do not meet.
        const Contour lens = look.glasses == Glasses::Round ? circle(c, 7.2f) : roundRect(c.x - 8, c.y - 6, 16, 12, 2.5f);
        fill(canvas, Path(lens), hex(0xcfe8ff), 0.12f);
        fill(canvas, stroke(lens, 1.5f), frame);
        fill(canvas, taperedStroke({c + Vec2{-4.5f, -2.5f}, c + Vec2{-1.0f, -5.0f}}, 1.2f, 0.5f), Rgb{1, 1, 1}, 0.55f);
        // The arm towards the ear.
        const float outer = look.glasses == Glasses::Round ? 7.2f : 8.0f;
        // Runs from the outer rim to the x at which paintEars centres the ear.
        fill(canvas, stroke({{c.x + float(side) * outer, c.y - 1}, {f.cx + float(side) * (f.halfWidth + 0.5f), c.y - 1.5f}}, 1.3f), frame);
    }
    const float gap = look.glasses == Glasses::Round ? 7.2f : 8.0f;
    // Joins the inner rims. With an eyeGap of 9.5 and round lenses it goes from cx - 2.3 to cx +
    // 2.3, rising slightly in the middle.
    fill(canvas, stroke(quadratic({f.cx - f.eyeGap + gap, f.eyeY}, {f.cx, f.eyeY - 2.5f}, {f.cx + f.eyeGap - gap, f.eyeY}), 1.3f), frame);
}

void paintHeadphones(Canvas& canvas, const Face& f, const Look& look)
{
    if (!look.headphones)
        return;
    const Rgb band = hex(0x2b2b30);
    const float reach = f.halfWidth + 5;
    // Spiky hair stands higher above the skull, so the band is raised by another 7 to pass over
    // more of it.
    const float top = look.hairStyle == HairStyle::Spiky ? f.top - 12 : f.top - 5;
    fill(canvas, stroke(smoothOpen({{f.cx - reach, f.eyeY}, {f.cx - reach + 3, f.top + 6}, {f.cx, top},
                                    {f.cx + reach - 3, f.top + 6}, {f.cx + reach, f.eyeY}}),
                        3.6f),
         band);
    fill(canvas, stroke(smoothOpen({{f.cx - reach + 3, f.top + 7}, {f.cx, top + 0.6f}, {f.cx + reach - 3, f.top + 7}}), 0.8f),
         Rgb{1, 1, 1}, 0.3f);
    const Rgb accent = mix(look.clothes, hex(0xff3050), 0.4f);
    for (int side = -1; side <= 1; side += 2) {
        const float x = f.cx + float(side) * (f.halfWidth + 3.5f);
        // The cups come after the band and hide its ends as well as the ears. The band colour is
        // nearly black, so a light factor of 1.6 is needed for the rounding to show.
        fillShaded(canvas, Path(roundRect(x - 5, f.eyeY - 6, 10, 19, 4.0f)), litFrom(band, x - 5, f.eyeY - 6, x + 5, f.eyeY + 13, 1.6f, 0.8f));
        fill(canvas, Path(roundRect(x - 2.0f + float(side) * 2.0f, f.eyeY - 3, 3, 13, 1.5f)), accent);
    }
}

// Stands in for the front hair, which paintPerson skips when a cap is worn.
void paintBaseballCap(Canvas& canvas, const Face& f, const Look& look)
{
    if (!look.cap)
        return;
    const Rgb colour = hex(0xf4f1e8);
    const Rgb trim = look.clothes;
    const float cx = f.cx;
    fillShaded(canvas,
               Path(smoothClosed({{cx - f.halfWidth - 3, f.eyeY - 9}, {cx - f.halfWidth + 1, f.top - 2}, {cx, f.top - 7},
                                  {cx + f.halfWidth - 1, f.top - 2}, {cx + f.halfWidth + 3, f.eyeY - 9}, {cx, f.eyeY - 12}},
                                 8)),
               litFrom(colour, cx - 20, f.top - 7, cx + 25, f.eyeY));
    fill(canvas, stroke({{cx, f.top - 6.5f}, {cx, f.eyeY - 12}}, 0.8f), shade(colour, 0.8f));
    // The brim follows the crown and overlaps its lower edge. It reaches down to about eyeY - 3.5,
    // which covers much of the brows but stops around the top of the eye whites.
    fillShaded(canvas,
               Path(smoothClosed({{cx - f.halfWidth - 4, f.eyeY - 9}, {cx, f.eyeY - 12.5f}, {cx + f.halfWidth + 4, f.eyeY - 9},
                                  {cx + f.halfWidth + 8, f.eyeY - 5}, {cx, f.eyeY - 3.5f}, {cx - f.halfWidth - 8, f.eyeY - 5}},
                                 8)),
               litFrom(trim, cx - 30, f.eyeY - 12, cx + 30, f.eyeY - 3));
    fill(canvas, Path(circle({cx, f.top - 6.5f}, 2.0f)), trim);
    fill(canvas, Path(circle({cx - 6, f.top + 6}, 4.0f)), trim, 0.85f);
}


// The back of the head: hair over the whole skull (or the bare skull), the
// ears, and long hair falling over the shoulders.
void paintBackOfHead(Canvas& canvas, const Face& f, const Look& look, Random& random)
{
    const Rgb hair = look.hair;
    paintEars(canvas, f, look);
    // These two styles show skin on the skull. The mohawk's strip of hair is added in the switch
    // below.
    const bool bare = look.hairStyle == HairStyle::Bald || look.hairStyle == HairStyle::Mohawk;
    fillShaded(canvas, Path(faceOutline(f)),
               litFrom(bare ? look.skin : hair, f.cx - 20, f.top, f.cx + 20, f.chin, 1.05f, 0.8f));
    switch (look.hairStyle) {
    case HairStyle::Long:
        fillShaded(canvas,
                   Path(smoothClosed({{f.cx - f.halfWidth - 3, f.cy - 10}, {f.cx, f.top - 3}, {f.cx + f.halfWidth + 3, f.cy - 10},
                                      {f.cx + f.halfWidth + 8, f.cy + 50}, {f.cx, f.cy + 56}, {f.cx - f.halfWidth - 8, f.cy + 50}})),
                   litFrom(hair, f.cx - 25, f.top, f.cx + 25, f.cy + 56));
        hairStrands(canvas, f, look, random, f.cx - f.halfWidth, f.cx + f.halfWidth, f.cy - 10, f.cy + 40, 30);
        break;
    case HairStyle::Ponytail:
        fillShaded(canvas,
                   Path(smoothClosed({{f.cx - 5, f.cy - 2}, {f.cx + 5, f.cy - 2}, {f.cx + 7, f.cy + 30}, {f.cx, f.cy + 48},
                                      {f.cx - 7, f.cy + 30}})),
                   litFrom(shade(hair, 0.9f), f.cx - 8, f.cy, f.cx + 8, f.cy + 48));
        // Painted after the tail, so the band lies across its root.
        fill(canvas, Path(ellipse({f.cx, f.cy - 2}, 5, 2.5f)), hex(0xd03050));
        break;
    case HairStyle::Bun:
        fillShaded(canvas, Path(circle({f.cx, f.cy - 18}, 12)), litFrom(hair, f.cx - 12, f.cy - 30, f.cx + 12, f.cy - 6));
        break;
    case HairStyle::Afro:
        fillShaded(canvas, Path(ellipse({f.cx, f.cy - 12}, f.halfWidth + 19, 42)), litFrom(hair, f.cx - 40, f.top - 20, f.cx + 40, f.cy + 20));
        break;
    case HairStyle::Mohawk:
        fill(canvas, Path(Contour{{f.cx - 5, f.chin - 14}, {f.cx - 7, f.top - 3}, {f.cx + 7, f.top - 3}, {f.cx + 5, f.chin - 14}}), hair);
        break;
    case HairStyle::Bald:
        fill(canvas, Path(ellipse({f.cx - 7, f.top + 10}, 9, 5, -0.3f)), Rgb{1, 1, 1}, 0.25f);
        break;
    default:
        // The styles without a case of their own share the plain skull shape in hair colour,
        // textured with strands that stop 8 above the chin to allow for their length.
        hairStrands(canvas, f, look, random, f.cx - f.halfWidth + 3, f.cx + f.halfWidth - 3, f.top + 2, f.chin - 8, 24);
        break;
    }
    if (look.headphones)
        fill(canvas, stroke(smoothOpen({{f.cx - f.halfWidth - 5, f.eyeY + 2}, {f.cx, f.chin + 2}, {f.cx + f.halfWidth + 5, f.eyeY + 2}}), 3.5f),
             hex(0x2b2b30));
}

// The body goes first and the neck over it; paintBackOfHead must follow, since the skull covers
// the neck's upper end.
void paintBackOfBody(Canvas& canvas, const Face& f, const Look& look, Random& random)
{
    const float width = 47.0f + random.range(-2.0f, 3.0f);
    fillShaded(canvas, Path(shoulders(f, width)), litFrom(look.clothes, f.cx - width, f.chin, f.cx + width, f.end, 1.0f, 0.72f));
    if (look.top == Top::Hoodie)
        fillShaded(canvas, Path(smoothClosed({{f.cx - 20, f.chin + 6}, {f.cx + 20, f.chin + 6}, {f.cx + 14, f.chin + 38}, {f.cx, f.chin + 46},
                                              {f.cx - 14, f.chin + 38}})),
                   litFrom(shade(look.clothes, 0.85f), f.cx - 20, f.chin, f.cx + 20, f.chin + 46));
    // The spine's fold.
    fill(canvas, taperedStroke({{f.cx, f.chin + 14}, {f.cx, f.end}}, 1.0f, 3.0f), shade(look.clothes, 0.7f), 0.4f);
    paintNeck(canvas, f, look);
}

} // namespace

void paintPerson(Canvas& canvas, const Look& look, uint64_t seed, const PersonView& view)
{
    // The generator is local and starts from the seed, so the same look, seed and view repeat the
    // same picture whatever was painted before.
    Random random(seed);
    Face f;
    // The proportions are drawn before the view is looked at. One seed therefore gives the same
    // head from the front and from behind, as long as these five draws keep their order.
    f.halfWidth = 22.0f + random.range(-1.5f, 1.5f);
    f.cy = 68.0f;
    f.top = f.cy - 30.0f - random.range(0.0f, 2.0f);
    f.chin = f.cy + 30.0f + random.range(-1.5f, 2.0f);
    // Relative to the head's own width, so a narrow head gets a narrow jaw: a half width of 22
    // gives between 15.4 and about 18.9.
    f.jaw = f.halfWidth * random.range(0.70f, 0.86f);
    f.eyeY = f.cy + 1.0f;
    f.eyeGap = 9.5f + random.range(-0.5f, 0.7f);
    f.end = view.bodyEnd;

    if (view.fromBehind) {
        paintBackOfBody(canvas, f, look, random);
        paintBackOfHead(canvas, f, look, random);
        return;
    }
    // From here the order is the depth of the picture, back to front. Moving a call past its
    // neighbour usually makes one part cover another it should lie behind.
    paintBackHair(canvas, f, look, random);
    paintClothes(canvas, f, look, random);
    paintNeck(canvas, f, look);
    // A soft shadow that the head casts on the neck.
    fill(canvas, Path(ellipse({f.cx, f.chin + 1}, 12, 4)), shade(look.skin, 0.55f), 0.35f);
    paintEars(canvas, f, look);
    fillShaded(canvas, Path(faceOutline(f)),
               RadialGradient{{f.cx - 6, f.cy - 8}, 34, 42, lighten(look.skin, 0.1f), shade(look.skin, 0.9f)});
    paintSkinDetails(canvas, f, look, random);
    paintBeard(canvas, f, look, random);
    paintEyes(canvas, f, look, random);
    paintNose(canvas, f, look);
    paintMouth(canvas, f, look);
    if (look.beard == Beard::Full || look.beard == Beard::Moustache) {
        // The mouth has just been painted over the beard, so the hair of the upper lip is laid on
        // again. Working on a copy leaves the caller's look unchanged and lets a full beard reuse
        // the moustache shape.
        Look moustache = look;
        moustache.beard = Beard::Moustache;
        paintBeard(canvas, f, moustache, random);
    }
    // With a cap the front hair would stick out through the crown, so it is left out. The hair
    // behind the head was painted regardless and still shows around the cap.
    if (!look.cap)
        paintFrontHair(canvas, f, look, random);
    paintBaseballCap(canvas, f, look);
    paintGlasses(canvas, f, look);
    // Last, so that the band runs over the hair or cap and the cups over the arms of the glasses.
    paintHeadphones(canvas, f, look);
}

Canvas paintPortrait(const Look& look, uint64_t seed)
{
    Canvas canvas(PortraitWidth, PortraitHeight);
    // The card fills the canvas, the person goes on top, and the frame then trims both to the
    // rounded shape. The default view supplies the direction and the end of the body.
    paintCard(canvas, look);
    paintPerson(canvas, look, seed, PersonView{});
    paintCardFrame(canvas, look);
    return canvas;
}

} // namespace Morvu::assets
