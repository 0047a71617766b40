/*
 * Maps scene seconds to bar, beat and phase, and rows back to seconds, by looking both up in one
 * table of row times that is built on first use and never changes afterwards.
 */
#include "tools/assets/scenes/MusicClock.h"

#include "tools/assets/music/BeatGrid.h"

#include <algorithm>
#include <vector>

namespace Morvu::assets {
namespace {

// Scene time of every row from the drop to past the section's end.
const std::vector<double>& rowTimes()
{
    static const std::vector<double> times = [] {
        std::vector<double> t;
        for (int row = music::Main; row <= music::Gallery + music::Bar; ++row)
            t.push_back((music::rowMs(row) - DropMs) / 1000.0);
        return t;
    }();
    return times;
}

} // namespace

float sceneSecondsOfRow(int rows)
{
    const std::vector<double>& t = rowTimes();
    return float(t[size_t(std::clamp(rows, 0, int(t.size()) - 1))]);
}

MusicPosition musicAt(float seconds)
{
    const std::vector<double>& t = rowTimes();
    // Raising early times to the first entry makes upper_bound return at least the second, so the
    // minus one below cannot wrap.
    const double s = std::max(double(seconds), t.front());
    // Stops one entry short because the phase needs t[row + 1]; times past the table stay on this
    // row with phase 1.
    const size_t last = t.size() - 2;
    const size_t row = std::min(size_t(std::upper_bound(t.begin(), t.end(), s) - t.begin()) - 1, last);
    const double rowPhase = std::min(1.0, (s - t[row]) / (t[row + 1] - t[row]));
    const double rows = double(row) + rowPhase;
    MusicPosition p;
    p.bar = int(row) / music::Bar;
    p.beat = (int(row) % music::Bar) / music::Beat;
    p.beatPhase = float((rows - double(p.bar * music::Bar + p.beat * music::Beat)) / music::Beat);
    p.barPhase = float((rows - double(p.bar * music::Bar)) / music::Bar);
    return p;
}

} // namespace Morvu::assets
