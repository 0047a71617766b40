#pragma once
// Frame times of a driven run, grouped (by section, say): the real time from
// the end of one frame's hand-over to the end of the next frame's drawing and
// present, so that whatever the driver does with a frame is not counted.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace Morvu {

class FrameProfile {
public:
    struct Summary {
        std::string group;
        size_t frames = 0;
        double medianMs = 0, p95Ms = 0, maxMs = 0;
    };

    // Call when a frame has been presented, before the driver works on it:
    // the frame's time is counted in `group`, unless `group` is empty.
    void frameDone(const std::string& group);
    // Call when the driver is done with the frame: the next frame starts now.
    void driverDone();
    // A stretch of real time outside the frames (loading, say).
    void beginSpan();
    double spanMs() const;

    // Groups in the order they first appeared.
    std::vector<Summary> summaries() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Group {
        std::string name;
        std::vector<double> ms;
    };

    Clock::time_point frameStart_ = Clock::now();
    Clock::time_point spanStart_ = Clock::now();
    std::vector<Group> groups_;
};

// The value at fraction `q` (0..1) of the sorted values, nearest rank.
double quantile(std::vector<double> values, double q);

// The process's peak resident set so far, in megabytes.
double peakResidentMegabytes();

} // namespace Morvu
