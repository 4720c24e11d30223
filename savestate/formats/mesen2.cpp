/*
 * Unpacks a Mesen 2 state, finds the game's memory in its body and packs it again. decode() reads
 * the header front to back with Reader, keeps everything before the body as it stands and inflates
 * the body; it also names the body's format, since the bytes have no signature to tell it by.
 * locateBody() then walks the body's named entries for work RAM and save RAM. encode() puts the
 * kept header in front of the newly packed body, so the screenshot and ROM name survive an edit.
 * picture() works on the file's own bytes, apart from the other steps.
 */
#include "savestate/formats/mesen2.h"

#include "savestate/formats/zlibstream.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace velkarn::savestate::formats {

namespace {

constexpr std::string_view magic = "MSS";
constexpr std::uint32_t formatVersion = 4;
constexpr std::uint32_t snes = 0;
constexpr std::string_view workRamEntry = "memoryManager.workRam";
constexpr std::string_view saveRamEntry = "cart.saveRam";
// No entry name comes near it; a longer one is a damaged body, not a name.
constexpr std::size_t longestName = 1024;

bool recognises(const ByteSource& file) { return file.startsWith(0, magic); }

// Reads the file front to back; every length is checked against what is left.
class Reader {
public:
    // The reads below check nothing themselves: has() must have covered a count before u32(), u8()
    // or skip() uses it. Kept so, at_ never passes the end, and the subtraction in has() cannot
    // wrap.
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    [[nodiscard]] bool has(std::size_t count) const { return bytes_.size() - at_ >= count; }
    std::uint32_t u32()
    {
        const auto value = static_cast<std::uint32_t>(littleEndian(bytes_.subspan(at_, 4)));
        at_ += 4;
        return value;
    }
    std::uint8_t u8() { return bytes_[at_++]; }
    void skip(std::size_t count) { at_ += count; }
    [[nodiscard]] std::size_t at() const { return at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Takes the first entry of each wanted name. Work RAM must be at least workRamSize, but save RAM
// may be shorter than bwRamSize, and the layout then gives its real length.
Result<Layout> locateBody(const ByteSource& body, Span within)
{
    std::optional<Span> workRam;
    std::optional<Span> saveRam;
    std::int64_t at = within.start;
    std::array<std::uint8_t, longestName + 1> buffer{};
    while (at < within.end()) {
        // The name runs to its NUL: a short look first, as names are short, then a longer one.
        std::optional<std::span<const std::uint8_t>> found;
        // The first look finds names of up to 63 bytes, such as the 21 of memoryManager.workRam;
        // the second starts over from the same place. Both are cut at the body's end.
        for (const std::size_t look : {std::size_t{64}, buffer.size()}) {
            const auto seen = std::span(buffer).first(
                static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(look), within.end() - at)));
            if (!body.readAt(at, seen))
                break;
            const auto end = std::find(seen.begin(), seen.end(), std::uint8_t{0});
            if (end != seen.end()) {
                // This points into buffer, so it holds only until the next name is read; the size
                // goes into another array and leaves it intact.
                found = std::span(seen.begin(), end);
                break;
            }
        }
        if (!found)
            return damaged(words::marked("The file {file} is damaged: its Mesen 2 state has a malformed entry name at byte {at}."), {{"at", static_cast<std::int64_t>(at)}});
        const std::span<const std::uint8_t> name = *found;
        // Steps over the NUL as well: cart.saveRam takes 12 + 1 bytes, then 4 for its size.
        at += static_cast<std::int64_t>(name.size()) + 1;
        std::array<std::uint8_t, 4> size{};
        if (within.end() - at < 4 || !body.readAt(at, size))
            return damaged(words::marked("The file {file} is damaged: its Mesen 2 state ends inside the entry {entry}."), {{"entry", "\"" + printable(name) + "\""}});
        at += 4;
        const auto length = static_cast<std::int64_t>(littleEndian(size));
        if (length > within.end() - at)
            return damaged(words::marked("The file {file} is damaged: its Mesen 2 entry {entry} runs past the end of the state."), {{"entry", "\"" + printable(name) + "\""}});
        const std::string_view key(reinterpret_cast<const char*>(name.data()), name.size());
        if (key == workRamEntry && !workRam)
            workRam = Span{at, length};
        else if (key == saveRamEntry && !saveRam)
            saveRam = Span{at, length};
        // At least 5 bytes further each time (a NUL and a size), so even empty entries bring the
        // walk to its end.
        at += length;
    }
    if (!workRam)
        return damaged(words::marked("The file {file} is damaged: its Mesen 2 state holds no work RAM ({entry})."), {{"entry", std::string(workRamEntry)}});
    if (workRam->length < workRamSize)
        return damaged(words::marked("The file {file} is damaged: its Mesen 2 work RAM ({entry}) holds {size} bytes instead of {needs}."),
                       {{"entry", std::string(workRamEntry)}, {"size", workRam->length}, {"needs", static_cast<std::int64_t>(workRamSize)}});
    if (!saveRam)
        return damaged(words::marked("The file {file} is damaged: its Mesen 2 state holds no cartridge RAM ({entry})."), {{"entry", std::string(saveRamEntry)}});
    // The entry holds the cartridge's whole save RAM; the game's BW-RAM is its start.
    return Layout{{workRam->start, workRamSize}, {saveRam->start, std::min(saveRam->length, bwRamSize)}};
}

// Never claims a stream: body is reached only through the inner that decode() sets.
bool neverBare(const ByteSource&, Span) { return false; }

const StreamFormat body{"Mesen 2", neverBare, locateBody, Family::Mesen2};

Result<Decoded> decode(const ByteSource& file, std::string_view)
{
    auto whole = readWhole(file);
    if (!whole)
        return whole.failure();
    const Bytes& in = whole.value();
    Reader read(in);
    constexpr std::size_t fixedHeader = 3 + 4 + 4 + 4;
    if (!read.has(fixedHeader))
        return damaged(words::marked("The file {file} is damaged: its Mesen 2 header is cut short."));
    read.skip(magic.size());
    read.u32(); // the emulator's version: any that wrote format 4
    // Checked before anything further is read, as the fields below are laid out as format 4 has
    // them.
    const std::uint32_t format = read.u32();
    if (format != formatVersion)
        return unmeasured(words::marked("The file {file} is a Mesen 2 state of format version {version}, which Velkarn does not "
                                  "know: it edits format version 4, as Mesen 2.1 writes it."),
                          {{"version", static_cast<std::int64_t>(format)}});
    const std::uint32_t console = read.u32();
    if (console != snes)
        return unmeasured(words::marked("The file {file} is a Mesen 2 state of another console (console type {console}), not of the SNES."),
                          {{"console", static_cast<std::int64_t>(console)}});
    // The screenshot: frame buffer size, width, height, scale, then its zlib data.
    if (!read.has(5 * 4))
        return damaged(words::marked("The file {file} is damaged: its Mesen 2 header is cut short."));
    // Editing needs none of these four, so they go unchecked here; picture() checks those it uses.
    read.skip(4 * 4);
    const std::uint32_t screenshot = read.u32();
    if (!read.has(screenshot))
        return damaged(words::marked("The file {file} is damaged: its Mesen 2 screenshot runs past the end of the file."));
    read.skip(screenshot);
    if (!read.has(4))
        return damaged(words::marked("The file {file} is damaged: its Mesen 2 header is cut short."));
    const std::uint32_t nameLength = read.u32();
    if (!read.has(nameLength))
        return damaged(words::marked("The file {file} is damaged: its Mesen 2 ROM name runs past the end of the file."));
    read.skip(nameLength);
    // The end of what encode() copies back unchanged; the flag and the two lengths after it are
    // written anew.
    const std::size_t bodyStart = read.at();
    if (!read.has(1 + 4 + 4))
        return damaged(words::marked("The file {file} is damaged: its Mesen 2 header is cut short."));
    if (read.u8() != 1)
        return unmeasured(words::marked("The file {file} is a Mesen 2 state with an uncompressed body, which Velkarn does not "
                                  "edit: it edits the compressed states Mesen 2 writes by default."));
    const std::uint32_t unpacked = read.u32();
    const std::uint32_t packed = read.u32();
    if (!read.has(packed))
        return damaged(words::marked("The file {file} is damaged: its Mesen 2 body runs past the end of the file."));
    // Bytes after the body are neither in kept nor in the stream, so encode() would drop them. The
    // has() above means the subtraction in the message cannot wrap.
    if (read.at() + packed != in.size())
        return damaged(words::marked("The file {file} is damaged: it has {size} bytes after its Mesen 2 body."), {{"size", static_cast<std::int64_t>(in.size() - read.at() - packed)}});
    // Tested before the reserve below, so a small file cannot ask for a large buffer with a false
    // length.
    if (static_cast<std::size_t>(unpacked) > mostUnpacked(packed))
        return damaged(words::marked("The file {file} is damaged: its Mesen 2 body claims {size} bytes, more than its {packed} packed bytes can hold."),
                       {{"size", static_cast<std::int64_t>(unpacked)}, {"packed", static_cast<std::int64_t>(packed)}});

    Decoded decoded;
    decoded.inner = &body;
    decoded.packing.kept.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(bodyStart));
    decoded.stream.reserve(unpacked);
    std::size_t consumed = 0;
    if (auto inflated = inflateInto(std::span(in).subspan(read.at(), packed), Wrapper::Zlib, unpacked,
                                    decoded.stream, consumed);
        !inflated)
        return inflated.failure();
    // Catches both zlib data that ends before the packed bytes do and a body shorter than claimed.
    if (consumed != packed || decoded.stream.size() != unpacked)
        return damaged(words::marked("The file {file} is damaged: its Mesen 2 body does not unpack to the length it gives."));
    return decoded;
}

