#pragma once
// The intro's five sections in their order: the letterboxed opening scene,
// the cover while everything else loads, the main section, the photo gallery
// and the closing page. Constructing the timeline loads the opening's
// resources; destroying it releases the run's objects in reverse order of
// creation.
#include "app/Gallery.h"
#include "app/IntroApp.h"
#include "app/PartyData.h"
#include "app/TextPages.h"
#include "engine/Curve.h"
#include "engine/Font.h"
#include "engine/Scene.h"
#include "gfx/Bitmap.h"

#include <array>
#include <cstdint>

namespace Morvu {

class IntroTimeline final : public IntroSections {
public:
    // Times of the music's clock, milliseconds.
    static constexpr int32_t OpeningEnd = 7000; // of the opening's own clock
    static constexpr int32_t StripsAt = 16500;
    static constexpr int32_t MainStart = 21619;
    static constexpr int32_t SecondFlash = 32300;
    static constexpr int32_t NamePlateFrom = 42871;
    static constexpr int32_t WhiteFadeFrom = 63000;
    static constexpr int32_t MainEnd = 64600;

    IntroTimeline(IntroApp& app, MusicHandle& music);
    void play() override;

    // For drivers and tests that look into a run.
    const AttendeePage& attendeePage() const { return attendees_; }
    const Gallery* gallery() const { return gallery_; }
    const WrappedCaptions& captions() const { return captions_; }
    const std::array<Bitmap, AttendeeCount>& sprites() const { return sprites_; }
    const std::array<Bitmap, PhotoCount>& photos() const { return photos_; }
    const TextPanels& panels() const { return panels_; }

private:
    // The opening (OpeningSection.cpp).
    void loadOpening();
    void playOpening();
    void drawOpeningFrame(int32_t t);
    // The cover and the loading (CoverSection.cpp).
    void playCover();
    void startMusic();
    void loadMain();
    void loadSprites();
    void loadFonts();
    void loadPhotos();
    void placeCoverStrips();
    // The main section (MainSection.cpp).
    void playMain();
    void drawMainFrame(int32_t t);
    // The gallery and the closing page (ClosingSection.cpp for the latter).
    void playGallery();
    void playClosing();

    bool escaped() const;
    Bitmap& screen() { return app_.backBuffer; }

    IntroApp& app_;
    MusicHandle& music_;

    // The run's objects in order of creation: members are destroyed in
    // reverse order, which is the order of release the run needs.
    Curve fadeCurve_;
    Curve logoCurve_;
    Scene openingScene_;
    Texture bandTop_;
    Texture bandBottom_;
    Texture logo_;
    Bitmap cover_;
    Bitmap coverTop_;
    Bitmap coverBottom_;
    Scene boxScene_;
    Scene signScene_;
    std::array<Bitmap, AttendeeCount> sprites_;
    Font whiteFont_;
    Font blackFont_;
    Texture captionBox_;
    Texture plateBox_;
    TextPanels panels_;
    std::array<Bitmap, PhotoCount> photos_;

    WrappedCaptions captions_;
    AttendeePage attendees_;
    const Gallery* gallery_ = nullptr; // while the gallery runs
};

} // namespace Morvu
