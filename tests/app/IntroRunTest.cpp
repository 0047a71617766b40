// The whole intro played in process on the offscreen console and the virtual
// clock, with the generated data set: what each section shows, when, and how
// the keys steer it.
#include "app/Effects.h"
#include "app/PhotoDecoder.h"
#include "gfx/FileManager.h"
#include "platform/Bass.h"
#include "platform/Keys.h"
#include "tests/app/IntroRun.h"
#include "tests/support/DeathTests.h"
#include "tests/support/FatalError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

namespace Morvu {
namespace {

using namespace Morvu::test;
using platform::VirtualKey::Down;
using platform::VirtualKey::Escape;
using platform::VirtualKey::Left;
using platform::VirtualKey::Right;
using platform::VirtualKey::Space;
using platform::VirtualKey::Up;

TimedKey atMusic(int64_t ms, int32_t code)
{
    return {TimedKey::Clock::Music, ms, code};
}

TimedKey atIntro(int64_t ms, int32_t code)
{
    return {TimedKey::Clock::Intro, ms, code};
}

// What a run leaves for the checks.
struct RunRecord {
    std::map<int64_t, Frame> frames; // kept frames by music time
    std::vector<IntroStage> stages;
    std::map<IntroStage, int64_t> stageMusicMs; // the music's clock when each stage was reached
    std::vector<int64_t> closingMs;              // music times of the closing page's frames
    std::optional<Frame> lastFrame;
};

using Watch = std::function<void(const IntroFrame& frame, OffscreenIntro& intro)>;
using StageWatch = std::function<void(IntroStage stage, OffscreenIntro& intro)>;

// Runs the intro; keeps the frames at the music times `keep` and the last
// one; `watch` sees every frame and `stageWatch` every stage with the run.
RunRecord play(OffscreenIntro::Options options, std::vector<int64_t> keep = {}, Watch watch = {},
         StageWatch stageWatch = {})
{
    RunRecord run;
    OffscreenIntro* self = nullptr;
    std::sort(keep.begin(), keep.end());
    options.onFrame = [&](const IntroFrame& frame) {
        const int64_t ms = int64_t(frame.musicMs);
        if (frame.musicMs >= 0 && std::binary_search(keep.begin(), keep.end(), ms))
            run.frames[ms] = frameOf(frame.pixels);
        if (frame.stage == IntroStage::Closing)
            run.closingMs.push_back(ms);
        run.lastFrame = frameOf(frame.pixels);
        if (watch)
            watch(frame, *self);
    };
    options.onStage = [&](IntroStage stage, int64_t) {
        run.stages.push_back(stage);
        run.stageMusicMs[stage] = int64_t(self->musicMs());
        if (stageWatch)
            stageWatch(stage, *self);
    };
    test::FatalErrorTrap trap;
    OffscreenIntro intro(std::move(options));
    self = &intro;
    intro.run();
    return run;
}

bool reached(const RunRecord& run, IntroStage stage)
{
    return std::find(run.stages.begin(), run.stages.end(), stage) != run.stages.end();
}

int red(uint16_t v) { return v >> 11; }
int green(uint16_t v) { return (v >> 5) & 0x3F; }
int blue(uint16_t v) { return v & 0x1F; }

// The mean of (r + g + b) / 3 over whole rows, each channel 0..1.
double meanBrightness(const Frame& f, int y0, int rows)
{
    double sum = 0.0;
    for (int y = y0; y < y0 + rows; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint16_t v = f.at(x, y);
            sum += (red(v) / 31.0 + green(v) / 63.0 + blue(v) / 31.0) / 3.0;
        }
    return sum / (640.0 * rows);
}

// A picture of the data set as the intro shows it over the whole screen.
Frame pictureOnScreen(const char* name)
{
    Bitmap picture, screen;
    screen.create(640, 480, RGB565);
    FileManager().loadPicture(name, picture);
    picture.prepare(screen);
    return frameOfBitmap(picture);
}

Frame photoOnScreen(int index)
{
    Bitmap photo, screen;
    screen.create(640, 480, RGB565);
    decodePhoto(photoFiles[size_t(index)], photo);
    photo.prepare(screen);
    return frameOfBitmap(photo);
}

class IntroRunTest : public ::testing::Test {
protected:
    InDataFolder folder_;
};

// --- the opening -------------------------------------------------------------------------------

TEST_F(IntroRunTest, OpeningStaysInItsLetterboxWhoseEdgesDarkenAndEndsOnAnyKey)
{
    // Once the picture is up, the rows outside the letterbox are painted white:
    // nothing draws there, and every frame's fade darkens them further.
    std::vector<uint16_t> edge; // the outside rows' one value, frame by frame
    bool edgesUniform = true;
    std::optional<Frame> logoShown;
    int32_t keyAfterLoading = -1;
    int64_t openingFrames = 0;
    OffscreenIntro::Options options;
    options.step = [](const IntroFrame&) { return 20; };
    options.keys = {atIntro(3500, 'A'), atMusic(17000, Escape)};
    const Watch watch = [&](const IntroFrame& frame, OffscreenIntro& intro) {
        if (frame.stage != IntroStage::Opening)
            return;
        ++openingFrames;
        const Frame f = frameOf(frame.pixels);
        if (!edge.empty() || frame.introMs == 400) {
            edgesUniform = edgesUniform && f.uniform(0, 0, 640, 60, f.at(0, 0)) && f.uniform(0, 420, 640, 60, f.at(0, 0));
            edge.push_back(f.at(0, 0));
        }
        if (frame.introMs == 3400)
            logoShown = f;
        if (frame.introMs == 400) { // painted after this frame, darkened by the next ones
            Bitmap& screen = intro.app()->backBuffer;
            for (uint32_t y = 0; y < 480; ++y)
                if (y < 60 || y >= 420)
                    std::fill_n(reinterpret_cast<uint16_t*>(screen.pixels + y * screen.pitch), 640, White);
        }
    };
    const StageWatch stageWatch = [&](IntroStage stage, OffscreenIntro& intro) {
        if (stage == IntroStage::LoadingDone)
            keyAfterLoading = intro.app()->currentKey;
    };
    const RunRecord run = play(options, {}, watch, stageWatch);

    EXPECT_EQ(openingFrames, 175) << "frames at 0, 20, ... 3480 ms: the key due at 3500 ends the opening at once";
    EXPECT_TRUE(edgesUniform) << "something was drawn outside rows 60 to 419";
    ASSERT_GT(edge.size(), 5u);
    EXPECT_EQ(edge.front(), 0) << "the opening starts black";
    // From the white paint on, each frame darker than the one before until black.
    for (size_t i = 2; i < edge.size(); ++i) {
        EXPECT_TRUE(red(edge[i]) <= red(edge[i - 1]) && green(edge[i]) <= green(edge[i - 1]) &&
                    blue(edge[i]) <= blue(edge[i - 1]))
            << "frame " << i;
        if (edge[i - 1] != 0) {
            EXPECT_NE(edge[i], edge[i - 1]) << "frame " << i << ": the fade is below 1 and must darken";
        }
    }
    ASSERT_TRUE(logoShown);
    EXPECT_FALSE(logoShown->uniform(0, 60, 640, 360, logoShown->at(0, 60))) << "the scene is drawn in the letterbox";
    EXPECT_EQ(keyAfterLoading, 'A') << "the key that ended the opening is read by the cover section";
    EXPECT_FALSE(reached(run, IntroStage::Main)) << "Escape at 17 s ends the intro during the wait";
}

// --- one whole run, checked section by section ----------------------------------------------

// The music times the checks look at; the clock lands on each of them.
const std::vector<int64_t> Checkpoints = {
    16499, 16500, 21618, 21619, 22619, 32300, 32301, 35000, 39299, 39300, 39301, 40300,
    42871, 42872, 43561, 45000, 55980, 55981, 63500, 64599, 64600};

// The gallery's key script (the gallery starts at 64600 of the music).
// The gallery runs in 10 ms steps, one key a frame at the most. Down and Up
// are held: the keyboard repeats them every 30 ms.
constexpr int64_t LeftAtFirst = 64800;
constexpr int64_t ToPhoto4 = 64900;  // four Rights, 10 ms apart
constexpr int64_t ScrollDown = 65000; // held until 65300
constexpr int64_t ScrollUp = 65600;   // held until 65900
constexpr int64_t HideCaption = 66200;
constexpr int64_t ShowCaption = 66300;
// One press, no repeat: full speed, then the brake. Its frames are 25 ms
// apart, so the whole slide fits into a caption's one hidden line.
constexpr int64_t TapDown = 66400;
constexpr int64_t TapFrames = 25, TapEnd = 66900;
constexpr int64_t ToLastPhoto = 67000; // 25 Rights, 10 ms apart
constexpr int64_t RightAtLast = 67300;
constexpr int64_t LeaveGallery = 67400;

struct GalleryState {
    int32_t index, shown;
    bool showText;
    float scrollY, scrollSpeed;
};

class WholeRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InDataFolder folder;
        std::vector<TimedKey> keys = {atIntro(100, 'A'), atMusic(LeftAtFirst, Left)};
        for (int i = 0; i < 4; ++i)
            keys.push_back(atMusic(ToPhoto4 + 10 * i, Right));
        for (int64_t ms = 0; ms <= 300; ms += 30) {
            keys.push_back(atMusic(ScrollDown + ms, Down));
            keys.push_back(atMusic(ScrollUp + ms, Up));
        }
        keys.push_back(atMusic(HideCaption, Space));
        keys.push_back(atMusic(ShowCaption, Space));
        keys.push_back(atMusic(TapDown, Down));
        for (int i = 0; i < 25; ++i)
            keys.push_back(atMusic(ToLastPhoto + 10 * i, Right));
        keys.push_back(atMusic(RightAtLast, Right));
        keys.push_back(atMusic(LeaveGallery, Escape));
        std::sort(keys.begin(), keys.end(), [](const TimedKey& a, const TimedKey& b) { return a.at < b.at; });

