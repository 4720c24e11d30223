#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <span>

namespace velkarn::toolkit {

// A picture of 8-bit R, G, B rows, top to bottom, as an image of its own (the bytes copied).
[[nodiscard]] QImage imageOf(int width, int height, std::span<const std::uint8_t> rgb);

// The largest picture read from a file beside a state: a state's screen is 512 x 478 at most.
inline constexpr int largestPictureSide = 1024;

// An image file an emulator wrote beside a state (RetroArch's PNG, OpenEmu's ScreenShot),
// its size asked of the reader before it is read: a null image when it is missing, broken,
// empty or larger than largestPictureSide on a side.
[[nodiscard]] QImage pictureFile(const QString& path);

// Made smaller, never larger, so that its longer side is at most longest; its aspect kept.
[[nodiscard]] QImage fittedInto(const QImage& image, int longest);

} // namespace velkarn::toolkit
