/*
 * Unpacks and repacks bsnes quick states: a 12-byte header, the state as a run-length code of
 * single bytes, then optionally a preview as a code of two-byte words. A read passes through
 * readBst, which settles the header, the sizes and the claimed lengths before walkRuns follows the
 * runs, so memory is set aside only for a length already accepted. The state comes out decoded and
 * is handed on as a bsnes stream, while the preview stays packed. On the way back encodeRuns packs
 * the changed state again and the kept preview is appended as it was. The archive paths share
 * these checks by passing an entry name, which changes only the wording of a failure.
 */
#include "savestate/formats/bst.h"

#include "savestate/formats/bsnes.h"

#include <algorithm>
#include <array>
#include <optional>

namespace velkarn::savestate::formats {

namespace {

// Three 4-byte numbers, low byte first: the signature, the packed state's length and the packed
// preview's length.
constexpr std::size_t headerSize = 12;

} // namespace

namespace {

// The decoded length a run-length code claims, in its first 8 bytes.
std::optional<std::uint64_t> claimedLength(std::span<const std::uint8_t> encoded)
{
    // Too short to hold the length at all; the callers report this as cut short, apart from a
    // length that is there but wrong.
    if (encoded.size() < 8)
        return std::nullopt;
    return littleEndian(encoded.first(8));
}

// Which code a sentence is about: a loose quick state's or an archive entry's (named), its
// state's or its preview's. Each pairing is a sentence of its own, so each language words it whole.
struct Part {
    // Empty for a loose quick state: damagedPart chooses between the quick and entry sentences by
    // this alone.
    std::string_view entry;
    bool preview = false;
};

// The preview sentences may be null where a failure concerns the .bst as a whole, as in some calls
// of readBst. Such a set must go with a part whose preview is false, or damagedPart would pass on
// a null sentence.
struct Sentences {
    const char* quick;
    const char* entry;
    const char* quickPreview;
    const char* entryPreview;
};

Failure damagedPart(const Part& part, const Sentences& says, std::vector<words::Arg> facts = {})
{
    const char* sentence = part.entry.empty() ? (part.preview ? says.quickPreview : says.quick)
                                              : (part.preview ? says.entryPreview : says.entry);
    // Added only for a named entry, since the quick sentences have no {entry} to fill.
    if (!part.entry.empty())
        facts.emplace_back("entry", inQuotes(part.entry));
    return damaged(sentence, std::move(facts));
}

// The bytes ran out while decoded length was still owed.
constexpr Sentences stopsShort{
    words::marked("The file {file} is damaged: its bsnes quick state stops short of its length."),
    words::marked("The file {file} is damaged: its state {entry} stops short of its length."),
    words::marked("The file {file} is damaged: its bsnes quick state's preview stops short of its length."),
    words::marked("The file {file} is damaged: its state {entry}'s preview stops short of its length."),
};
// The next run would make more than the length still owed.
constexpr Sentences runsPast{
    words::marked("The file {file} is damaged: its bsnes quick state runs past its length."),
    words::marked("The file {file} is damaged: its state {entry} runs past its length."),
    words::marked("The file {file} is damaged: its bsnes quick state's preview runs past its length."),
    words::marked("The file {file} is damaged: its state {entry}'s preview runs past its length."),
};
// The length was reached with encoded bytes left over.
constexpr Sentences goesOn{
    words::marked("The file {file} is damaged: its bsnes quick state goes on past its length."),
    words::marked("The file {file} is damaged: its state {entry} goes on past its length."),
    words::marked("The file {file} is damaged: its bsnes quick state's preview goes on past its length."),
    words::marked("The file {file} is damaged: its state {entry}'s preview goes on past its length."),
};
// Too few bytes for the 12-byte header or for a code's 8-byte length.
constexpr Sentences cutShort{
    words::marked("The file {file} is damaged: its bsnes quick state is cut short."),
    words::marked("The file {file} is damaged: its state {entry} is cut short."),
    words::marked("The file {file} is damaged: its bsnes quick state's preview is cut short."),
    words::marked("The file {file} is damaged: its state {entry}'s preview is cut short."),
};
// The preview sentences also need the fact {needs}, because a preview has just one accepted
// length.
constexpr Sentences claims{
    words::marked("The file {file} is damaged: its bsnes quick state claims {size} bytes."),
    words::marked("The file {file} is damaged: its state {entry} claims {size} bytes."),
    words::marked("The file {file} is damaged: its bsnes quick state's preview claims {size} bytes, and bsnes's hold {needs}."),
    words::marked("The file {file} is damaged: its state {entry}'s preview claims {size} bytes, and bsnes's hold {needs}."),
};

// Walks the runs of a code whose claimed length was checked: into out when given, otherwise
// only checking that they add up to the length, which costs nothing per decoded byte.
Status walkRuns(std::span<const std::uint8_t> encoded, std::size_t word, std::uint64_t length, Bytes* out,
                const Part& part)
{
    // The fewest words a repeat stands for: 4 single bytes or 2 two-byte words. Control bytes
    // count repeats from here, so encodeRuns must use the same figure.
    const std::size_t shortest = 4 / word;
    if (out)
        out->reserve(static_cast<std::size_t>(length));
    std::uint64_t made = 0;
    std::size_t at = 8;
    // With single bytes and a length of 5, the codes 80 AA 00 BB (hex) give four AA and then one
    // BB: made goes 4, 5 and at goes 8, 10, 12. A length of 0 skips the loop, and any byte after
    // the first 8 is then refused below.
    while (made < length) {
        if (at >= encoded.size())
            return damagedPart(part, stopsShort);
        const std::uint8_t control = encoded[at++];
        const bool repeat = control >= 128;
        // Controls 0 to 127 announce 1 to 128 literal words; 128 to 255 announce one word
        // repeated, 4 to 131 times for single bytes and 2 to 129 times for two-byte words.
        const std::size_t words = repeat ? (control & 127u) + shortest : control + 1u;
        const std::size_t given = repeat ? word : words * word;
        // Compared as a remainder: at is no more than the size here, so the subtraction cannot
        // wrap, and the inserts below stay within encoded.
        if (encoded.size() - at < given)
            return damagedPart(part, stopsShort);
        // Checked before anything is appended, so out never grows past the length reserved. A
        // length that is not a whole number of words also ends here: with one byte owed, a
        // two-byte word is too much.
        if (words * word > length - made)
            return damagedPart(part, runsPast);
        if (out && repeat) {
            for (std::size_t i = 0; i < words; ++i)
                out->insert(out->end(), encoded.begin() + static_cast<std::ptrdiff_t>(at),
                            encoded.begin() + static_cast<std::ptrdiff_t>(at + word));
        } else if (out) {
            out->insert(out->end(), encoded.begin() + static_cast<std::ptrdiff_t>(at),
                        encoded.begin() + static_cast<std::ptrdiff_t>(at + given));
        }
        made += words * word;
        at += given;
    }
    // The code must end exactly where its length is reached; the caller passes one code and
    // nothing after it.
    if (at != encoded.size())
        return damagedPart(part, goesOn);
    return success();
}

// The most bytes any code of a decoded length can take: a control byte before every word.
constexpr std::uint64_t mostCode(std::uint64_t length, std::uint64_t word) { return 8 + length / word * (1 + word); }

// What standalone bsnes 115 writes for the game's cartridge, decoded: the state's lengths
// (115.1 with the fast PPU on and off, 115 as released, 115 from 2021 to 2025) and the
// preview's 256 x 240 RGB555 pixels. Nothing else is ever decoded, so no claim of a file
// costs more than these.
constexpr std::array<std::uint64_t, 6> stateLengths{317254, 322635, 317252, 322633, 317250, 322631};
constexpr std::uint64_t previewLength = 256 * 240 * 2;

} // namespace

// The header and both codes at their longest: 12 + (8 + 322,635 x 2) + (8 + 61,440 x 3) = 829,618
// bytes. readBst refuses anything larger before it looks at the lengths inside.
const std::size_t mostQuickState = static_cast<std::size_t>(
    12 + mostCode(*std::max_element(stateLengths.begin(), stateLengths.end()), 1) + mostCode(previewLength, 2));

// Decodes one complete code. wordSize must not be zero, since it divides, and limit must not be
// negative, since it is compared as unsigned.
Result<Bytes> decodeRuns(std::span<const std::uint8_t> encoded, int wordSize, std::int64_t limit)
{
    const Part part{};
    const auto length = claimedLength(encoded);
    if (!length)
        return damagedPart(part, cutShort);
    const auto word = static_cast<std::size_t>(wordSize);
    const std::size_t shortest = 4 / word;
    // The most the encoded bytes can stand for: each two bytes a run of 127 + 4 / S words.
    const std::uint64_t most = (encoded.size() - 8) / (1 + word) * (127 + shortest) * word;
    // The second test catches a claim within the limit that the bytes could not make: two
    // single-byte code bytes after the length give at most 131, so a claim of 132 fails here,
    // before walkRuns reserves memory for it.
    if (*length > static_cast<std::uint64_t>(limit) || *length > most)
        return damagedPart(part, claims, {{"size", static_cast<std::int64_t>(*length)}});
    Bytes out;
    if (auto walked = walkRuns(encoded, word, *length, &out, part); !walked)
        return walked.failure();
    return out;
}

// Packs greedily in one pass: words gather as literals until a run long enough to repeat begins.
// The data must be a whole number of words, because the length written counts bytes while the runs
// hold whole words. Empty data gives just the 8 length bytes.
Bytes encodeRuns(std::span<const std::uint8_t> data, int wordSize)
{
    const auto word = static_cast<std::size_t>(wordSize);
    const std::size_t shortest = 4 / word;
    const std::size_t words = data.size() / word;
    const auto wordAt = [&](std::size_t index) { return data.subspan(index * word, word); };
    const auto same = [&](std::size_t a, std::size_t b) {
        const auto x = wordAt(a);
        const auto y = wordAt(b);
        return std::equal(x.begin(), x.end(), y.begin());
    };
    Bytes out;
    appendLittleEndian(out, data.size(), 8);
    // Words before base are already written; those from base up to base + pending are literals
    // still owed.
    std::size_t base = 0;    // the first pending literal
    std::size_t pending = 0; // literals waiting to be written
    // Needs 1 to 128 pending words: the control byte holds the count less one, and zero would wrap
    // to 255, which reads as a repeat.
    const auto flush = [&] {
        out.push_back(static_cast<std::uint8_t>(pending - 1));
        const auto from = data.begin() + static_cast<std::ptrdiff_t>(base * word);
        out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(pending * word));
        base += pending;
        pending = 0;
    };
    while (base + pending < words) {
        const std::size_t at = base + pending;
        std::size_t run = 1;
        // The cap is the most that seven bits can count above shortest. A longer run is split: 300
        // equal bytes become repeats of 131, 131 and 38.
        while (at + run < words && same(at + run, at) && run < 127 + shortest)
            ++run;
        if (run < shortest) {
            // A shorter run goes in as literals one word at a time, and the next word is measured
            // afresh. 128 is the most one literal control can announce.
            if (++pending == 128)
                flush();
            continue;
        }
        // The literals come before the run in the data, so they are written first; flush also
        // moves base up to at, which the step past the run below relies on.
        if (pending)
            flush();
        // For BB AA AA AA AA in single bytes, the flush wrote 00 BB and this writes 80 AA: a run
        // of 4 is the shortest, so its count is 0.
        out.push_back(static_cast<std::uint8_t>(128 | (run - shortest)));
        const auto from = data.begin() + static_cast<std::ptrdiff_t>(at * word);
        out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(word));
        base += run;
    }
    // Literals at the end of the data have no run after them to trigger their flush.
    if (pending)
        flush();
    return out;
}