        OffscreenIntro::Options options;
        options.keys = keys;
        // 300 ms steps through the cover and the main section (every attendee
        // window gets frames), landing on the checkpoints; the gallery in
        // 10 ms steps, the closing page in 50 ms steps.
        auto landing = landingOn(Checkpoints, 300, 100);
        options.step = [landing](const IntroFrame& frame) -> int64_t {
            if (frame.stage == IntroStage::Gallery)
                return frame.musicMs >= TapDown && frame.musicMs < TapEnd ? TapFrames : 10;
            if (frame.stage == IntroStage::Closing)
                return 50;
            return landing(frame);
        };
        std::vector<int64_t> keep = Checkpoints;
        for (int64_t ms : {int64_t(64600), ScrollUp - 10, HideCaption - 10, HideCaption + 50, ShowCaption + 50})
            keep.push_back(ms);
        const Frame cover = pictureOnScreen("portada");
        const Watch watch = [&cover](const IntroFrame& frame, OffscreenIntro& intro) {
            if (const Gallery* g = intro.timeline()->gallery())
                gallery_[int64_t(frame.musicMs)] = {g->index, g->shown, g->showText, g->scrollY, g->scrollSpeed};
            if (frame.stage == IntroStage::Main && frame.musicMs == 55981)
                firstPass_ = intro.timeline()->attendeePage().shownCount;
            if (frame.stage == IntroStage::Closing) {
                platform::syncSoundToClock();
                volume_.push_back(platform::soundVolume());
            }
            if (frame.stage == IntroStage::Cover || frame.stage == IntroStage::MusicStarted ||
                frame.stage == IntroStage::LoadingDone)
                coverFrames_.emplace_back(int64_t(frame.musicMs),
                                          frameOf(frame.pixels).differences(cover, 0, 0, 640, 480) != 0);
        };
        const StageWatch stageWatch = [](IntroStage stage, OffscreenIntro& intro) {
            if (stage == IntroStage::Gallery) {
                bothPasses_ = intro.timeline()->attendeePage().shownCount;
                captionLines_ = intro.timeline()->captions().lineCount;
            }
        };
        run_ = std::make_unique<RunRecord>(play(options, keep, watch, stageWatch));
        glyphHeight_ = 0;
        Font font;
        loadFont(FileManager(), "Expo", font);
        glyphHeight_ = int32_t(font.sheet.height);
    }
    static void TearDownTestSuite()
    {
        run_.reset();
        gallery_.clear();
        coverFrames_.clear();
    }