Result<Bytes> encode(std::span<const std::uint8_t> stream, const Packing& packing)
{
    auto packed = deflateAll(stream, Wrapper::Zlib);
    if (!packed)
        return packed;
    Bytes out = packing.kept;
    // decode() took only a body flagged 1, so 1 is written back. The lengths follow in the order
    // decode() reads them: unpacked, then packed.
    out.push_back(1);
    appendLittleEndian(out, stream.size(), 4);
    appendLittleEndian(out, packed.value().size(), 4);
    out.insert(out.end(), packed.value().begin(), packed.value().end());
    return out;
}

// The screenshot in the header: its frame buffer's size, width, height and scale (x 100),
// then the buffer, zlib-packed, of u16 LE words in the SNES's own order (0BBBBBGGGGGRRRRR).
std::optional<Picture> picture(std::span<const std::uint8_t> file, std::string_view)
{
    Reader read(file);
    // 35 bytes: the magic, three numbers, and the five before the screenshot's data.
    if (!read.has(3 + 3 * 4 + 5 * 4))
        return std::nullopt;
    read.skip(3 + 3 * 4);
    const std::uint32_t bufferSize = read.u32();
    const std::uint32_t width = read.u32();
    const std::uint32_t height = read.u32();
    read.skip(4);
    const std::uint32_t packed = read.u32();
    // A 256 x 239 picture must give 122368 bytes. The sides are tested first, so the product
    // counts only for those screenSized() accepts.
    if (!screenSized(width, height) || bufferSize != width * height * 2 || !read.has(packed))
        return std::nullopt;
    Bytes words;
    std::size_t consumed = 0;
    // A buffer that unpacks short would lack the last pixels, so only one of the exact length goes
    // on to fromWords().
    if (auto inflated = inflateInto(file.subspan(read.at(), packed), Wrapper::Zlib, bufferSize,
                                    words, consumed);
        !inflated || words.size() != bufferSize)
        return std::nullopt;
    return fromWords(words, static_cast<int>(width), static_cast<int>(height), Words::Bgr555);
}

} // namespace

const ContainerFormat mesen2{"Mesen 2", recognises, decode, encode, Container::Mesen2, picture};

} // namespace velkarn::savestate::formats