bool isQuickState(std::span<const std::uint8_t> first)
{
    return first.size() >= 4 && littleEndian(first.first(4)) == quickStateSignature;
}

namespace {

// Every size and claim of a .bst checked, its preview walked; its state decoded into state
// when given, otherwise only walked.
Status readBst(std::span<const std::uint8_t> bst, std::string_view entry, Bytes* state)
{
    const Part part{entry};
    const Part previewPart{entry, true};
    // Must come first: the header reads below take bytes up to the twelfth.
    if (bst.size() < headerSize)
        return damagedPart(part, cutShort);
    if (!isQuickState(bst))
        return damagedPart(part, {words::marked("The file {file} is damaged: its bsnes quick state does not start like a bsnes quick state."),
                                  words::marked("The file {file} is damaged: its state {entry} does not start like a bsnes quick state."),
                                  nullptr, nullptr});
    if (bst.size() > mostQuickState)
        return damagedPart(part,
                           {words::marked("The file {file} is damaged: its bsnes quick state holds {size} bytes, more than a bsnes quick state takes."),
                            words::marked("The file {file} is damaged: its state {entry} holds {size} bytes, more than a bsnes quick state takes."),
                            nullptr, nullptr},
                           {{"size", static_cast<std::int64_t>(bst.size())}});
    const std::uint64_t stateSize = littleEndian(bst.subspan(4, 4));
    const std::uint64_t previewSize = littleEndian(bst.subspan(8, 4));
    // Both lengths are widened to 64 bits, so two large 4-byte values cannot wrap into a match.
    // Exact equality is also what keeps the two subspans below inside bst.
    if (headerSize + stateSize + previewSize != bst.size())
        return damagedPart(part,
                           {words::marked("The file {file} is damaged: its bsnes quick state says {state} and {preview} bytes but holds {size}."),
                            words::marked("The file {file} is damaged: its state {entry} says {state} and {preview} bytes but holds {size}."),
                            nullptr, nullptr},
                           {{"state", static_cast<std::int64_t>(stateSize)},
                            {"preview", static_cast<std::int64_t>(previewSize)},
                            {"size", static_cast<std::int64_t>(bst.size() - headerSize)}});
    const auto packedState = bst.subspan(headerSize, static_cast<std::size_t>(stateSize));
    const auto preview = bst.subspan(headerSize + static_cast<std::size_t>(stateSize));
    // Every length is checked against what bsnes writes before a byte is decoded.
    const auto length = claimedLength(packedState);
    if (!length)
        return damagedPart(part, cutShort);
    // A claim over the general limit counts as damage; a smaller one that is not in stateLengths
    // is reported as unmeasured, since it may be a sound state of another game.
    if (*length > static_cast<std::uint64_t>(maxDecoded))
        return damagedPart(part, claims, {{"size", static_cast<std::int64_t>(*length)}});
    if (std::find(stateLengths.begin(), stateLengths.end(), *length) == stateLengths.end()) {
        const std::int64_t size = static_cast<std::int64_t>(*length);
        if (entry.empty())
            return unmeasured(words::marked("The file {file} is a bsnes quick state whose state unpacks to {size} bytes, a "
                                      "length Velkarn has not measured for the game's cartridge: it may be another game's "
                                      "state, and Velkarn does not guess where it keeps the game's memory."),
                              {{"size", size}});
        return unmeasured(words::marked("The file {file} is a bsnes archive whose state {entry} unpacks to {size} bytes, a "
                                  "length Velkarn has not measured for the game's cartridge: it may be another game's "
                                  "state, and Velkarn does not guess where it keeps the game's memory."),
                          {{"entry", inQuotes(entry)}, {"size", size}});
    }
    // A state without a preview is accepted. One that is present is checked before the state is
    // decoded, so a bad preview refuses the whole quick state.
    if (!preview.empty()) {
        const auto pixels = claimedLength(preview);
        if (!pixels)
            return damagedPart(previewPart, cutShort);
        if (*pixels != previewLength)
            return damagedPart(previewPart, claims,
                               {{"size", static_cast<std::int64_t>(*pixels)}, {"needs", static_cast<std::int64_t>(previewLength)}});
        // Checked, not kept: a write puts the preview back as it was.
        if (auto walked = walkRuns(preview, 2, *pixels, nullptr, previewPart); !walked)
            return walked;
    }
    return walkRuns(packedState, 1, *length, state, part);
}

} // namespace