    const Frame& at(int64_t ms) const
    {
        const auto found = run_->frames.find(ms);
        if (found == run_->frames.end())
            throw std::runtime_error("no frame at " + std::to_string(ms));
        return found->second;
    }

    InDataFolder folder_;
    static inline std::unique_ptr<RunRecord> run_;
    static inline std::map<int64_t, GalleryState> gallery_;
    static inline std::array<int32_t, AttendeeCount> firstPass_{};
    static inline std::array<int32_t, AttendeeCount> bothPasses_{};
    static inline std::array<int32_t, PhotoCount> captionLines_{};
    static inline std::vector<double> volume_;
    // Frames from the cover to the main section: music time (-1 before the
    // music) and whether the frame differs from the plain cover.
    static inline std::vector<std::pair<int64_t, bool>> coverFrames_;
    static inline int32_t glyphHeight_ = 0;
};

TEST_F(WholeRunTest, TheCoverStaysUpWhileLoadingAndItsStripsComeAt16500)
{
    ASSERT_GT(coverFrames_.size(), 30u) << "a frame for each photo loaded, then the wait";
    for (const auto& [ms, changed] : coverFrames_)
        EXPECT_EQ(changed, ms >= 16500) << "frame at " << ms << " of the music";
    EXPECT_EQ(at(16500).differences(at(21618), 0, 0, 640, 480), 0);
    EXPECT_EQ(at(16500).differences(pictureOnScreen("portada"), 0, 120, 640, 240), 0) << "only the strips change";
    // The strips are an event: bands that change the brightness of their rows.
    const Frame cover = pictureOnScreen("portada");
    for (int y0 : {0, 440}) {
        SCOPED_TRACE(y0);
        EXPECT_GT(std::fabs(meanBrightness(at(16500), y0, 40) - meanBrightness(cover, y0, 40)), 0.25);
    }
    EXPECT_EQ(run_->stageMusicMs.at(IntroStage::Main), 21619) << "the main section starts on time";
}

