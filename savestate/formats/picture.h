#pragma once

#include "savestate/files/bytesource.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

// The picture of the screen an emulator keeps with a state, for a chooser to show beside its
// name. Read-only: a write keeps the stored bytes as they were.
namespace velkarn::savestate::formats {

// 8-bit red, green and blue, three bytes a pixel, rows top to bottom, as the player saw the
// screen: 256 columns by the lines shown (a 512-column or interlaced picture halved), the
// black bands the emulator kept above and below kept too.
struct Picture {
    int width = 0;
    int height = 0;
    Bytes rgb;

    bool operator==(const Picture&) const = default;
};

// The largest screen an emulator stores: 512 columns, 478 interlaced lines (480 to spare).
inline constexpr int mostColumns = 512;
inline constexpr int mostLines = 480;

// The SNES draws 256 columns, or 512 in its hi-res modes, and at most 480 lines: a picture of
// any other size is not of its screen. Checked before a decoder reads or unpacks its pixels.
[[nodiscard]] constexpr bool screenSized(std::int64_t width, std::int64_t height)
{
    return (width == 256 || width == mostColumns) && height > 0 && height <= mostLines;
}

// The pixels as the emulators store them, each widened to 8 bits as the screen shows it
// (v << 3 | v >> 2, so 31 is 255). None where the bytes are too few or the sizes not a
// screen's: 256 or 512 columns, at most 480 lines.
enum class Words { Rgb555, Bgr555 }; // u16 LE; red in bits 10-14, or in bits 0-4 (the SNES's own)
[[nodiscard]] std::optional<Picture> fromWords(std::span<const std::uint8_t> words, int width, int height, Words order);
// Three 5-bit values a pixel, R, G, B (Snes9x).
[[nodiscard]] std::optional<Picture> fromFiveBits(std::span<const std::uint8_t> rgb, int width, int height);
// Three 8-bit values a pixel, as they are (Mednafen).
[[nodiscard]] std::optional<Picture> fromBytes(std::span<const std::uint8_t> rgb, int width, int height);

// A picture beside the state that its emulator writes, for a front end to read with an image
// reader: RetroArch's STATE.png (named after the state, thumbnails on), OpenEmu's ScreenShot
// in the state's bundle. Empty where the kind of file has none. RetroArch's own containers
// and its cores' streams saved uncompressed stand beside one.
struct FileKind;
[[nodiscard]] std::filesystem::path pictureBeside(const std::filesystem::path& state, const FileKind& kind);

} // namespace velkarn::savestate::formats
