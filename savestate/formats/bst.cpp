#include "savestate/formats/bst.h"

#include "savestate/formats/bsnes.h"

#include <algorithm>

namespace velkarn::savestate::formats {

namespace {

std::uint64_t little(std::span<const std::uint8_t> bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

void append(Bytes& out, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

constexpr std::size_t headerSize = 12;

} // namespace

Result<Bytes> decodeRuns(std::span<const std::uint8_t> encoded, int wordSize, std::int64_t limit, std::string_view what)
{
    const std::string where(what);
    if (encoded.size() < 8)
        return damaged(where + " is cut short");
    const std::uint64_t length = little(encoded.first(8));
    const auto word = static_cast<std::size_t>(wordSize);
    const std::size_t shortest = 4 / word;
    // The most the encoded bytes can stand for: each two bytes a run of 127 + 4 / S words.
    const std::uint64_t most = (encoded.size() - 8) / (1 + word) * (127 + shortest) * word;
    if (length > static_cast<std::uint64_t>(limit) || length > most)
        return damaged(where + " claims " + std::to_string(length) + " bytes");
    Bytes out;
    out.reserve(static_cast<std::size_t>(length));
    std::size_t at = 8;
    while (out.size() < length) {
        if (at >= encoded.size())
            return damaged(where + " stops short of its length");
        const std::uint8_t control = encoded[at++];
        const bool repeat = control >= 128;
        const std::size_t words = repeat ? (control & 127u) + shortest : control + 1u;
        const std::size_t given = repeat ? word : words * word;
        if (encoded.size() - at < given)
            return damaged(where + " stops short of its length");
        if (words * word > length - out.size())
            return damaged(where + " runs past its length");
        if (repeat) {
            for (std::size_t i = 0; i < words; ++i)
                out.insert(out.end(), encoded.begin() + static_cast<std::ptrdiff_t>(at),
                           encoded.begin() + static_cast<std::ptrdiff_t>(at + word));
        } else {
            out.insert(out.end(), encoded.begin() + static_cast<std::ptrdiff_t>(at),
                       encoded.begin() + static_cast<std::ptrdiff_t>(at + given));
        }
        at += given;
    }
    if (at != encoded.size())
        return damaged(where + " goes on past its length");
    return out;
}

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
    append(out, data.size(), 8);
    std::size_t base = 0;    // the first pending literal
    std::size_t pending = 0; // literals waiting to be written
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
        while (at + run < words && same(at + run, at) && run < 127 + shortest)
            ++run;
        if (run < shortest) {
            if (++pending == 128)
                flush();
            continue;
        }
        if (pending)
            flush();
        out.push_back(static_cast<std::uint8_t>(128 | (run - shortest)));
        const auto from = data.begin() + static_cast<std::ptrdiff_t>(at * word);
        out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(word));
        base += run;
    }
    if (pending)
        flush();
    return out;
}

bool isQuickState(std::span<const std::uint8_t> first)
{
    return first.size() >= 4 && little(first.first(4)) == quickStateSignature;
}

Result<QuickState> readQuickState(std::span<const std::uint8_t> bst, std::string_view what)
{
    const std::string where(what);
    if (bst.size() < headerSize)
        return damaged(where + " is cut short");
    if (!isQuickState(bst))
        return damaged(where + " does not start like a bsnes quick state");
    const std::uint64_t stateSize = little(bst.subspan(4, 4));
    const std::uint64_t previewSize = little(bst.subspan(8, 4));
    if (headerSize + stateSize + previewSize != bst.size())
        return damaged(where + " says " + std::to_string(stateSize) + " and " + std::to_string(previewSize) +
                       " bytes but holds " + std::to_string(bst.size() - headerSize));
    const auto packedState = bst.subspan(headerSize, static_cast<std::size_t>(stateSize));
    const auto preview = bst.subspan(headerSize + static_cast<std::size_t>(stateSize));
    if (!preview.empty()) {
        // Checked, not kept: a write puts the preview back as it was.
        auto pixels = decodeRuns(preview, 2, maxDecoded, where + "'s preview");
        if (!pixels)
            return pixels.failure();
    }
    auto state = decodeRuns(packedState, 1, maxDecoded, where);
    if (!state)
        return state.failure();
    return QuickState{std::move(state.value()), preview};
}

std::span<const std::uint8_t> quickStatePreview(std::span<const std::uint8_t> bst)
{
    return bst.subspan(headerSize + static_cast<std::size_t>(little(bst.subspan(4, 4))));
}

Bytes writeQuickState(std::span<const std::uint8_t> state, std::span<const std::uint8_t> preview)
{
    const Bytes packed = encodeRuns(state, 1);
    Bytes out;
    out.reserve(headerSize + packed.size() + preview.size());
    append(out, quickStateSignature, 4);
    append(out, packed.size(), 4);
    append(out, preview.size(), 4);
    out.insert(out.end(), packed.begin(), packed.end());
    out.insert(out.end(), preview.begin(), preview.end());
    return out;
}

namespace {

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
    auto read = readQuickState(bytes.value(), "its bsnes quick state");
    if (!read)
        return read.failure();
    Decoded decoded;
    decoded.stream = std::move(read.value().state);
    decoded.packing.kept.assign(read.value().preview.begin(), read.value().preview.end());
    decoded.inner = &bsnes;
    return decoded;
}

Result<Bytes> encode(std::span<const std::uint8_t> stream, const Packing& packing)
{
    return writeQuickState(stream, packing.kept);
}

} // namespace

const ContainerFormat quickState{"bsnes (.bst)", recognises, decode, encode};

} // namespace velkarn::savestate::formats
