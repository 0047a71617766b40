#pragma once
// The intro's application object: the Screen extended by the intro's timer
// and file lookup, with the start-up, frame loop and shutdown that every run
// goes through. The sections of the intro are built and played by an
// IntroSections object that run() creates between start-up and shutdown.
#include "app/FrameTimer.h"
#include "gfx/FileManager.h"
#include "render/Screen.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Morvu {

// The sound library's calls, gathered so that tests can stand in for them.
struct SoundCalls {
    uint32_t (*getVersion)();
    int32_t (*init)(int32_t device, uint32_t frequency, uint32_t flags, void* window);
    int32_t (*start)();
    int32_t (*stop)();
    int32_t (*free)();
    uint32_t (*musicLoad)(int32_t memory, const void* file, uint32_t offset, uint32_t length, uint32_t flags);
    int32_t (*musicPlayEx)(uint32_t handle, uint32_t position, int32_t flags, int32_t reset);
    int32_t (*slideVolume)(int32_t volume, int32_t time, int32_t reserved);
    int32_t (*channelStop)(uint32_t handle);
    int32_t (*musicFree)(uint32_t handle);
};

// The platform's sound library.
const SoundCalls& librarySoundCalls();

// Holder of the started sound library: releasing it stops and frees it.
class SoundSystem {
public:
    explicit SoundSystem(const SoundCalls& sound) : sound_(sound) {}
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

private:
    const SoundCalls& sound_;
};

// Holder of the music's handle (0: none): releasing it stops and frees the
// music when there is one.
class MusicHandle {
public:
    explicit MusicHandle(const SoundCalls& sound) : sound_(sound) {}
    ~MusicHandle();
    MusicHandle(const MusicHandle&) = delete;
    MusicHandle& operator=(const MusicHandle&) = delete;

    uint32_t handle = 0;

private:
    const SoundCalls& sound_;
};

class IntroApp;

// Moments of a run that a driver outside the intro (capture, tests,
// benchmarks) may want to know about. The intro itself never looks back.
enum class IntroStage : int32_t {
    Opening,      // the opening section's first frame is next
    Cover,        // the opening is over; the cover is about to load
    MusicStarted, // the timer was just reset and the music starts playing
    LoadingDone,  // everything is loaded; waiting for the main section
    Main,         // the main section's first frame is next
    Gallery,      // the gallery's first frame is next
    Closing,      // the closing page is about to load
    Shutdown,     // the sections are over; the sound library stops next
};

class IntroObserver {
public:
    virtual ~IntroObserver() = default;
    virtual void stageReached(IntroStage stage) = 0;
};

// The sections of one run. Constructing it loads what the first section
// needs (the window is open, the sound library not yet started); play() runs
// the sections in order; destroying it releases the run's objects in reverse
// order of creation (after the sound library was stopped and freed).
class IntroSections {
public:
    virtual ~IntroSections() = default;
    virtual void play() = 0;
};

using SectionsFactory = std::function<std::unique_ptr<IntroSections>(IntroApp& app, MusicHandle& music)>;

// The intro's own sections.
std::unique_ptr<IntroSections> makeIntroSections(IntroApp& app, MusicHandle& music);

class IntroApp : public Screen {
public:
    static constexpr const char* Title = "Ulvane Party Intro";

    explicit IntroApp(const SoundCalls& sound = librarySoundCalls(), SectionsFactory sections = makeIntroSections);

    // Start-up, the sections, shutdown. Returns when the intro is over.
    void run();

    // The next key's virtual-key code (its modifiers are not acted on); called
    // only when one is waiting.
    int32_t readKey();
    // When a key is waiting, reads it into currentKey.
    void pollKey();
    // The frame-loop skeleton: while the timer is below `endMs` and
    // currentKey is not Escape: drawFrame(t), pollKey, present.
    void frameLoop(int32_t endMs, const std::function<void(int32_t t)>& drawFrame);

    const SoundCalls& sound() const { return sound_; }
    void reach(IntroStage stage)
    {
        if (observer)
            observer->stageReached(stage);
    }

    FrameTimer timer;
    FileManager files;
    int32_t currentKey = 0; // the code of the last key read
    IntroObserver* observer = nullptr;

private:
    void checkSoundLibraryVersion();
    void startSoundLibrary();
    void stopSoundLibrary(const MusicHandle& music);

    const SoundCalls& sound_;
    SectionsFactory makeSections_;
};

// The display mode of the intro: 640 x 480, flags 2, RGB565.
DisplayMode introDisplayMode();

// The entry point's body: calls runIntro; a console error that ends it is
// reported, which ends the process with status 1. Returns 0 otherwise.
int runIntroProgram(const std::function<void()>& runIntro);

} // namespace Morvu
