// The picture each emulator keeps with a state, decoded from its own files: the size, and the
// colour inside each region of the test cartridge's screen (green at the left, red above, blue
// below, black bands where the emulator keeps them).
#include "savestate/formats/picture.h"
#include "savestate/openstate.h"
#include "support/emulatorfiles.h"
#include "support/statefile.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>

namespace {

using namespace velkarn::savestate;
using namespace velkarn::testing;
namespace fs = std::filesystem;

// Opens saved states through OpenState, takes the picture out of each, and checks its size and the
// colour at chosen pixels against the test cartridge's screen. Each table row or fixture goes
// through the same path: open, ask for the picture, then index its RGB bytes with a shared helper.
// States without a picture, with a garbled one, or that fail to open must give none. Two further
// tests call the format layer directly, on raw 16-bit words and on the path of a picture kept
// beside the state.
struct Point {
    int x, y;
    std::array<int, 3> rgb;
};

// Rows run from the top with three bytes to a pixel: in a picture 256 wide, (200, 112) starts at
// byte (112 * 256 + 200) * 3 = 86616. Nothing here checks bounds, so the point must lie inside the
// picture.
std::array<int, 3> at(const formats::Picture& picture, int x, int y)
{
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) * 3;
    return {picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
}

constexpr std::array<int, 3> black{0, 0, 0}, green{0, 255, 0}, red{255, 0, 0}, blue{0, 0, 255};

TEST(Pictures, EachEmulatorsStoredPictureDecodesAsItsScreen)
{
    // Points sit in pairs on both sides of an edge, so a shift of one pixel fails. The picture is
    // 224 rows with red turning to blue halfway: with 8 black rows above, as in the 240-row case,
    // that is row 8 + 112 = 120; with 7, as in the 239-row one, row 119. The last case's full
    // channel is 248 (31 * 8), not 255.
    const struct {
        const char* file;
        int width, height;
        std::vector<Point> points;
    } cases[] = {
        {"snes9x_sa1_picture.000", 256, 224,
         {{10, 0, green}, {10, 223, green}, {31, 60, green}, {32, 60, red}, {255, 0, red}, {200, 111, red},
          {200, 112, blue}, {255, 223, blue}}},
        {"bsnes115_sa1_picture.bsz", 256, 240,
         {{10, 0, black}, {200, 7, black}, {10, 8, green}, {200, 8, red}, {200, 119, red}, {200, 120, blue},
          {31, 231, green}, {200, 231, blue}, {200, 232, black}, {10, 239, black}}},
        {"mesen2_sa1_picture.mss", 256, 239,
         {{10, 6, black}, {10, 7, green}, {200, 7, red}, {200, 118, red}, {200, 119, blue}, {32, 230, blue},
          {200, 231, black}, {255, 238, black}}},
        {"mednafen_snes_faust_sa1_picture.mc0", 256, 224,
         {{0, 0, green}, {32, 0, red}, {200, 111, red}, {200, 112, blue}, {31, 223, green}}},
        {"mednafen_snes_sa1_picture.mc0", 256, 224,
         {{0, 0, {0, 248, 0}}, {32, 0, {248, 0, 0}}, {200, 112, {0, 0, 248}}, {31, 223, {0, 248, 0}}}},
    };
    for (const auto& c : cases) {
        const OpenState state = OpenState::open(pictureFixture(c.file));
        ASSERT_TRUE(state.ok()) << c.file;
        const auto picture = state.picture();
        ASSERT_TRUE(picture) << c.file;
        EXPECT_EQ(picture->width, c.width) << c.file;
        EXPECT_EQ(picture->height, c.height) << c.file;
        // Must stop the test on a mismatch, since the points below index these bytes unchecked.
        ASSERT_EQ(picture->rgb.size(), static_cast<std::size_t>(c.width * c.height * 3)) << c.file;
        for (const Point& p : c.points)
            EXPECT_EQ(at(*picture, p.x, p.y), p.rgb) << c.file << " at " << p.x << "," << p.y;
    }
}

TEST(Pictures, StatesWithoutAStoredPictureHaveNone)
{
    // Screenshots off in Snes9x; RetroArch keeps its picture beside the state; ZSNES's and
    // the libretro cores' streams hold none.
    for (const fs::path& path :
         {emulatorFixture("snes9x_sa1_noshot.000"), pictureFixture("retroarch_snes9x_sa1_picture.state"),
          emulatorFixture("retroarch_snes9x_sa1.state"), emulatorFixture("bsnes115_sa1.state"),
          emulatorFixture("supafaust_sa1.state"), emulatorFixture("ares126_sa1.bs1")}) {
        const OpenState state = OpenState::open(path);
        ASSERT_TRUE(state.ok()) << path;
        EXPECT_FALSE(state.picture()) << path;
    }
    // A file that is no state at all: asking it for a picture gives none, with no need to check
    // ok() first.
    EXPECT_FALSE(OpenState::open(pictureFixture("README.md")).picture());
}

TEST(Pictures, AnArchivesPictureIsTheNamedStates)
{
    // bsnes's Slot 1 of the picture cartridge beside the black preview of another save.
    const auto coloured = zipEntries(readAll(pictureFixture("bsnes115_sa1_picture.bsz")));
    const auto dark = zipEntries(readAll(emulatorFixture("bsnes115_sa1.bsz")));
    ASSERT_EQ(coloured.size(), 1u);
    ASSERT_FALSE(dark.empty());
    const TempFolder folder;
    const fs::path path = folder.file("Game.bsz");
    // Slot 1 holds the coloured picture and Slot 2 the dark one, so a mix-up of entries shows as a
    // wrong colour.
    writeAll(path, zipOf({{"Quick/Slot 1.bst", coloured[0].data, 0x6000, 0x5B8D},
                          {"Quick/Slot 2.bst", dark[0].data, 0x6100, 0x5B8D}},
                         false, false));
    const OpenState state = OpenState::open(path);
    ASSERT_TRUE(state.ok());
    EXPECT_EQ(state.chosen(), "Slot 2");
    // Without a name the picture is the chosen state's, here Slot 2's, which the whole-picture
    // comparison below confirms.
    const auto shown = state.picture();
    const auto one = state.picture("Slot 1");
    const auto two = state.picture("Slot 2");
    ASSERT_TRUE(shown && one && two);
    EXPECT_EQ(at(*one, 200, 50), red);
    EXPECT_EQ(at(*two, 200, 50), black);
    EXPECT_EQ(*shown, *two);
    EXPECT_FALSE(state.picture("Slot 3"));
}

TEST(Pictures, AGarbledPictureIsNoneAndTheStateStillOpens)
{
    // Mesen 2's screenshot bytes garbled, its lengths intact: zlib's check fails.
    Bytes file = readAll(pictureFixture("mesen2_sa1_picture.mss"));
    // Offset 35. The loop leaves zlib's two header bytes alone and changes the 38 after them; XOR
    // with a nonzero value alters every byte it touches.
    const std::size_t zlibStart = 3 + 3 * 4 + 5 * 4;
    for (std::size_t i = zlibStart + 2; i < zlibStart + 40; ++i)
        file[i] ^= 0x5A;
    const TempFolder folder;
    writeAll(folder.file("garbled.mss"), file);
    const OpenState state = OpenState::open(folder.file("garbled.mss"));
    // A picture that can't be decoded must not cost the player the state itself.
    EXPECT_TRUE(state.ok());
    EXPECT_FALSE(state.picture());
}

TEST(Pictures, WideAndInterlacedScreensAreShownAt256Columns)
{
    // 512 x 4 words, hi-res and interlaced halved both ways: each shown pixel the mean of four.
    Bytes words;
    // 482 rows are more than the accepted calls below need, so they also show that surplus bytes
    // at the end are no error.
    for (int y = 0; y < 482; ++y) {
        for (int x = 0; x < 512; ++x) {
            const unsigned red5 = (x % 2 == 0) ? 31 : 0; // alternate columns red and black
            const unsigned word = red5 << 10;
            // Low byte first: red is 31 << 10 = 0x7C00, stored as 00 7C.
            words.push_back(static_cast<std::uint8_t>(word));
            words.push_back(static_cast<std::uint8_t>(word >> 8));
        }
    }
    EXPECT_FALSE(formats::fromWords(words, 512, 482, formats::Words::Rgb555)); // taller than any screen
    const auto wide = formats::fromWords(words, 512, 478, formats::Words::Rgb555);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 256);
    EXPECT_EQ(wide->height, 239);
    // Two red and two black pixels make each block of four: (255 + 0 + 255 + 0) / 4 = 127.5, kept
    // as 127.
    EXPECT_EQ(at(*wide, 0, 0), (std::array<int, 3>{127, 0, 0}));
    // The same bytes read as a screen of ordinary width: nothing is halved, so the first word
    // stays full red.
    const auto plain = formats::fromWords(words, 256, 224, formats::Words::Rgb555);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->width, 256);
    EXPECT_EQ(plain->height, 224);
    EXPECT_EQ(at(*plain, 0, 0), red);
    // 100 bytes hold 50 pixels, far short of the 256 * 224 asked for.
    EXPECT_FALSE(formats::fromWords(std::span(words).first(100), 256, 224, formats::Words::Rgb555));
    EXPECT_FALSE(formats::fromWords(words, 320, 224, formats::Words::Rgb555)); // no SNES screen is 320 wide
}

TEST(Pictures, APictureBesideTheStateIsRetroArchsOrOpenEmus)
{
    // The kind comes from opening the real file, so these cases also depend on its contents being
    // recognised.
    const auto beside = [](const fs::path& path) { return formats::pictureBeside(path, OpenState::open(path).fileKind()); };
    EXPECT_EQ(beside(pictureFixture("retroarch_snes9x_sa1_picture.state")),
              pictureFixture("retroarch_snes9x_sa1_picture.state.png"));
    EXPECT_EQ(beside(emulatorFixture("bsnes115_sa1.state")), emulatorFixture("bsnes115_sa1.state.png"));
    EXPECT_EQ(beside(pictureFixture("snes9x_sa1_picture.000")), fs::path());
    EXPECT_EQ(beside(pictureFixture("mesen2_sa1_picture.mss")), fs::path());
    // The path alone decides here: the kind is left empty and the test creates no such folder.
    EXPECT_EQ(formats::pictureBeside("/saves/Game-1.oesavestate/State", {}), fs::path("/saves/Game-1.oesavestate/ScreenShot"));
}

} // namespace