TEST_F(WholeRunTest, MainSectionFlashesFadesAndShowsItsPanelsOnSchedule)
{
    EXPECT_TRUE(at(21619).uniform(0, 0, 640, 480, White)) << "flash from white";
    EXPECT_FALSE(at(22619).uniform(0, 0, 640, 480, White)) << "the flash is over after a second";
    EXPECT_FALSE(at(32300).uniform(0, 0, 640, 480, White)) << "the second flash starts after 32300";
    EXPECT_TRUE(at(32301).uniform(0, 0, 640, 480, White));
    EXPECT_TRUE(at(64599).uniform(0, 0, 640, 480, White)) << "white by the end of the section";
    EXPECT_FALSE(at(63500).uniform(0, 0, 640, 480, White)) << "on its way to white";

    // The panel's place is plain white background when no panel shows.
    auto panelShown = [&](int64_t ms) { return !at(ms).uniform(16, 252, 270, 194, White); };
    EXPECT_FALSE(panelShown(22619));
    EXPECT_FALSE(panelShown(32300)) << "the first page comes after 32300";
    EXPECT_TRUE(panelShown(35000));
    EXPECT_TRUE(panelShown(39299));
    EXPECT_FALSE(panelShown(39300)) << "a frame on the boundary shows no panel";
    EXPECT_TRUE(panelShown(39301));
    EXPECT_TRUE(panelShown(45000));
    // One second into the cross-fade: half of page 0 (at 35000) and half of
    // page 1 (at 45000), within the rounding of the 565 screen.
    int worst = 0;
    for (int y = 252; y < 446; ++y)
        for (int x = 16; x < 286; ++x) {
            const uint16_t a = at(35000).at(x, y), b = at(45000).at(x, y), m = at(40300).at(x, y);
            worst = std::max({worst, std::abs(2 * red(m) - red(a) - red(b)), std::abs(2 * green(m) - green(a) - green(b)),
                              std::abs(2 * blue(m) - blue(a) - blue(b))});
        }
    EXPECT_LE(worst, 3) << "twice the blended channel differs from the sum of the two pages";
    EXPECT_NE(at(35000).differences(at(45000), 16, 252, 270, 194), 0) << "the two pages differ";

    // The small name plate and the first portrait come after 42871.
    EXPECT_TRUE(at(42871).uniform(315, 176, 150, 15, White));
    EXPECT_FALSE(at(42872).uniform(315, 176, 150, 15, White));
    EXPECT_TRUE(at(42871).uniform(484, 66, 120, 150, White)) << "no portrait on the boundary";
    EXPECT_FALSE(at(42872).uniform(484, 66, 120, 150, White)) << "the portrait stands on y 216 around x 544";
    // The windows are 690 ms long: the first closes at 43561, and the
    // nineteenth at 55981, just where the second pass begins.
    EXPECT_TRUE(at(43561).uniform(484, 66, 120, 150, White)) << "no portrait at the first window's end";
    EXPECT_FALSE(at(55980).uniform(484, 66, 120, 150, White)) << "the first pass's last portrait is still up";
    EXPECT_TRUE(at(55981).uniform(484, 66, 120, 150, White)) << "the first pass is over when the second begins";
}

