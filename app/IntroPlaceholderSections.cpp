// Until the intro's timeline is in place, a run shows one plain frame loop:
// the back buffer cleared to the opening section's background colour and
// presented, until Escape.
#include "app/IntroApp.h"

#include <climits>

namespace Morvu {
namespace {

class PlainFrameLoop final : public IntroSections {
public:
    explicit PlainFrameLoop(IntroApp& app) : app_(app) {}

    void play() override
    {
        app_.backBuffer.setClearColor(Color(42.0f / 255, 55.0f / 255, 61.0f / 255));
        app_.frameLoop(INT32_MAX, [this](int32_t) { app_.backBuffer.clear(); });
    }

private:
    IntroApp& app_;
};

} // namespace

std::unique_ptr<IntroSections> makeIntroSections(IntroApp& app, MusicHandle& /*music*/)
{
    return std::make_unique<PlainFrameLoop>(app);
}

} // namespace Morvu
