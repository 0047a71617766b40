/*
 * Fixes what goes into each gallery picture, one table row per photo: the kind of shot, the hour,
 * who is in it, the seed and the details of pose and props. The table is pure data; writePhotos
 * hands each row to paintPhoto and saves the result under the file name at the same index of
 * photoFiles. The position of a row therefore decides which file it becomes, and moving a row
 * moves its picture to another file. People are written as names that stand for indices, so a row
 * can be read without a lookup.
 */
#include "tools/assets/photos/PhotoShots.h"

namespace Morvu::assets {

namespace {
// Attendee indices, as in the attendee table.
enum : int {
    // The names count up from 0 in the order written: Nerisa is 0, Balduro 1, Pim 5, Merva 10 and
    // Farvon 18. A name put in before the end shifts all those after it, and the rows below would
    // then show other people without any compile error. The enum is unscoped with int beneath it,
    // so the names go straight into Shot's vector of int without a cast; an enum class would not
    // convert. The anonymous namespace keeps such short names out of the rest of Morvu::assets.
    Nerisa, Balduro, Quiona, Tesmira, Orlena, Pim, Zaskia, Lurco, Ifara, Tox,
    Merva, Gaudin, Tiko, Vek, Sabro, Rodalvio, Axo, Nuli, Farvon
};
} // namespace

// Built on the first call and handed out by reference afterwards; if several workers of
// writePhotos come first together, one builds it while the others wait. The values fill Shot's
// members in declared order, so a new member in the middle of Shot shifts the columns after it. A
// row may stop early and the rest keeps its defaults: the Cables rows end at the date, leaving
// RowView::Walkway, no speakers, no prop and empty arms. Arms pair up with people by position. The
// seed is not tied to the row number: the fourth row has 105, the fifth 104.
const std::array<Shot, PhotoCount>& photoShots()
{
    using K = ShotKind;
    using H = Hour;
    using A = Arms;
    // clang-format off
    static const std::array<Shot, PhotoCount> shots{{
        // kind        hour        people                    seed  angle  big screen          desk               date   row view              speakers prop             arms
        {K::Group,     H::Evening, {Balduro, Nerisa},        101, -0.3f, BigShow::Idle,      DeskThing::Code,   true,  RowView::Walkway,     false, Prop::None,       {A::ArmAround, A::Wave}},
        {K::Hall,      H::Evening, {Tesmira},                102, -0.6f, BigShow::Idle,      DeskThing::Code,   false, RowView::Walkway,     false, Prop::Toaster,    {A::Carry}},
        {K::Cables,    H::Night,   {Tox},                    103,  0.0f, BigShow::Idle,      DeskThing::Code,   true},
        {K::Row,       H::Night,   {Pim, Orlena},            105, -0.9f, BigShow::Idle,      DeskThing::Code,   false, RowView::TurnedRound, false, Prop::None,       {A::Mug, A::ArmAround}},
        {K::BigScreen, H::Night,   {Zaskia},                 104,  0.2f, BigShow::Landscape, DeskThing::Code,   false, RowView::Walkway,     false, Prop::None,       {A::NailBite}},
        {K::Sleeping,  H::Late,    {Vek},                    106, -1.0f, BigShow::Idle,      DeskThing::Code,   true},
        {K::Group,     H::Late,    {Lurco, Ifara},           107,  0.5f, BigShow::Idle,      DeskThing::Code,   false, RowView::Walkway,     false, Prop::None,       {A::ThumbsUp, A::ThumbsUp}},
        {K::Desk,      H::Night,   {Merva},                  108,  0.0f, BigShow::Idle,      DeskThing::Code,   false},
        {K::Row,       H::Night,   {Gaudin},                 109,  0.7f, BigShow::Plasma,    DeskThing::Code,   true,  RowView::TurnedRound, true,  Prop::None,       {A::Cheer}},
        {K::Row,       H::Late,    {Tiko},                   110, -0.4f, BigShow::Idle,      DeskThing::Code,   false, RowView::FromAisle,   false, Prop::None,       {A::Slack}},
        {K::Group,     H::Night,   {Sabro, Rodalvio},        111, -0.6f, BigShow::Emblem,    DeskThing::Code,   true,  RowView::Walkway,     false, Prop::None,       {A::Camera, A::Reach}},
        {K::Row,       H::Evening, {Axo, Nuli},              112,  0.3f, BigShow::Idle,      DeskThing::Code,   false, RowView::TurnedRound, false, Prop::None,       {A::Offer, A::Offer}},
        {K::Stage,     H::Night,   {Farvon},                 113,  0.0f, BigShow::Results,   DeskThing::Code,   false, RowView::Walkway,     false, Prop::Microphone, {A::Microphone}},
        {K::Desk,      H::Night,   {Quiona},                 114,  0.0f, BigShow::Idle,      DeskThing::Pizza,  true},
        {K::Hall,      H::Late,    {Tesmira},                115,  0.7f, BigShow::Idle,      DeskThing::Code,   false, RowView::Walkway,     false, Prop::None,       {A::Type}},
        {K::Group,     H::Night,   {Nerisa, Zaskia},         116,  0.2f, BigShow::Plasma,    DeskThing::Code,   false, RowView::Walkway,     false, Prop::None,       {A::Point, A::Wave}},
        {K::Sleeping,  H::Late,    {Balduro},                117,  1.0f, BigShow::Idle,      DeskThing::Code,   true},
        {K::BigScreen, H::Night,   {Pim},                    118, -0.3f, BigShow::Tunnel,    DeskThing::Code,   false, RowView::Walkway,     false, Prop::None,       {A::Cheer}},
        {K::Row,       H::Night,   {Ifara, Merva},           119,  0.9f, BigShow::Idle,      DeskThing::Code,   true,  RowView::TurnedRound, true,  Prop::None,       {A::Point, A::CoverEars}},
        {K::Row,       H::Dawn,    {Tox, Gaudin},            120, -0.2f, BigShow::Idle,      DeskThing::Code,   false, RowView::TurnedRound, false, Prop::None,       {A::Slack, A::Slack}},
        {K::Group,     H::Dawn,    {Vek, Axo},               121, -0.1f, BigShow::Idle,      DeskThing::Code,   true,  RowView::Walkway,     false, Prop::None,       {A::Mug, A::Mug}},
        {K::Stage,     H::Night,   {Orlena},                 122,  0.6f, BigShow::Emblem,    DeskThing::Code,   false, RowView::Walkway,     false, Prop::Microphone, {A::Microphone}},
        {K::Desk,      H::Late,    {Nuli},                   123,  0.0f, BigShow::Idle,      DeskThing::Lights, false},
        {K::Group,     H::Night,   {Sabro, Tiko, Lurco},     124,  0.4f, BigShow::Idle,      DeskThing::Code,   true,  RowView::Walkway,     false, Prop::None,       {A::ArmAround, A::ThumbsUp, A::Down}},
        {K::Hall,      H::Night,   {Rodalvio},               125, -0.1f, BigShow::Plasma,    DeskThing::Code,   false},
        {K::Group,     H::Late,    {Farvon, Quiona},         126, -0.4f, BigShow::Idle,      DeskThing::Code,   false, RowView::Walkway,     false, Prop::None,       {A::Oath, A::Oath}},
        {K::Cables,    H::Late,    {Merva},                  127, -0.8f, BigShow::Idle,      DeskThing::Code,   true},
        {K::Stage,     H::Night,   {Gaudin},                 128, -0.5f, BigShow::Results,   DeskThing::Code,   true,  RowView::Walkway,     false, Prop::Trophy,     {A::Trophy}},
        {K::Row,       H::Evening, {Nerisa},                 129, -0.7f, BigShow::Idle,      DeskThing::Code,   false, RowView::FromAisle,   false, Prop::None,       {A::Wave}},
        {K::Group,     H::Dawn,    {Farvon, Nuli, Axo, Quiona}, 130, 0.0f, BigShow::Idle,    DeskThing::Code,   false, RowView::Walkway,     false, Prop::None,       {A::Wave, A::Wave, A::Cheer, A::Wave}},
    }};
    // clang-format on
    return shots;
}

} // namespace Morvu::assets
