/*
 * Turns frame counts and elapsed time into a throttled status line with a speed and an estimate of
 * the time left.
 */
#include "tools/capture/Progress.h"

#include "tools/capture/CaptureOptions.h"

#include <algorithm>
#include <cstdio>

namespace Morvu::capture {

Progress::Progress(std::ostream& out, bool enabled, bool terminal) : out_(out), enabled_(enabled), terminal_(terminal)
{
}

void Progress::update(int64_t done, int64_t expected, int64_t drawn, double introMs, int64_t leftFrames)
{
    if (!enabled_)
        return;
    const Clock::time_point now = Clock::now();
    // last_ starts at construction, so nothing is shown before the first interval has passed.
    if (now - last_ < (terminal_ ? std::chrono::milliseconds(500) : std::chrono::milliseconds(5000)))
        return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - started_).count();
    const double fps = seconds > 0 ? double(drawn) / seconds : 0;
    // With 300 frames drawn in 10 s, fps is 30, and 600 frames left give 20000 ms.
    const double leftMs = fps > 0 ? double(std::max<int64_t>(leftFrames, 0)) / fps * 1000 : 0;
    char line[160];
    std::snprintf(line, sizeof line, "frame %lld of ~%lld, intro %s, %.0f fps, ~%s left",
                  static_cast<long long>(done), static_cast<long long>(std::max(expected, done)),
                  formatTime(introMs).c_str(), fps, formatTime(leftMs).c_str());
    // The erase sequence clears what a longer previous line left behind; finish() later supplies
    // the newline omitted here.
    out_ << (terminal_ ? "\r" : "") << line << (terminal_ ? "\033[K" : "\n") << std::flush;
    shown_ = true;
}

void Progress::finish()
{
    if (enabled_ && terminal_ && shown_)
        out_ << "\n" << std::flush;
    shown_ = false;
}

} // namespace Morvu::capture
