/*
 * Takes apart and builds the containers that hold emulator states: gzip, RZIP, Mesen 2 files, and
 * ZIP archives with .bst entries. Compressed streams pass through inflateOne and packFast, and
 * numbers are read and written lowest byte first. The readers compare signatures and lengths as
 * they go and throw when these disagree. An archive can go through zipEntries and newestBst to
 * unbst and unruns, while bstOfRuns and zipOf work in the other direction. hostileArchive uses
 * those two to make archives with extreme sizes or repeated names.
 */
#include "emulatorfiles.h"

#include "savestate/formats/zlibstream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace velkarn::testing {

std::filesystem::path emulatorFixture(const std::string& name)
{
    return std::filesystem::path(VELKARN_FIXTURES) / "emulators" / name;
}

std::filesystem::path pictureFixture(const std::string& name)
{
    return std::filesystem::path(VELKARN_FIXTURES) / "pictures" / name;
}

namespace {

namespace formats = savestate::formats;

// Test files are read and made through the core's own seam to the compression library, so
// the tests built for the browser use pako, as the page does.
constexpr std::int64_t noLimit = std::int64_t{1} << 40;

// Inflates one stream; returns the bytes of input it used.
std::size_t inflateOne(const std::uint8_t* in, std::size_t size, formats::Wrapper wrapper, Bytes& out)
{
    // The input may run on past the stream, so the callers compare the count returned with the
    // length they expected.
    std::size_t used = 0;
    if (!formats::inflateInto(std::span(in, size), wrapper, noLimit, out, used))
        throw std::runtime_error("inflate failed");
    return used;
}

// At zlib's fastest level, as Mesen 2 and RetroArch pack their states.
Bytes packFast(std::span<const std::uint8_t> in, formats::Wrapper wrapper)
{
    auto packed = formats::deflateAll(in, wrapper, formats::Effort::Fastest);
    if (!packed)
        throw std::runtime_error("deflate failed");
    return packed.value();
}

std::uint64_t little(const Bytes& bytes, std::size_t at, int width)
{
    if (at + static_cast<std::size_t>(width) > bytes.size())
        throw std::runtime_error("cut short");
    // Starts at the last byte and works down: the bytes 34 12 (hex) with width 2 give 0x12, then
    // 0x1234. A width above 8 would push bytes out of the result.
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

} // namespace

Bytes gunzip(const Bytes& file)
{
    Bytes out;
    if (inflateOne(file.data(), file.size(), formats::Wrapper::Gzip, out) != file.size())
        throw std::runtime_error("data after the gzip member");
    return out;
}

// Twenty bytes of header come first: 8 of signature, 4 for the chunk size and 8 for the total
// unpacked size. Then each chunk follows its own 4-byte packed length, up to the end of the file.
Unrzipped unrzip(const Bytes& file)
{
    // The hex escape ends at the second #, which is no hex digit, so the literal supplies exactly
    // the eight bytes compared.
    if (file.size() < 20 || std::memcmp(file.data(), "#RZIPv\x01#", 8) != 0)
        throw std::runtime_error("not RZIP version 1");
    Unrzipped result{{}, static_cast<std::uint32_t>(little(file, 8, 4))};
    const std::uint64_t total = little(file, 12, 8);
    std::size_t at = 20;
    while (at < file.size()) {
        const auto length = static_cast<std::size_t>(little(file, at, 4));
        at += 4;
        if (at + length > file.size())
            throw std::runtime_error("chunk past the end");
        Bytes chunk;
        if (inflateOne(file.data() + at, length, formats::Wrapper::Zlib, chunk) != length)
            throw std::runtime_error("chunk length mismatch");
        // The chunk size is only an upper bound. A short chunk is accepted anywhere, not just at
        // the end, and the total checked after the loop ties them together.
        if (chunk.size() > result.chunkSize)
            throw std::runtime_error("chunk larger than the chunk size");
        result.stream.insert(result.stream.end(), chunk.begin(), chunk.end());
        at += length;
    }
    if (result.stream.size() != total)
        throw std::runtime_error("sizes do not add up");
    return result;
}

// Two blocks of varying length stand before the body. With a screenshot of 100 bytes and a name of
// 10, at goes to 135 and then to 149. Byte 149 must be 1, the unpacked size is at 150, the packed
// size at 154 and the stream begins at 158.
Unmessed unmesen(const Bytes& file)
{
    if (file.size() < 35 || std::memcmp(file.data(), "MSS", 3) != 0 || little(file, 7, 4) != 4)
        throw std::runtime_error("not a Mesen 2 state of format 4");
    std::size_t at = 35 + static_cast<std::size_t>(little(file, 31, 4)); // after the screenshot
    at += 4 + static_cast<std::size_t>(little(file, at, 4));            // after the ROM's name
    if (at + 9 > file.size() || file[at] != 1)
        throw std::runtime_error("no compressed body");
    const auto unpacked = static_cast<std::size_t>(little(file, at + 1, 4));
    const auto packed = static_cast<std::size_t>(little(file, at + 5, 4));
    if (at + 9 + packed != file.size())
        throw std::runtime_error("the body is not the file's end");
    // Keeps what stands before the flag byte, so that mesenOf can join it to a changed body.
    Unmessed result{Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at)), {}};
    if (inflateOne(file.data() + at + 9, packed, formats::Wrapper::Zlib, result.body) != packed || result.body.size() != unpacked)
        throw std::runtime_error("the body's lengths do not add up");
    return result;
}

