// The cover: shown as soon as the opening ends, while the music starts and
// everything the later sections need is loaded. The cover's strips follow at
// 16.5 s (or when loading is done, if later) and the main section starts at
// 21.619 s of the music.
#include "app/IntroTimeline.h"
#include "app/ScreenLayout.h"
#include "gfx/Exception.h"
#include "app/PhotoDecoder.h"
#include "engine/SceneReader.h"
#include "platform/Bass.h"
#include "platform/Keys.h"

#include <cstdio>

namespace Morvu {

void IntroTimeline::playCover()
{
    app_.reach(IntroStage::Cover);
    app_.files.loadPicture("portada", cover_);
    cover_.prepare(screen());
    cover_.blit(screen());
    app_.present();

    startMusic();
    loadMain();
    if (escaped())
        return;
    app_.reach(IntroStage::LoadingDone);
    app_.frameLoop(StripsAt, [](int32_t) {});
    if (escaped())
        return;
    coverTop_.blit(screen());
    coverBottom_.blit(screen());
    app_.frameLoop(MainStart, [](int32_t) {});
}

void IntroTimeline::startMusic()
{
    const SoundCalls& sound = app_.sound();
    {
        static constexpr const char* MusicFile = "mx_ul00.it";
        const ReadingFile reading(MusicFile);
        music_.handle = sound.musicLoad(0, MusicFile, 0, 0, 1);
        if (music_.handle == 0)
            fatalError(ErrorModule::None, ErrorCode::Custom, "Can't load music");
    }
    // From here on the intro's times count from the start of the music.
    app_.timer.reset();
    app_.reach(IntroStage::MusicStarted);
    if (sound.musicPlayEx(music_.handle, 0, platform::BASS_MUSIC_LOOP, 1) == 0)
        fatalError(ErrorModule::None, ErrorCode::Custom, "Can't play music");
}

void IntroTimeline::loadMain()
{
    app_.files.loadPicture("portada_up", coverTop_);
    app_.files.loadPicture("portada_down", coverBottom_);
    app_.currentKey = 0;

    loadScene(app_.files, "scene", boxScene_);
    loadScene(app_.files, "cartel", signScene_);
    boxScene_.prepare(app_);
    signScene_.prepare(app_);
    // The room is drawn first and without depth buffering.
    boxScene_.setOption(boxScene_.firstChild, "Box01", OptionDepthBit0, 0);
    boxScene_.setOption(boxScene_.firstChild, "Box01", OptionDepthBit1, 0);
    boxScene_.setOption(boxScene_.firstChild, nullptr, OptionCullByBounds, 0);
    signScene_.setOption(signScene_.firstChild, nullptr, OptionCullByBounds, 0);

    loadSprites();
    loadFonts();
    app_.files.loadPicture("Rectangulo", captionBox_);
    app_.files.loadPicture("Rectangulo", plateBox_);
    captionBox_.drawMode = DrawSubtract;
    plateBox_.drawMode = DrawSubtract;
    captionBox_.prepare(screen());
    loadPhotos();
    if (escaped())
        return;

    panels_.build(plateBox_, blackFont_, screen().format);
    captions_.wrap(whiteFont_, screen());
    placeCoverStrips();
}

void IntroTimeline::loadSprites()
{
    for (int32_t i = 1; i <= AttendeeCount; ++i) {
        if (escaped())
            return;
        char name[32];
        std::snprintf(name, sizeof name, "Sprites/Persoul_%02i", i);
        Bitmap& sprite = sprites_[size_t(i - 1)];
        app_.files.loadPicture(name, sprite);
        sprite.prepare(screen());
        // Placed by its bottom centre.
        sprite.setOption(AnchorX, 0.5f);
        sprite.setOption(AnchorY, 1.0f);
        app_.pollKey();
    }
}

void IntroTimeline::loadFonts()
{
    loadFont(app_.files, "Expo", whiteFont_);
    loadFont(app_.files, "Expo", blackFont_);
    for (Font* font : {&whiteFont_, &blackFont_}) {
        font->sheet.convert(Indexed8_8888);
        font->sheet.drawMode = DrawAlpha;
    }
    whiteFont_.setColor(ColorRGBA(1, 1, 1, 1));
    blackFont_.setColor(ColorRGBA(0, 0, 0, 1));
}

void IntroTimeline::loadPhotos()
{
    // A frame between photos keeps the window alive; photo 0 always loads,
    // also after an Escape.
    for (size_t i = 0; i < PhotoCount; ++i) {
        decodePhoto(photoFiles[i], photos_[i]);
        photos_[i].prepare(screen());
        app_.present();
        app_.pollKey();
        if (escaped())
            return;
    }
}

void IntroTimeline::placeCoverStrips()
{
    const float top = float(coverTop_.height) / ScreenHeight;
    const float bottom = float(coverBottom_.height) / ScreenHeight;
    coverTop_.setRect(DestRect, 0.0f, 0.0f, 1.0f, top);
    coverBottom_.setRect(DestRect, 0.0f, 1 - bottom, 1.0f, bottom);
    coverTop_.prepare(screen());
    coverBottom_.prepare(screen());
}

} // namespace Morvu
