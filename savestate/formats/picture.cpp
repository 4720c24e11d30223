/*
 * Turns the raw pixels stored with a savestate into an 8-bit RGB picture, and names the image file
 * that may stand beside a state. The three decoders differ only in how they read one pixel: each
 * has holds() check the screen size and byte count, then passes shown() a lambda that reads the
 * pixel at a column and row. shown() walks the picture and averages hi-res or interlaced pixels,
 * so the lambdas index without checks of their own.
 */
#include "savestate/formats/picture.h"

#include "savestate/formats/format.h"

#include <array>

namespace velkarn::savestate::formats {

namespace {

using Pixel = std::array<std::uint8_t, 3>;

constexpr std::uint8_t widened(unsigned five)
{
    // Callers pass whole words and bytes, so the mask drops bits of the other channels; 16 then
    // gives 128 | 4 = 132.
    five &= 31u;
    return static_cast<std::uint8_t>(five << 3 | five >> 2);
}

// The shown geometry from the stored one: a 512-column picture (hi-res) and an interlaced
// one (over 240 lines) halved, each shown pixel the mean of the stored ones it stands for.
template <typename PixelAt>
std::optional<Picture> shown(int width, int height, const PixelAt& at)
{
    if (!screenSized(width, height))
        return std::nullopt;
    const int across = width == mostColumns ? 2 : 1;
    // A 512x448 picture becomes 256x224, while 240 lines stay 240. Odd heights round down: 477
    // gives 238.
    const int down = height > 240 ? 2 : 1;
    Picture picture{width / across, height / down, {}};
    picture.rgb.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            std::array<unsigned, 3> sum{};
            for (int dy = 0; dy < down; ++dy) {
                for (int dx = 0; dx < across; ++dx) {
                    const Pixel p = at(x * across + dx, y * down + dy);
                    for (std::size_t c = 0; c < 3; ++c)
                        sum[c] += p[c];
                }
            }
            for (const unsigned s : sum)
                picture.rgb.push_back(static_cast<std::uint8_t>(s / static_cast<unsigned>(across * down)));
        }
    }
    return picture;
}

bool holds(std::span<const std::uint8_t> bytes, int width, int height, int perPixel)
{
    // The size test comes first, so the casts never see a negative width or height. Spare bytes at
    // the end are ignored.
    return screenSized(width, height) && bytes.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(perPixel);
}

} // namespace

std::optional<Picture> fromWords(std::span<const std::uint8_t> words, int width, int height, Words order)
{
    if (!holds(words, width, height, 2))
        return std::nullopt;
    return shown(width, height, [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 2;
        const unsigned word = words[at] | unsigned{words[at + 1]} << 8;
        // widened() masks each channel, so bit 15 is ignored. Word 0x7C00 is (255, 0, 0) under
        // Rgb555 and (0, 0, 255) under Bgr555.
        const unsigned high = word >> 10, low = word;
        return Pixel{widened(order == Words::Rgb555 ? high : low), widened(word >> 5),
                     widened(order == Words::Rgb555 ? low : high)};
    });
}

std::optional<Picture> fromFiveBits(std::span<const std::uint8_t> rgb, int width, int height)
{
    if (!holds(rgb, width, height, 3))
        return std::nullopt;
    return shown(width, height, [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return Pixel{widened(rgb[at]), widened(rgb[at + 1]), widened(rgb[at + 2])};
    });
}

std::optional<Picture> fromBytes(std::span<const std::uint8_t> rgb, int width, int height)
{
    if (!holds(rgb, width, height, 3))
        return std::nullopt;
    return shown(width, height, [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return Pixel{rgb[at], rgb[at + 1], rgb[at + 2]};
    });
}

std::filesystem::path pictureBeside(const std::filesystem::path& state, const FileKind& kind)
{
    // OpenEmu: NAME.oesavestate/State beside NAME.oesavestate/ScreenShot.
    if (state.filename() == "State" && state.parent_path().extension() == ".oesavestate")
        return state.parent_path() / "ScreenShot";
    const bool retroArch = kind.holds(Container::RetroArch) || kind.holds(Container::Rzip);
    // A Snes9x state in Gzip has a container, so it fails both tests and gets no path.
    const bool coreStream = kind.containers.empty() && (kind.family == Family::Snes9x || kind.family == Family::Bsnes ||
                                                        kind.family == Family::Supafaust ||
                                                        kind.family == Family::Snes9x2005);
    if (!retroArch && !coreStream)
        return {};
    std::filesystem::path png = state;
    // Appended, not replacing the extension: Game.state gives Game.state.png. Nothing here checks
    // that the file exists.
    png += ".png";
    return png;
}

} // namespace velkarn::savestate::formats
