#pragma once
// The progress line on standard error: frames done of the expected total,
// the intro's time, frames a second and the time left. On a terminal it is
// one line rewritten twice a second; otherwise a line every five seconds.
#include <chrono>
#include <cstdint>
#include <ostream>

namespace Morvu::capture {

class Progress {
public:
    Progress(std::ostream& out, bool enabled, bool terminal);

    // `done` frames written of about `expected`; `drawn` frames since the
    // start, the last at `introMs`; `leftFrames` frames still to draw.
    void update(int64_t done, int64_t expected, int64_t drawn, double introMs, int64_t leftFrames);
    // Ends the rewritten line.
    void finish();

private:
    using Clock = std::chrono::steady_clock;

    std::ostream& out_;
    bool enabled_;
    bool terminal_;
    bool shown_ = false;
    Clock::time_point started_ = Clock::now();
    Clock::time_point last_ = Clock::now();
};

} // namespace Morvu::capture