Result<QuickState> readQuickState(std::span<const std::uint8_t> bst, std::string_view entry)
{
    Bytes state;
    if (auto read = readBst(bst, entry, &state); !read)
        return read.failure();
    return QuickState{std::move(state), quickStatePreview(bst)};
}

Status checkQuickState(std::span<const std::uint8_t> bst, std::string_view entry)
{
    return readBst(bst, entry, nullptr);
}

// Does no checking of its own: bst must have passed readBst, or its header could point past the
// end. The result is a view into bst, still packed, and is valid only as long as those bytes are.
std::span<const std::uint8_t> quickStatePreview(std::span<const std::uint8_t> bst)
{
    return bst.subspan(headerSize + static_cast<std::size_t>(littleEndian(bst.subspan(4, 4))));
}

// Repeats the header checks because it does not go through readBst. The packed state is skipped
// without being checked, and any trouble means no picture, not a failure to report.
std::optional<Picture> quickStatePicture(std::span<const std::uint8_t> bst)
{
    if (bst.size() < headerSize || !isQuickState(bst.first(4)))
        return std::nullopt;
    const std::uint64_t stateSize = littleEndian(bst.subspan(4, 4));
    const std::uint64_t previewSize = littleEndian(bst.subspan(8, 4));
    if (previewSize == 0 || headerSize + stateSize + previewSize != bst.size())
        return std::nullopt;
    auto pixels = decodeRuns(bst.subspan(headerSize + static_cast<std::size_t>(stateSize)), 2, previewLength);
    // The limit only caps the length, so a shorter preview can decode; fromWords must get all
    // 122,880 bytes of a 256 x 240 picture.
    if (!pixels || pixels.value().size() != previewLength)
        return std::nullopt;
    return fromWords(pixels.value(), 256, 240, Words::Rgb555);
}

