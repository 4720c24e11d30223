#pragma once

#include "savestate/files/bytesource.h"
#include "savestate/files/layout.h"
#include "savestate/faults/result.h"
#include "savestate/formats/picture.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkarn::savestate::formats {

// What a file is, as data: the family of the stream that holds the game's memory, and each
// container around it, outermost first (RetroArch's RZIP, then its RASTATE, around a bsnes
// core's stream).
enum class Family { Zsnes, Snes9x, Bsnes, Mesen2, Ares, Supafaust, Snes9x2005, Mednafen };
enum class Container { Gzip, Rzip, RetroArch, BsnesArchive, BsnesQuickState, Mesen2 };
struct FileKind {
    Family family = Family::Zsnes;
    std::vector<Container> containers = {};

    [[nodiscard]] bool holds(Container container) const;
    bool operator==(const FileKind&) const = default;
};

// How one emulator lays out its state. recognises() looks at the first bytes of the part
// of the stream given; locate() walks its structure and says where the game's memory lies
// in the stream, or why it cannot (a failure without a path: the state adds it). A format
// that wraps another emulator's state (RetroArch's) has wrapped() instead: where the state
// it wraps lies, which the formats that may stand there then read. A format that keeps a
// picture of the screen in the stream has picture(): asked only of a stream locate() took,
// and none where the picture does not decode.
struct StreamFormat {
    std::string_view name;
    bool (*recognises)(const ByteSource& stream, Span within);
    Result<Layout> (*locate)(const ByteSource& stream, Span within);
    std::optional<Family> family = std::nullopt; // none for a wrapper: the state it wraps says
    Result<Span> (*wrapped)(const ByteSource& stream, Span within) = nullptr;
    std::optional<Picture> (*picture)(const ByteSource& stream, Span within) = nullptr;
};

// What decoding learned about how the file was packed, so it can be packed the same way.
struct Packing {
    std::uint32_t chunkSize = 0; // RZIP
    Bytes kept = {};             // bytes a rewrite keeps as they were (a header, a preview, an archive)
    std::size_t entry = 0;       // an archive's entry that holds the state
};

// One of the states a file holds (an archive holds several): its name as the emulator's menu
// shows it ("Slot 2", "Undo Last Save", a managed state's own name) and when it was saved.
struct StateChoice {
    std::string name;
    std::string time;          // "2026-12-13 14:05"
    std::uint32_t stamp = 0;   // the same as a number that sorts by time
    bool quick = true;         // written by the player (a slot or a managed state), not behind the player's back
};

// The states as a chooser lists them: newest first; of two saved at once, the later entry
// first. Which one a file opens by default is its container's to say (bsnes's archive passes
// over Undo and Redo while it holds anything else).
[[nodiscard]] std::vector<StateChoice> newestFirst(std::vector<StateChoice> states);

struct Decoded {
    Bytes stream;
    Packing packing;
    // The format of the stream when the container knows it; otherwise the stream says.
    const StreamFormat* inner = nullptr;
    // A file of several states: every one, in the file's order, and the one decoded.
    std::vector<StateChoice> states = {};
    std::string chosen = {};
};

// A compressed wrapper around a stream. decode() stops at maxDecoded bytes; encode()
// packs a stream as decode() found the original packed. A container of several states
// decodes the one chosen (by its name; empty: the one it opens by default). One that keeps a
// picture of each state outside the stream has picture(): the named state's alone, decoded
// from the bytes of a file decode() took, never copied whole (a chooser asks it of every state).
struct ContainerFormat {
    std::string_view name;
    bool (*recognises)(const ByteSource& file);
    Result<Decoded> (*decode)(const ByteSource& file, std::string_view chosen);
    Result<Bytes> (*encode)(std::span<const std::uint8_t> stream, const Packing& packing);
    Container container;
    std::optional<Picture> (*picture)(std::span<const std::uint8_t> file, std::string_view state) = nullptr;
};

// Whether the part of the stream given begins with magic.
[[nodiscard]] bool startsWithMagic(const ByteSource& stream, Span within, std::string_view magic);

// The bytes as text for a message: printable ASCII kept, anything else shown as '?'.
[[nodiscard]] std::string printable(std::span<const std::uint8_t> bytes);

// First bytes for a message: as quoted text when they are text, otherwise in hexadecimal.
struct Start {
    std::string text; // "\"ZIP\"", or "00 FF 12" when not all is printable
    bool bytes;
};
[[nodiscard]] Start describeStart(std::span<const std::uint8_t> bytes);

// A refusal for a file whose structure is broken, or of a layout Velkarn has not measured: the
// sentence (marked for the catalog) says what, with {file} and the facts as placeholders.
[[nodiscard]] Failure damaged(const char* sentence, std::vector<words::Arg> facts = {});
[[nodiscard]] Failure unmeasured(const char* sentence, std::vector<words::Arg> facts = {});

// No state this program knows comes near it (the largest real one is 0.8 MB); more is a
// damaged or hostile file, and even one whose claims are all true costs little to refuse.
inline constexpr std::int64_t maxDecoded = 16 * 1024 * 1024;

// Deflate packs at most about 1032 to 1: the most that packed bytes can unpack to,
// whatever a header claims, and never past maxDecoded.
[[nodiscard]] std::size_t mostUnpacked(std::size_t packed);

// The whole file in memory, refused past maxDecoded bytes.
[[nodiscard]] Result<Bytes> readWhole(const ByteSource& file);

} // namespace velkarn::savestate::formats
