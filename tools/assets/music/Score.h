#pragma once
// A score written row by row across the whole song, cut into patterns at the
// end: composing code places notes by absolute row without caring where one
// pattern stops and the next begins.
#include "tools/writers/ITWriter.h"

#include <vector>

namespace Morvu::assets::music {

struct Position {
    int order;
    int row;
};

class Score {
public:
    Score(std::vector<int> patternRows, int channels);

    int rows() const { return int(cells.size()) / channelCount; }
    writers::ITCell& at(int row, int channel);

    // A note with its instrument and volume; with length > 0 the note is
    // released `length` rows later unless another note is already placed
    // there.
    void note(int row, int channel, int pitch, uint8_t instrument, int volume, int length = 0);
    // A note-off (the instrument's release follows) or a cut (silence at
    // once), unless the cell already holds a note.
    void release(int row, int channel);
    void cut(int row, int channel);
    // Replaces whatever the cell holds with a note cut.
    void silence(int row, int channel);
    void volume(int row, int channel, int volume);
    // Volume column on every row of [from, to), moving linearly from v0 to v1.
    void ramp(int channel, int from, int to, int v0, int v1);
    void effect(int row, int channel, uint8_t effect, uint8_t param);

    Position position(int row) const;
    std::vector<writers::ITPattern> patterns() const;

private:
    std::vector<int> patternRows;
    int channelCount;
    std::vector<writers::ITCell> cells;
};

} // namespace Morvu::assets::music