// The state is given decoded and the preview already packed. The header records packed lengths, so
// the state must be encoded before the header can be written.
Bytes writeQuickState(std::span<const std::uint8_t> state, std::span<const std::uint8_t> preview)
{
    const Bytes packed = encodeRuns(state, 1);
    Bytes out;
    out.reserve(headerSize + packed.size() + preview.size());
    appendLittleEndian(out, quickStateSignature, 4);
    appendLittleEndian(out, packed.size(), 4);
    appendLittleEndian(out, preview.size(), 4);
    out.insert(out.end(), packed.begin(), packed.end());
    out.insert(out.end(), preview.begin(), preview.end());
    return out;
}

namespace {

// Looks at the signature alone, so a damaged quick state is still claimed here and decode can say
// what is wrong with it.
bool recognises(const ByteSource& file)
{
    std::array<std::uint8_t, 4> first{};
    return file.size() >= 4 && file.readAt(0, first) && isQuickState(first);
}

Result<Decoded> decode(const ByteSource& file, std::string_view)
{
    auto bytes = readWhole(file);
    if (!bytes)
        return bytes.failure();
    // The empty entry name selects the sentences for a loose file.
    auto read = readQuickState(bytes.value(), {});
    if (!read)
        return read.failure();
    Decoded decoded;
    decoded.stream = std::move(read.value().state);
    // Copied, because bytes goes when this function returns; encode later takes the packed preview
    // from here.
    decoded.packing.kept.assign(read.value().preview.begin(), read.value().preview.end());
    decoded.inner = &bsnes;
    return decoded;
}

Result<Bytes> encode(std::span<const std::uint8_t> stream, const Packing& packing)
{
    return writeQuickState(stream, packing.kept);
}

std::optional<Picture> picture(std::span<const std::uint8_t> file, std::string_view) { return quickStatePicture(file); }

} // namespace

const ContainerFormat quickState{"bsnes (.bst)", recognises, decode, encode, Container::BsnesQuickState, picture};

} // namespace velkarn::savestate::formats
