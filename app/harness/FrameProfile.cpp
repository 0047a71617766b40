/*
 * Collects frame durations under group names and reduces them to summary figures on request. The
 * two frame calls alternate, since one sets the start that the other measures from; the span timer
 * has its own start and may overlap frames.
 */
#include "app/harness/FrameProfile.h"

#include "platform/Process.h"

#include <algorithm>
#include <cmath>

namespace Morvu {

void FrameProfile::frameDone(const std::string& group)
{
    // Read before the group lookup, so the bookkeeping below is not counted.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart_).count();
    if (group.empty())
        return;
    auto found = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.name == group; });
    if (found == groups_.end())
        found = groups_.insert(groups_.end(), Group{group, {}});
    // A new group gets its first sample in the same call, so summaries() can dereference
    // max_element.
    found->ms.push_back(ms);
}

void FrameProfile::driverDone()
{
    frameStart_ = Clock::now();
}

void FrameProfile::beginSpan()
{
    spanStart_ = Clock::now();
}

double FrameProfile::spanMs() const
{
    return std::chrono::duration<double, std::milli>(Clock::now() - spanStart_).count();
}

std::vector<FrameProfile::Summary> FrameProfile::summaries() const
{
    std::vector<Summary> result;
    for (const Group& g : groups_)
        result.push_back({g.name, g.ms.size(), quantile(g.ms, 0.5), quantile(g.ms, 0.95),
                          *std::max_element(g.ms.begin(), g.ms.end())});
    return result;
}

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Four values at q = 0.5 give rank 2, the lower middle one, without averaging.
    const size_t rank = size_t(std::ceil(q * double(values.size())));
    // q = 0 gives rank 0, which is raised to 1 so the index cannot wrap.
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

double peakResidentMegabytes()
{
    return double(platform::peakResidentBytes()) / (1024.0 * 1024.0);
}

} // namespace Morvu
