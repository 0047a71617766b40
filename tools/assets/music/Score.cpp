/*
 * Keeps the whole song as one flat grid of cells, row after row, and slices it into patterns only
 * in patterns(). The editing methods reach cells through at(), which reports a position outside
 * the song as a fatal error. Call order matters: note() replaces what release() or cut() left,
 * while those two yield to a note already there.
 */
#include "tools/assets/music/Score.h"

#include "gfx/Exception.h"

#include <numeric>

namespace Morvu::assets::music {

using writers::ITCell;
namespace ITNote = writers::ITNote;

Score::Score(std::vector<int> rowsPerPattern, int channels)
    : patternRows(std::move(rowsPerPattern)), channelCount(channels)
{
    const int total = std::accumulate(patternRows.begin(), patternRows.end(), 0);
    cells.resize(size_t(total) * size_t(channelCount));
}

ITCell& Score::at(int row, int channel)
{
    if (row < 0 || row >= rows() || channel < 0 || channel >= channelCount)
        fatalError(ErrorModule::None, ErrorCode::Custom, "Score: cell outside the song");
    return cells[size_t(row) * size_t(channelCount) + size_t(channel)];
}

void Score::note(int row, int channel, int pitch, uint8_t instrument, int vol, int length)
{
    ITCell& cell = at(row, channel);
    // Effect and param are left alone, so an effect set earlier survives.
    cell.note = int16_t(pitch);
    cell.sample = instrument;
    cell.volume = int16_t(vol);
    // A note lasting to the song's end gets no release, since at() would reject that row.
    if (length > 0 && row + length < rows())
        release(row + length, channel);
}

void Score::release(int row, int channel)
{
    ITCell& cell = at(row, channel);
    if (cell.note == ITNote::None)
        cell.note = ITNote::Off;
}

void Score::cut(int row, int channel)
{
    ITCell& cell = at(row, channel);
    if (cell.note == ITNote::None)
        cell.note = ITNote::Cut;
}

void Score::silence(int row, int channel)
{
    at(row, channel) = ITCell{};
    at(row, channel).note = ITNote::Cut;
}

void Score::volume(int row, int channel, int vol)
{
    at(row, channel).volume = int16_t(vol);
}

void Score::ramp(int channel, int from, int to, int v0, int v1)
{
    // Row `to` is excluded: rows 0 to 4 from 0 to 64 give 0, 16, 32, 48. An empty range never
    // reaches the division.
    for (int row = from; row < to; ++row)
        volume(row, channel, v0 + (v1 - v0) * (row - from) / (to - from));
}

void Score::effect(int row, int channel, uint8_t effect, uint8_t param)
{
    ITCell& cell = at(row, channel);
    cell.effect = effect;
    cell.param = param;
}

Position Score::position(int row) const
{
    int order = 0;
    // With patterns of 64 and 32 rows, row 70 gives order 1, row 6; row 96 gives order 2, row 0.
    while (order < int(patternRows.size()) && row >= patternRows[order])
        row -= patternRows[order++];
    return {order, row};
}

std::vector<writers::ITPattern> Score::patterns() const
{
    std::vector<writers::ITPattern> out;
    int first = 0;
    for (int length : patternRows) {
        writers::ITPattern p(length);
        for (int row = 0; row < length; ++row)
            for (int ch = 0; ch < channelCount; ++ch)
                p.at(row, ch) = cells[size_t(first + row) * size_t(channelCount) + size_t(ch)];
        out.push_back(std::move(p));
        first += length;
    }
    return out;
}

} // namespace Morvu::assets::music
