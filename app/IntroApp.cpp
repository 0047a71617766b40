#include "app/IntroApp.h"
#include "app/ScreenLayout.h"

#include "gfx/Exception.h"
#include "platform/Bass.h"
#include "platform/Keys.h"

namespace Morvu {

const SoundCalls& librarySoundCalls()
{
    static const SoundCalls calls{
        platform::BASS_GetVersion, platform::BASS_Init,         platform::BASS_Start,
        platform::BASS_Stop,       platform::BASS_Free,         platform::BASS_MusicLoad,
        platform::BASS_MusicPlayEx, platform::BASS_SlideVolume, platform::BASS_ChannelStop,
        platform::BASS_MusicFree,
    };
    return calls;
}

SoundSystem::~SoundSystem()
{
    sound_.stop();
    sound_.free();
}

MusicHandle::~MusicHandle()
{
    if (handle != 0) {
        sound_.channelStop(handle);
        sound_.musicFree(handle);
    }
}

DisplayMode introDisplayMode()
{
    return DisplayMode{ScreenColumns, ScreenRows, 2, ColorFormat(RGB565)};
}

IntroApp::IntroApp(const SoundCalls& sound, SectionsFactory sections)
    : sound_(sound), makeSections_(std::move(sections))
{
}

void IntroApp::run()
{
    checkSoundLibraryVersion();
    // Declared in order of creation: on the way out (normal or a console
    // error) the sections go first, then the music, then the sound library.
    SoundSystem soundSystem(sound_);
    MusicHandle music(sound_);
    backBuffer.setName(Title);
    open(0, introDisplayMode());
    std::unique_ptr<IntroSections> sections = makeSections_(*this, music);
    startSoundLibrary();
    timer.reset();
    sections->play();
    reach(IntroStage::Shutdown);
    stopSoundLibrary(music);
}

void IntroApp::checkSoundLibraryVersion()
{
    if (sound_.getVersion() != 0x70000)
        fatalError(ErrorModule::None, ErrorCode::Custom, "BASS version 0.7 was not loaded: Incorrect BASS.DLL");
}

void IntroApp::startSoundLibrary()
{
    if (sound_.init(platform::BASS_DEFAULT_DEVICE, 44100, 0, hwnd) == 0 &&
        sound_.init(platform::BASS_SILENT_DEVICE, 44100, 0, hwnd) == 0)
        fatalError(ErrorModule::None, ErrorCode::Custom, "Can't initialize digital sound system");
    sound_.start(); // a failure here is not fatal: the intro runs on silently
}

void IntroApp::stopSoundLibrary(const MusicHandle& music)
{
    sound_.channelStop(music.handle);
    sound_.stop();
    sound_.free();
}

int32_t IntroApp::readKey()
{
    platform::ConsoleKey key;
    platform::readConsoleKey(console, key);
    return key.code;
}

void IntroApp::pollKey()
{
    if (platform::keyWaiting(console))
        currentKey = readKey();
}

void IntroApp::frameLoop(int32_t endMs, const std::function<void(int32_t t)>& drawFrame)
{
    // Escape is tested before the poll, so a later key cannot undo it.
    for (int32_t t = timer.elapsedMs(); t < endMs && currentKey != platform::VirtualKey::Escape;
         t = timer.elapsedMs()) {
        drawFrame(t);
        pollKey();
        present();
    }
}

int runIntroProgram(const std::function<void()>& runIntro)
{
    try {
        runIntro();
    } catch (const platform::DynamicError& error) {
        // The run's objects were released as the error passed. The report
        // ends the process; an error is never a success.
        platform::reportError(error);
    }
    return 0;
}

} // namespace Morvu