Bytes mesenOf(const Bytes& kept, const Bytes& body)
{
    const Bytes packed = packFast(body, formats::Wrapper::Zlib);
    const std::size_t packedSize = packed.size();
    Bytes out = kept;
    out.push_back(1);
    // The unpacked size goes first and the packed size second, the order in which unmesen reads
    // them.
    for (const std::uint64_t v : {std::uint64_t{body.size()}, std::uint64_t{packedSize}}) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    return out;
}

Bytes gzipOf(const Bytes& stream) { return packFast(stream, formats::Wrapper::Gzip); }

// pieces sets the unpacked sizes of the first chunks, and chunk serves once they run out: 10 bytes
// with chunk 4 and pieces {3} are cut into 3, 4 and 3. The header states chunk regardless, so
// unrzip refuses the result if a piece is larger. Neither chunk nor a piece may be 0, or the loop
// would not advance.
Bytes rzipOf(const Bytes& stream, std::uint32_t chunk, std::vector<std::size_t> pieces)
{
    Bytes out{'#', 'R', 'Z', 'I', 'P', 'v', 1, '#'};
    auto little = [&](std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    little(chunk, 4);
    little(stream.size(), 8);
    std::size_t piece = 0;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t wanted = piece < pieces.size() ? pieces[piece++] : chunk;
        const std::size_t size = std::min<std::size_t>(wanted, stream.size() - at);
        const Bytes packed = packFast(std::span(stream).subspan(at, size), formats::Wrapper::Zlib);
        little(packed.size(), 4);
        out.insert(out.end(), packed.begin(), packed.end());
        at += size;
    }
    return out;
}

} // namespace velkarn::testing