TEST_F(WholeRunTest, EveryAttendeeOnceThenTenOfThemTwice)
{
    for (int32_t count : firstPass_)
        EXPECT_EQ(count, 1);
    EXPECT_EQ(std::count(bothPasses_.begin(), bothPasses_.end(), 2), 10);
    EXPECT_EQ(std::count(bothPasses_.begin(), bothPasses_.end(), 1), 9);
}

TEST_F(WholeRunTest, GalleryPagesScrollsAndHidesTheCaptionByKey)
{
    ASSERT_EQ(run_->stageMusicMs.at(IntroStage::Gallery), 64600);
    const GalleryState first = gallery_.at(64600);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.shown, 0) << "photo 0 blitted whole on the first frame";
    const Frame photo0 = photoOnScreen(0);
    EXPECT_EQ(at(64600).differences(photo0, 0, 0, 640, 348), 0) << "the photo above the caption box";
    EXPECT_GT(at(64600).differences(photo0, 20, 348, 600, 112), 0) << "the caption box over it";

    EXPECT_EQ(gallery_.at(LeftAtFirst).index, 0) << "Left at the first photo changes nothing";
    EXPECT_EQ(gallery_.at(ToPhoto4 + 30).index, 4);

    // Down on the longest caption scrolls to its last lines, Up back to the first.
    const int32_t lines = captionLines_[4];
    ASSERT_GT(lines, 3);
    const float limit = -float((lines - 3) * glyphHeight_) / 480;
    const GalleryState down = gallery_.at(ScrollUp - 10);
    EXPECT_LE(down.scrollY, limit);
    EXPECT_GT(down.scrollY, limit - 1.0f / 240);
    EXPECT_EQ(down.scrollSpeed, 0.0f);
    const GalleryState up = gallery_.at(HideCaption - 10);
    EXPECT_GE(up.scrollY, -1.0f / 240);
    EXPECT_LT(up.scrollY, 1.0f / 240);
    EXPECT_EQ(up.scrollSpeed, 0.0f);
    EXPECT_GT(at(ScrollUp - 10).differences(at(HideCaption - 10), 25, 353, 590, 102), 0) << "other lines shown";

    // Hidden, the box area shows the photo; shown again, the caption is back.
    const Frame photo4 = photoOnScreen(4);
    EXPECT_FALSE(gallery_.at(HideCaption + 50).showText);
    EXPECT_EQ(at(HideCaption + 50).differences(photo4, 0, 0, 640, 480), 0);
    EXPECT_TRUE(gallery_.at(ShowCaption + 50).showText);
    EXPECT_EQ(at(ShowCaption + 50).differences(at(HideCaption - 10), 0, 0, 640, 480), 0);

    // One Down without repeats: a step of 1/240 a frame while the press is
    // at most 200 ms old, then each frame's step is 1/2400 smaller until the
    // caption stands: 10 whole steps and 0.9 + 0.8 + ... + 0.1 of one.
    const float tapFrom = gallery_.at(TapDown - 10).scrollY;
    EXPECT_NEAR(gallery_.at(TapDown + 50).scrollY - tapFrom, -3.0f / 240, 1e-5f) << "full speed";
    EXPECT_NEAR(gallery_.at(TapDown + 250).scrollY - tapFrom, -10.9f / 240, 1e-5f) << "braking";
    EXPECT_NEAR(gallery_.at(TapDown + 450).scrollY - tapFrom, -14.5f / 240, 1e-5f) << "stopped";
    EXPECT_EQ(gallery_.at(TapDown + 450).scrollSpeed, 0.0f);

    EXPECT_EQ(gallery_.at(ToLastPhoto + 240).index, 29);
    EXPECT_EQ(gallery_.at(RightAtLast).index, 29) << "Right at the last photo changes nothing";
    EXPECT_EQ(run_->stageMusicMs.at(IntroStage::Closing), LeaveGallery + 10) << "Escape leads to the closing page";
}

TEST_F(WholeRunTest, ClosingPageShowsTheEndAndFadesToBlackWithTheMusic)
{
    ASSERT_FALSE(run_->closingMs.empty());
    const int64_t shown = run_->closingMs.back() - run_->closingMs.front();
    EXPECT_GE(shown, 6900) << "held for four seconds, faded over three";
    EXPECT_LE(shown, 7050);
    ASSERT_TRUE(run_->lastFrame);
    int brightest = 0;
    for (uint16_t v : run_->lastFrame->pixels)
        brightest = std::max({brightest, red(v), green(v) / 2, blue(v)});
    EXPECT_LE(brightest, 1) << "faded to black";
    ASSERT_GE(volume_.size(), 2u);
    EXPECT_GT(volume_.front(), 0.9);
    EXPECT_LT(volume_.back(), 0.05) << "the music faded out with the picture";
    EXPECT_TRUE(reached(*run_, IntroStage::Shutdown));
}

