/*
 * Holds one fixed appearance per attendee in a table whose row index is the attendee's index.
 * PhotoPainter.cpp reads a row as looks[index] with the numbers from shot.people, so swapping two
 * rows swaps two people in the pictures. The rows are positional aggregates: their values must
 * keep the field order of Look, and two of the five neighbouring bools can be exchanged without a
 * compile error. A table with fewer rows than AttendeeCount still compiles and ends in default
 * looks, while a surplus row does not.
 */
#include "tools/assets/paint/People.h"

namespace Morvu::paint {

namespace {
// The named colours fill the eyes column alone, so changing one repaints the eyes of the rows that
// use it and nothing else. Brown serves four rows.
constexpr Rgb Brown = hex(0x6b4a2b);
// Four rows use it. The bright green hair in the table has its own value and does not follow a
// change here.
constexpr Rgb Green = hex(0x4f7d4a);
// Four rows use it. The blue clothes and hair in the table are written out separately.
constexpr Rgb Blue = hex(0x3f6f9f);
// Six rows share it. randomLook in PhotoPainter.cpp writes the same value out again for its
// invented guests, so change both to keep them matching.
constexpr Rgb Dark = hex(0x3a2616);
// A single row uses it. It leans towards blue, but its channels lie closer together (0x5f to 0x80)
// than those of Blue (0x3f to 0x9f), which makes it duller.
constexpr Rgb Grey = hex(0x5f7380);
} // namespace

// clang-format off
const std::array<Look, AttendeeCount> looks{{
    // skin            hair             style                 eyes   glasses          beard           top           clothes          mouth         lash   phones cap    rings  freck  card
    {hex(0xf2c9a5), hex(0xb5462a), HairStyle::Long,     Green, Glasses::None,   Beard::None,      Top::Hoodie,  hex(0x2a9d8f), Mouth::Grin,  true,  false, false, false, true,  hex(0xfbe3c8)}, // Nerisa
    {hex(0xd9a27a), hex(0x3b2518), HairStyle::Short,    Brown, Glasses::Square, Beard::Full,      Top::TShirt,  hex(0x30303a), Mouth::Smile, false, false, false, false, false, hex(0xcfe4f2)}, // Balduro
    {hex(0x8d5a3b), hex(0x1c1412), HairStyle::Afro,     Dark,  Glasses::None,   Beard::None,      Top::Sweater, hex(0xe9b949), Mouth::Laugh, true,  false, false, true,  false, hex(0xf6d9e4)}, // Quiona
    {hex(0xf5d6c0), hex(0x18181e), HairStyle::Bob,      Dark,  Glasses::Round,  Beard::None,      Top::Shirt,   hex(0xdde5ee), Mouth::Smirk, true,  false, false, false, false, hex(0xd6efe0)}, // Tesmira
    {hex(0xd4a373), hex(0xe0b85a), HairStyle::Ponytail, Blue,  Glasses::None,   Beard::None,      Top::TShirt,  hex(0x7b4fa0), Mouth::Grin,  true,  true,  false, false, false, hex(0xfff0c2)}, // Orlena
    {hex(0xf7dcc8), hex(0xd9772b), HairStyle::Spiky,    Blue,  Glasses::None,   Beard::None,      Top::TShirt,  hex(0x4c9a52), Mouth::Laugh, false, false, false, false, true,  hex(0xd9e2fb)}, // Pim
    {hex(0xb07850), hex(0x2c1a12), HairStyle::Bun,      Brown, Glasses::Round,  Beard::None,      Top::Jacket,  hex(0xc0392b), Mouth::Smile, true,  false, false, true,  false, hex(0xe4f3d0)}, // Zaskia
    {hex(0xeec1a0), hex(0x5a3a22), HairStyle::Bald,     Grey,  Glasses::None,   Beard::Goatee,    Top::Hoodie,  hex(0x6c7a89), Mouth::Grin,  false, true,  false, false, false, hex(0xfde0cf)}, // Lurco
    {hex(0xa0673f), hex(0x20150f), HairStyle::Long,     Dark,  Glasses::None,   Beard::None,      Top::Shirt,   hex(0x3d6fb6), Mouth::Smile, true,  false, false, true,  false, hex(0xf9efd2)}, // Ifara
    {hex(0xf0c8a8), hex(0x37c46f), HairStyle::Mohawk,   Green, Glasses::None,   Beard::None,      Top::Jacket,  hex(0x26262b), Mouth::Smirk, false, false, false, true,  false, hex(0xe8dcf6)}, // Tox
    {hex(0xf4cdb6), hex(0xa8743a), HairStyle::Curly,    Blue,  Glasses::Square, Beard::None,      Top::Sweater, hex(0xd66d8a), Mouth::Smile, true,  false, false, false, true,  hex(0xd3eef0)}, // Merva
    {hex(0xc98e62), hex(0x8e8e94), HairStyle::SidePart, Brown, Glasses::None,   Beard::Moustache, Top::Shirt,   hex(0x6b7a3a), Mouth::Grin,  false, true,  false, false, false, hex(0xf4e6d4)}, // Gaudin
    {hex(0xc68a5e), hex(0x1a1210), HairStyle::Curly,    Dark,  Glasses::None,   Beard::None,      Top::TShirt,  hex(0xe76f51), Mouth::Laugh, false, false, true,  false, false, hex(0xd5e9f7)}, // Tiko
    {hex(0xf6dac6), hex(0xd8bf7a), HairStyle::Long,     Blue,  Glasses::None,   Beard::Stubble,   Top::TShirt,  hex(0x1f1f24), Mouth::Smirk, false, false, false, false, false, hex(0xf7d7d0)}, // Vek
    {hex(0x6f4630), hex(0x151010), HairStyle::Short,    Dark,  Glasses::Square, Beard::Full,      Top::Hoodie,  hex(0x2d3e66), Mouth::Smile, false, false, false, false, false, hex(0xfbeab8)}, // Sabro
    {hex(0xe8b894), hex(0x6b4226), HairStyle::Short,    Green, Glasses::Round,  Beard::None,      Top::Jacket,  hex(0x9a8a5a), Mouth::Grin,  false, false, false, false, false, hex(0xdaf0e4)}, // Rodalvio
    {hex(0xcf9f74), hex(0x3a6fd8), HairStyle::Spiky,    Brown, Glasses::None,   Beard::None,      Top::Hoodie,  hex(0x9bc53d), Mouth::Laugh, false, true,  false, false, false, hex(0xf3dcef)}, // Axo
    {hex(0x7a4a2e), hex(0x8e44ad), HairStyle::Bob,      Dark,  Glasses::None,   Beard::None,      Top::TShirt,  hex(0x1fb5c9), Mouth::Grin,  true,  false, false, true,  false, hex(0xfde9d0)}, // Nuli
    {hex(0xefc4a2), hex(0x8a3b1e), HairStyle::SidePart, Green, Glasses::None,   Beard::Full,      Top::Sweater, hex(0x2e6b4a), Mouth::Smile, false, false, false, false, true,  hex(0xdfe3f5)}, // Farvon
}};
// clang-format on

} // namespace Morvu::paint
