#pragma once

#include "savestate/formats/format.h"

#include <cstdint>
#include <span>

// Standalone bsnes's quick state (.bst): a 12-byte header (u32 LE signature 0x5A220000, the
// sizes of the compressed state and of the compressed preview), the state, then the preview,
// each in bsnes's run-length code. Decoded, the state is the BST1 stream the libretro core
// writes. Loose in a game's folder, or an entry of the game's .bsz archive.
namespace velkarn::savestate::formats {

// bsnes's run-length code over words of wordSize bytes (1 for a state, 2 for a preview's
// RGB555 pixels): u64 LE decoded length, then control bytes: c < 128 is followed by c + 1
// literal words, c >= 128 by one word repeated (c & 127) + 4 / wordSize times. Decoding
// refuses a length past limit, runs past the length and data that stops short of it or goes
// on after it.
[[nodiscard]] Result<Bytes> decodeRuns(std::span<const std::uint8_t> encoded, int wordSize, std::int64_t limit);
// As bsnes encodes: greedy runs of at least 4 / wordSize words, literals in groups of 128.
[[nodiscard]] Bytes encodeRuns(std::span<const std::uint8_t> data, int wordSize);

struct QuickState {
    Bytes state;                          // decoded
    std::span<const std::uint8_t> preview; // as the file holds it, still encoded
};

inline constexpr std::uint32_t quickStateSignature = 0x5A220000;

[[nodiscard]] bool isQuickState(std::span<const std::uint8_t> first);
// The most bytes a .bst of the lengths bsnes writes for the game's cartridge can take, in any
// code bsnes reads.
extern const std::size_t mostQuickState;
// Every size checked, and every length the code claims held to those standalone bsnes 115
// writes for the game's cartridge before anything is decoded; the preview walked to check
// it, the state decoded. entry names the .bst in an archive in a message (empty: a loose file).
[[nodiscard]] Result<QuickState> readQuickState(std::span<const std::uint8_t> bst, std::string_view entry);
// The same checks, with the state only walked: nothing decoded is kept.
[[nodiscard]] Status checkQuickState(std::span<const std::uint8_t> bst, std::string_view entry);
// The preview of a .bst readQuickState() found sound, as the file holds it.
[[nodiscard]] std::span<const std::uint8_t> quickStatePreview(std::span<const std::uint8_t> bst);
// The picture of a .bst's preview: 256 x 240 words 0RRRRRGGGGGBBBBB (bit 15 ignored). None
// where the sizes or the code are off or there is no preview.
[[nodiscard]] std::optional<Picture> quickStatePicture(std::span<const std::uint8_t> bst);
// A .bst of the state, encoded again, and the preview kept as it was.
[[nodiscard]] Bytes writeQuickState(std::span<const std::uint8_t> state, std::span<const std::uint8_t> preview);

// A loose .bst.
extern const ContainerFormat quickState;

} // namespace velkarn::savestate::formats