// --- ways out ---------------------------------------------------------------------------------

TEST_F(IntroRunTest, EscapeDuringTheMainSectionSkipsGalleryAndClosingPage)
{
    OffscreenIntro::Options options;
    options.keys = {atIntro(50, 'A'), atMusic(30000, Escape)};
    options.step = landingOn({}, 200, 50);
    const RunRecord run = play(options);
    EXPECT_TRUE(reached(run, IntroStage::Main));
    EXPECT_FALSE(reached(run, IntroStage::Gallery));
    EXPECT_FALSE(reached(run, IntroStage::Closing));
    EXPECT_EQ(run.stages.back(), IntroStage::Shutdown);
}

TEST_F(IntroRunTest, EscapeDuringLoadingStillLoadsTheFirstPortraitAndPhoto)
{
    OffscreenIntro::Options options;
    options.keys = {atIntro(50, Escape)};
    options.step = landingOn({}, 200, 50);
    std::vector<bool> sprites, photos;
    const StageWatch stageWatch = [&](IntroStage stage, OffscreenIntro& intro) {
        if (stage != IntroStage::Shutdown)
            return;
        for (const Bitmap& b : intro.timeline()->sprites())
            sprites.push_back(b.initialised);
        for (const Bitmap& b : intro.timeline()->photos())
            photos.push_back(b.initialised);
    };
    const RunRecord run = play(options, {}, {}, stageWatch);
    EXPECT_TRUE(reached(run, IntroStage::MusicStarted));
    EXPECT_FALSE(reached(run, IntroStage::LoadingDone));
    ASSERT_EQ(sprites.size(), size_t(AttendeeCount));
    EXPECT_EQ(std::count(sprites.begin(), sprites.end(), true), 1);
    EXPECT_TRUE(sprites[0]);
    EXPECT_EQ(std::count(photos.begin(), photos.end(), true), 1);
    EXPECT_TRUE(photos[0]);
}

TEST_F(IntroRunTest, SlowLoadingDrawsTheStripsWhenDoneAndJoinsTheMainSectionLate)
{
    struct Case {
        int64_t stepWhileLoading;
        int64_t loadedAt; // 30 photos, a frame each
        int64_t mainAt;
    };
    for (const Case c : {Case{600, 18000, 21619}, Case{800, 24000, 24000}}) {
        OffscreenIntro::Options options;
        options.keys = {atIntro(50, 'A'), atMusic(25000, Escape)};
        auto landing = landingOn({21619, 24000}, 200, 50);
        options.step = [landing, c](const IntroFrame& frame) {
            return frame.stage == IntroStage::MusicStarted ? c.stepWhileLoading : landing(frame);
        };
        const RunRecord run = play(options, {c.loadedAt});
        SCOPED_TRACE(c.stepWhileLoading);
        EXPECT_EQ(run.stageMusicMs.at(IntroStage::LoadingDone), c.loadedAt);
        EXPECT_EQ(run.stageMusicMs.at(IntroStage::Main), c.mainAt);
        if (c.loadedAt < c.mainAt) {
            const Frame cover = pictureOnScreen("portada");
            EXPECT_GT(run.frames.at(c.loadedAt).differences(cover, 0, 0, 640, 480), 0) << "strips at once";
        } else {
            EXPECT_FALSE(run.frames.at(c.mainAt).uniform(0, 0, 640, 480, White)) << "the first flash is long over";
        }
    }
}

TEST_F(IntroRunTest, ASecondEscapeCutsTheClosingPageShortAndTheProgramEndsWithStatusZero)
{
    auto playOut = [] {
        OffscreenIntro::Options options;
        options.keys = {atIntro(50, 'A'), atMusic(64700, Escape), atMusic(66000, Escape)};
        options.step = landingOn({}, 300, 50);
        return play(options);
    };
    const RunRecord run = playOut();
    ASSERT_FALSE(run.closingMs.empty());
    EXPECT_LT(run.closingMs.back() - run.closingMs.front(), 2000);
    EXPECT_EQ(run.stages.back(), IntroStage::Shutdown);
    ULVANE_EXPECT_EXIT(std::exit(runIntroProgram([&] { playOut(); })), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Morvu