namespace velkarn::testing {

namespace {

// The result has 32 bits, so width may be at most 4; unruns joins two reads for its 64-bit length.
std::uint32_t le(const Bytes& b, std::size_t at, int width)
{
    if (at + static_cast<std::size_t>(width) > b.size())
        throw std::runtime_error("read past the end");
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | b[at + static_cast<std::size_t>(i)];
    return value;
}

void putLe(Bytes& b, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

// The CRC-32 that ZIP uses, one bit at a time: it starts from all ones and is inverted at the end,
// so empty data gives 0. Subtracting the low bit from 0 yields a mask of all ones or all zeros,
// which applies the polynomial only when that bit was set.
std::uint32_t crcOf(const Bytes& data)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (const std::uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::vector<ZipEntry> zipEntries(const Bytes& archive)
{
    // An end record without a comment is 22 bytes long. A comment after it moves the record
    // towards the front, hence the search backwards, one byte at a time, for its signature.
    std::size_t end = archive.size() - 22;
    while (le(archive, end, 4) != 0x06054B50) {
        if (end == 0)
            throw std::runtime_error("no end record");
        --end;
    }
    std::size_t at = le(archive, end + 16, 4);
    std::vector<ZipEntry> entries;
    for (std::uint32_t i = 0; i < le(archive, end + 10, 2); ++i) {
        if (le(archive, at, 4) != 0x02014B50)
            throw std::runtime_error("no central record");
        const std::size_t nameLength = le(archive, at + 28, 2);
        // Name, extra field and comment vary in length and follow 46 fixed bytes; the sum also
        // leads to the next record.
        const std::size_t size = 46 + nameLength + le(archive, at + 30, 2) + le(archive, at + 32, 2);
        ZipEntry e{std::string(archive.begin() + static_cast<std::ptrdiff_t>(at + 46),
                               archive.begin() + static_cast<std::ptrdiff_t>(at + 46 + nameLength)),
                   le(archive, at + 16, 4), static_cast<std::uint16_t>(le(archive, at + 12, 2)),
                   static_cast<std::uint16_t>(le(archive, at + 14, 2)), static_cast<std::uint16_t>(le(archive, at + 10, 2)),
                   {}, Bytes(archive.begin() + static_cast<std::ptrdiff_t>(at),
                             archive.begin() + static_cast<std::ptrdiff_t>(at + size)), {}};
        const std::size_t local = le(archive, at + 42, 4);
        // The local header has name and extra lengths of its own, and its extra field may differ
        // from the central one, so the start of the data is worked out from there. The packed size
        // comes from the central record, because the local one is 0 when a descriptor follows the
        // data.
        const std::size_t data = local + 30 + le(archive, local + 26, 2) + le(archive, local + 28, 2);
        const std::size_t packed = le(archive, at + 20, 4);
        // Runs from the local header to the end of the packed data; a descriptor behind it is left
        // out.
        e.local.assign(archive.begin() + static_cast<std::ptrdiff_t>(local),
                       archive.begin() + static_cast<std::ptrdiff_t>(data + packed));
        // Only a stored entry gets its data here. For a deflated one data stays empty, and the
        // packed bytes are found at the end of local.
        if (e.method == 0)
            e.data.assign(archive.begin() + static_cast<std::ptrdiff_t>(data),
                          archive.begin() + static_cast<std::ptrdiff_t>(data + packed));
        entries.push_back(std::move(e));
        at += size;
    }
    return entries;
}

// An 8-byte unpacked length comes first, then runs led by a control byte. Below 128 it copies
// control + 1 words as they stand; from 128 on it repeats one word. With one-byte words, 2 copies
// three bytes and 130 repeats a byte 2 + 4 = 6 times. With four-byte words, 130 repeats a word 2 +
// 1 = 3 times.
Bytes unruns(const Bytes& encoded, int wordSize)
{
    const auto word = static_cast<std::size_t>(wordSize);
    // The upper half is widened before the shift, since shifting a 32-bit value by 32 is
    // undefined.
    const std::uint64_t length = le(encoded, 0, 4) | static_cast<std::uint64_t>(le(encoded, 4, 4)) << 32;
    Bytes out;
    std::size_t at = 8;
    while (out.size() < length) {
        const std::uint8_t control = encoded.at(at++);
        if (control < 128) {
            for (std::size_t i = 0; i < (control + 1u) * word; ++i)
                out.push_back(encoded.at(at++));
        } else {
            for (std::size_t i = 0; i < (control & 127u) + 4 / word; ++i)
                out.insert(out.end(), encoded.begin() + static_cast<std::ptrdiff_t>(at),
                           encoded.begin() + static_cast<std::ptrdiff_t>(at + word));
            at += word;
        }
    }
    // The last run may overshoot the length, which ends the loop as well, so equality has to be
    // checked here, along with unread bytes at the end.
    if (out.size() != length || at != encoded.size())
        throw std::runtime_error("runs do not add up");
    return out;
}

Bytes unbst(const Bytes& bst)
{
    if (le(bst, 0, 4) != 0x5A220000)
        throw std::runtime_error("not a .bst");
    const std::size_t state = le(bst, 4, 4);
    // The coded state begins right after the 12-byte header, whose third number is not needed
    // here.
    return unruns(Bytes(bst.begin() + 12, bst.begin() + 12 + static_cast<std::ptrdiff_t>(state)), 1);
}

Bytes newestBst(const Bytes& archive)
{
    const auto entries = zipEntries(archive);
    const ZipEntry* newest = &entries.front();
    for (const ZipEntry& e : entries) {
        // With the date above the time in one number, the time matters only between equal dates.
        // On a tie the entry later in the archive wins. The archive must have at least one entry,
        // and the winner must be stored, not deflated, or its data comes back empty.
        if ((e.date << 16 | e.time) >= (newest->date << 16 | newest->time))
            newest = &e;
    }
    return newest->data;
}

// Each entry's header and data go straight to out, while the central records gather separately and
// are appended after the last entry. With descriptor set, the local header carries zeros for
// checksum and sizes, and the real numbers follow the data.
Bytes zipOf(const std::vector<ZipMade>& entries, bool deflated, bool descriptor)
{
    Bytes out;
    Bytes central;
    for (const ZipMade& entry : entries) {
        const Bytes data = deflated ? packFast(entry.data, formats::Wrapper::Raw) : entry.data;
        // ZIP takes the checksum over the unpacked data, whether or not the entry is deflated.
        const std::uint32_t crc = crcOf(entry.data);
        const std::size_t local = out.size();
        // One writer serves both kinds of header, because their middle fields agree. The central
        // record has an extra version in front and, behind, the comment length, disk, attributes
        // and the offset of the local header.
        const auto header = [&](Bytes& b, bool inCentral) {
            putLe(b, inCentral ? 0x02014B50 : 0x04034B50, 4);
            if (inCentral)
                putLe(b, 20, 2); // made by
            putLe(b, 20, 2);     // needed
            // Flag bit 3, value 8, announces a descriptor after the data. The central record
            // carries the same flag but still has the real sizes.
            putLe(b, descriptor ? 8 : 0, 2);
            putLe(b, deflated ? 8 : 0, 2);
            putLe(b, entry.time, 2);
            putLe(b, entry.date, 2);
            const bool sizesHere = inCentral || !descriptor;
            putLe(b, sizesHere ? crc : 0, 4);
            putLe(b, sizesHere ? data.size() : 0, 4);
            putLe(b, sizesHere ? entry.data.size() : 0, 4);
            putLe(b, entry.name.size(), 2);
            putLe(b, 0, 2);
            if (inCentral) {
                putLe(b, 0, 2);
                putLe(b, 0, 2);
                putLe(b, 0, 2);
                putLe(b, 0, 4);
                putLe(b, local, 4);
            }
            b.insert(b.end(), entry.name.begin(), entry.name.end());
        };
        header(out, false);
        out.insert(out.end(), data.begin(), data.end());
        if (descriptor) {
            putLe(out, 0x08074B50, 4);
            putLe(out, crc, 4);
            putLe(out, data.size(), 4);
            putLe(out, entry.data.size(), 4);
        }
        header(central, true);
    }
    // Noted before the central records are appended, as the end record has to say where they
    // start.
    const std::size_t at = out.size();
    out.insert(out.end(), central.begin(), central.end());
    putLe(out, 0x06054B50, 4);
    putLe(out, 0, 4);
    putLe(out, entries.size(), 2);
    putLe(out, entries.size(), 2);
    putLe(out, central.size(), 4);
    putLe(out, at, 4);
    putLe(out, 0, 2);
    return out;
}

namespace {

// A .bst of no preview whose state's runs repeat one byte to the length claimed: sound code.
Bytes bstOfRuns(std::uint64_t length)
{
    Bytes code;
    putLe(code, length, 8);
    for (std::uint64_t left = length; left > 0;) {
        // The longest repeat is 131, control 255 standing for 127 + 4, and the shortest is 4. A
        // rest of one to three bytes is written out as literal zeros. A length of 264 becomes 131
        // + 131 + 2, coded as 255 0, 255 0, 1 0 0.
        const std::uint64_t run = std::min<std::uint64_t>(left, 131);
        if (run < 4) {
            code.push_back(static_cast<std::uint8_t>(run - 1));
            code.insert(code.end(), static_cast<std::size_t>(run), 0);
        } else {
            code.push_back(static_cast<std::uint8_t>(128 | (run - 4)));
            code.push_back(0);
        }
        left -= run;
    }
    Bytes bst;
    putLe(bst, 0x5A220000, 4);
    putLe(bst, code.size(), 4);
    putLe(bst, 0, 4);
    bst.insert(bst.end(), code.begin(), code.end());
    return bst;
}

} // namespace

Bytes hostileArchive(Hostile which)
{
    const Bytes slotOne = readAll(emulatorFixture("bsnes115_sa1_slot1.bst"));
    switch (which) {
    case Hostile::HugeClaims: {
        // One such state needs 128,069 runs of two bytes each, about 256 KB before deflating.
        // Seventy of them unfold to 1,174,390,000 bytes.
        const Bytes huge = bstOfRuns(16777000);
        std::vector<ZipMade> entries;
        for (int i = 1; i <= 70; ++i)
            entries.push_back({"Managed/Hoard " + std::to_string(i) + ".bst", huge});
        return zipOf(entries, true, false);
    }
    case Hostile::UnmeasuredLength: return zipOf({{"Quick/Slot 1.bst", bstOfRuns(4000000)}}, true, false);
    case Hostile::NamedTwice:
        return zipOf({{"Quick/Slot 1.bst", slotOne, 0x6000}, {"Quick/Slot 1.bst", slotOne, 0x7000}}, false, false);
    case Hostile::OversizedEntry: return zipOf({{"Quick/Slot 1.bst", Bytes(2 * 1024 * 1024, 0)}}, true, false);
    case Hostile::OverBudget: {
        // Three short notes whose sizes, in their local headers and central records alike,
        // claim 11 MiB each: the claims alone are over the bound.
        std::vector<ZipMade> entries{{"Quick/Slot 1.bst", slotOne}};
        for (int i = 1; i <= 3; ++i)
            entries.push_back({"notes " + std::to_string(i) + ".txt", Bytes(8, ' ')});
        Bytes archive = zipOf(entries, true, false);
        for (int i = 1; i <= 3; ++i) {
            const std::string name = "notes " + std::to_string(i) + ".txt";
            // The first hit is the name in the local header, the next the one in the central
            // record, since the central directory follows all the entries. The name begins 30
            // bytes into the former and 46 into the latter, so stepping back finds each start.
            auto at = std::search(archive.begin(), archive.end(), name.begin(), name.end());
            const auto local = static_cast<std::size_t>(at - archive.begin()) - 30;
            at = std::search(at + 1, archive.end(), name.begin(), name.end());
            const auto central = static_cast<std::size_t>(at - archive.begin()) - 46;
            // These offsets hold the unpacked size. Together the three claims come to 33 MiB,
            // though each note has 8 bytes.
            for (const std::size_t size : {local + 22, central + 24}) {
                Bytes claim;
                putLe(claim, 11 * 1024 * 1024, 4);
                std::copy(claim.begin(), claim.end(), archive.begin() + static_cast<std::ptrdiff_t>(size));
            }
        }
        return archive;
    }
    }
    // Each case returns, so only a value that matches none of them gets here.
    return {};
}

} // namespace velkarn::testing
