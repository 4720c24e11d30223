/*
 * Opens, shows and rewrites a ZIP archive of bsnes states, changing one entry and keeping the rest
 * byte for byte. recognises() reads the names leniently, while readArchive() checks the whole
 * structure and turns it into offsets that unpack(), contents(), encode() and picture() use
 * without checking bounds again. decode() unpacks each entry to check it, then hands on one
 * decoded state together with the archive's bytes and the entry's index. encode() parses those
 * same bytes again, so both must reach it unchanged. The offsets mean something only beside the
 * buffer they were read from.
 */
#include "savestate/formats/bsz.h"

#include "savestate/formats/bsnes.h"
#include "savestate/formats/bst.h"
#include "savestate/formats/zlibstream.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

namespace velkarn::savestate::formats {

namespace {

// Read low byte first, so 0x04034B50 stands in the file as the bytes 50 4B 03 04, the "PK" 3 4
// that recognises() looks for.
constexpr std::uint32_t localSignature = 0x04034B50;
constexpr std::uint32_t centralSignature = 0x02014B50;
constexpr std::uint32_t endSignature = 0x06054B50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t descriptorSignature = 0x08074B50;
// These three are the fixed parts only: names, extra fields and comments of varying length follow
// them, and their lengths must be added to find what comes next.
constexpr std::size_t localSize = 30;
constexpr std::size_t centralSize = 46;
constexpr std::size_t endSize = 22;
constexpr std::uint16_t encrypted = 0x0001;
constexpr std::uint16_t strongEncryption = 0x0040;
// With this flag the CRC and sizes come after the data, so the local header's own fields cannot be
// relied on.
constexpr std::uint16_t hasDescriptor = 0x0008;
// The most an archive's entries may unpack to, together. bsnes stores its entries, so a real
// archive unpacks to less than its own size; this leaves room for archives repacked by ZIP
// tools, and bounds the time a hostile one costs: every entry is unpacked to check it.
constexpr std::uint64_t mostUnpackedInAll = 2 * maxDecoded;

// ZIP's numbers at a place in the archive, low byte first.
std::uint32_t u16(std::span<const std::uint8_t> b, std::size_t at)
{
    // subspan() does not check its range, so the caller must already know that at + 2 lies within
    // b; u32() needs the same for four bytes.
    return static_cast<std::uint32_t>(littleEndian(b.subspan(at, 2)));
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint32_t>(littleEndian(b.subspan(at, 4)));
}
void put16(Bytes& b, std::size_t at, std::uint32_t v) { storeLittleEndian(std::span(b).subspan(at, 2), v); }
void put32(Bytes& b, std::size_t at, std::uint32_t v) { storeLittleEndian(std::span(b).subspan(at, 4), v); }

// One file of the archive, held as offsets from the archive's first byte. readArchive() lets an
// entry through only when local < data <= end <= the start of the central directory.
struct Entry {
    std::string name;
    std::size_t central = 0;      // its central record
    std::size_t centralEnd = 0;
    std::size_t local = 0;        // its local header
    // Worked out from the local header's name and extra field lengths, since the extra field there
    // may differ in length from the central record's.
    std::size_t data = 0;
    std::size_t end = 0;          // after its data and data descriptor
    // All taken from the central record; the local header or the data descriptor is then held to
    // the same CRC and sizes.
    std::uint32_t flags = 0, method = 0, time = 0, date = 0, crc = 0, packed = 0, size = 0;
};

// The entries stand in the central directory's order, which need not be their order in the file.
// Packing::entry is an index into this order.
struct Archive {
    std::vector<Entry> entries;
    std::size_t central = 0;
    std::size_t endRecord = 0;
};

// Where the end record lies: the last signature from which the comment reaches the end.
std::optional<std::size_t> findEnd(std::span<const std::uint8_t> b)
{
    // Without this the subtraction that starts the search below would wrap around.
    if (b.size() < endSize)
        return std::nullopt;
    // The comment's length is a 16-bit number, so the record cannot start more than 22 + 65535
    // bytes before the end. The min() keeps the subtraction from going below zero in a shorter
    // file.
    const std::size_t lowest = b.size() - std::min<std::size_t>(b.size(), endSize + 0xFFFF);
    // at is compared before it is lowered, so it starts one too high. In a file of 100 bytes it
    // starts at 79, and the places tried are 78 down to 0.
    for (std::size_t at = b.size() - endSize + 1; at-- > lowest;) {
        // Signature bytes can also turn up inside the comment or the data; a match counts only if
        // its comment length leads exactly to the end of the file.
        if (u32(b, at) == endSignature && at + endSize + u16(b, at + 20) == b.size())
            return at;
    }
    return std::nullopt;
}

// A bare ".bst" is not a state, so choiceName() has at least one character left after cutting the
// ending. The comparison heeds case.
bool isStateName(std::string_view name) { return name.size() > 4 && name.substr(name.size() - 4) == ".bst"; }

// The names the central directory lists, read leniently: enough to tell bsnes's archive from
// any other ZIP file.
std::vector<std::string> listedNames(std::span<const std::uint8_t> b)
{
    std::vector<std::string> names;
    const auto end = findEnd(b);
    if (!end)
        return names;
    std::size_t at = u32(b, *end + 16);
    // The offset is taken from the file as it is, so the bounds are tested before the signature is
    // read. Each round moves on by at least 46 bytes, which ends the loop.
    while (at + centralSize <= *end && u32(b, at) == centralSignature) {
        const std::size_t nameLength = u16(b, at + 28);
        const std::size_t next = at + centralSize + nameLength + u16(b, at + 30) + u16(b, at + 32);
        // A record that runs into the end record is dropped, but the names before it are still
        // returned.
        if (next > *end)
            break;
        names.emplace_back(reinterpret_cast<const char*>(b.data() + at + centralSize), nameLength);
        at = next;
    }
    return names;
}

// One fitting name is enough. An archive with only other files under Quick/ is thus recognised
// here and then refused by decode() for holding no state.
bool bsnesNames(const std::vector<std::string>& names)
{
    return std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return isStateName(name) || name.starts_with("Quick/") || name.starts_with("Managed/");
    });
}


// The strict reading that the rest builds on. On success the central records fill the space from
// archive.central to the end record exactly, every entry lies before them, no two entries overlap
// and no name occurs twice. Nothing is unpacked, so the CRCs are still only claims.
Result<Archive> readArchive(std::span<const std::uint8_t> b)
{
    const auto end = findEnd(b);
    if (!end)
        return damaged(words::marked("The file {file} is damaged: its ZIP archive has no end record."));
    Archive archive;
    archive.endRecord = *end;
    // A ZIP64 locator is 20 bytes long and stands directly before the end record; the size test
    // keeps the subtraction from wrapping.
    if (*end >= 20 && u32(b, *end - 20) == zip64LocatorSignature)
        return damaged(words::marked("The file {file} is damaged: its ZIP archive is a ZIP64 archive, which bsnes does not write."));
    const std::uint32_t disk = u16(b, *end + 4);
    const std::uint32_t centralDisk = u16(b, *end + 6);
    const std::uint32_t here = u16(b, *end + 8);
    const std::uint32_t count = u16(b, *end + 10);
    const std::uint32_t size = u32(b, *end + 12);
    const std::uint32_t offset = u32(b, *end + 16);
    // A field filled with ones means that the real number is in a ZIP64 record.
    if (count == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF)
        return damaged(words::marked("The file {file} is damaged: its ZIP archive is a ZIP64 archive, which bsnes does not write."));
    if (disk != 0 || centralDisk != 0 || here != count)
        return damaged(words::marked("The file {file} is damaged: its ZIP archive is split over several files."));
    // Added in 64 bits so that two large 32-bit numbers cannot wrap to a matching sum. From here
    // on offset <= *end, so anything held below offset is also inside the file.
    if (static_cast<std::uint64_t>(offset) + size != *end)
        return damaged(words::marked("The file {file} is damaged: its ZIP archive has a central directory whose size does not add up."));
    archive.central = offset;
    std::size_t at = offset;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + centralSize > *end || u32(b, at) != centralSignature)
            return damaged(words::marked("The file {file} is damaged: its ZIP archive has a central directory that ends early."));
        Entry e;
        e.central = at;
        e.flags = u16(b, at + 8);
        e.method = u16(b, at + 10);
        e.time = u16(b, at + 12);
        e.date = u16(b, at + 14);
        e.crc = u32(b, at + 16);
        e.packed = u32(b, at + 20);
        e.size = u32(b, at + 24);
        const std::size_t nameLength = u16(b, at + 28);
        // The name, the extra field and the entry's comment follow the fixed part, and the next
        // record starts after all three.
        e.centralEnd = at + centralSize + nameLength + u16(b, at + 30) + u16(b, at + 32);
        if (e.centralEnd > *end)
            return damaged(words::marked("The file {file} is damaged: its ZIP archive has a central directory that ends early."));
        e.name.assign(reinterpret_cast<const char*>(b.data() + at + centralSize), nameLength);
        if (u16(b, at + 34) != 0)
            return damaged(words::marked("The file {file} is damaged: its ZIP archive is split over several files."));
        e.local = u32(b, at + 42);
        if (e.packed == 0xFFFFFFFF || e.size == 0xFFFFFFFF || e.local == 0xFFFFFFFF)
            return damaged(words::marked("The file {file} is damaged: its ZIP archive is a ZIP64 archive, which bsnes does not write."));
        if (e.flags & (encrypted | strongEncryption))
            return damaged(words::marked("The file {file} is damaged: its ZIP archive has an encrypted entry, {entry}."), {{"entry", inQuotes(e.name)}});
        if (e.method != 0 && e.method != 8)
            return damaged(words::marked("The file {file} is damaged: its ZIP archive has an entry packed in a way Velkarn "
                                        "does not read, {entry} (method {method})."),
                           {{"entry", inQuotes(e.name)}, {"method", static_cast<std::int64_t>(e.method)}});
        // The local header and the data must lie before the central directory.
        if (static_cast<std::uint64_t>(e.local) + localSize > offset || u32(b, e.local) != localSignature)
            return damaged(words::marked("The file {file} is damaged: its ZIP archive has an entry whose local header is missing, {entry}."), {{"entry", inQuotes(e.name)}});
        const std::size_t localName = u16(b, e.local + 26);
        e.data = e.local + localSize + localName + u16(b, e.local + 28);
        // The lengths are compared first because std::equal() walks e.name by the local length.
        // The local bytes are then in range too: a name this long fitted in the central record,
        // which lies further on in the file.
        if (localName != nameLength ||
            !std::equal(b.begin() + static_cast<std::ptrdiff_t>(e.local + localSize),
                        b.begin() + static_cast<std::ptrdiff_t>(e.local + localSize + localName),
                        e.name.begin()))
            return damaged(words::marked("The file {file} is damaged: its ZIP archive has an entry whose local name differs from its listed one, {entry}."), {{"entry", inQuotes(e.name)}});
        // After this, unpack() may take the packed bytes without a check of its own.
        if (static_cast<std::uint64_t>(e.data) + e.packed > offset)
            return damaged(words::marked("The file {file} is damaged: its ZIP archive has an entry whose size runs past its data, {entry}."), {{"entry", inQuotes(e.name)}});
        e.end = e.data + e.packed;
        if (e.flags & hasDescriptor) {
            // The sizes follow the data, after an optional signature.
            std::size_t d = e.end;
            // The descriptor is 12 bytes (CRC, packed size, unpacked size), or 16 with the
            // signature in front.
            if (d + 4 <= offset && u32(b, d) == descriptorSignature)
                d += 4;
            if (d + 12 > offset || u32(b, d) != e.crc || u32(b, d + 4) != e.packed || u32(b, d + 8) != e.size)
                return damaged(words::marked("The file {file} is damaged: its ZIP archive has an entry whose data descriptor does not match, {entry}."), {{"entry", inQuotes(e.name)}});
            // The descriptor belongs to the entry, so encode() copies it along with an entry it
            // keeps and leaves it out for the one it replaces.
            e.end = d + 12;
        } else if (u32(b, e.local + 14) != e.crc || u32(b, e.local + 18) != e.packed ||
                   u32(b, e.local + 22) != e.size) {
            return damaged(words::marked("The file {file} is damaged: its ZIP archive has an entry whose sizes do not add up, {entry}."), {{"entry", inQuotes(e.name)}});
        }
        // A state larger than bsnes ever writes is refused by its claim, before it is unpacked.
        if (isStateName(e.name) && e.size > mostQuickState)
            return damaged(words::marked("The file {file} is damaged: its ZIP archive has a state that claims {size} bytes, "
                                        "more than a bsnes quick state takes, {entry}."),
                           {{"size", static_cast<std::int64_t>(e.size)}, {"entry", inQuotes(e.name)}});
        archive.entries.push_back(std::move(e));
        // Read from the stored entry, as e has just been moved from.
        at = archive.entries.back().centralEnd;
    }
    // Bytes left over after the counted records are refused; encode() writes back only the records
    // listed here and would lose them.
    if (at != *end)
        return damaged(words::marked("The file {file} is damaged: its ZIP archive has a central directory whose size does not add up."));
    // At most 65534 entries of less than 4 GiB each are added, which 64 bits hold easily. The sum
    // is of claimed sizes, and unpack() later refuses an entry that does not match its claim.
    std::uint64_t inAll = 0;
    for (const Entry& e : archive.entries)
        inAll += e.size;
    if (inAll > static_cast<std::uint64_t>(mostUnpackedInAll))
        return damaged(words::marked("The file {file} is damaged: its ZIP archive claims {size} bytes in all, more than Velkarn unpacks from one archive."), {{"size", static_cast<std::int64_t>(inAll)}});
    // One name, one state: a second entry of a name would be one the player cannot choose.
    std::vector<std::string_view> names;
    // The views point into the entries' own names, so archive.entries must not change while they
    // are in use.
    for (const Entry& e : archive.entries)
        names.emplace_back(e.name);
    std::sort(names.begin(), names.end());
    if (const auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end())
        return damaged(words::marked("The file {file} is damaged: its ZIP archive lists {entry} twice."), {{"entry", inQuotes(*twice)}});
    // Pointers are sorted in place of the entries, which must keep the directory's order for
    // Packing::entry.
    std::vector<const Entry*> byPlace;
    for (const Entry& e : archive.entries)
        byPlace.push_back(&e);
    std::sort(byPlace.begin(), byPlace.end(), [](const Entry* x, const Entry* y) { return x->local < y->local; });
    // Once sorted by start, comparing neighbours is enough, since every entry ends after it
    // starts. encode() depends on this: it copies the bytes from one entry's end to the next one's
    // start, a range that would run backwards if they overlapped.
    for (std::size_t i = 1; i < byPlace.size(); ++i) {
        if (byPlace[i]->local < byPlace[i - 1]->end)
            return damaged(words::marked("The file {file} is damaged: its ZIP archive has entries that overlap."));
    }
    return archive;
}

// An entry unpacked, its sizes and CRC-32 checked, each piece handed to take as it comes:
// nothing is kept here.
Status unpack(std::span<const std::uint8_t> b, const Entry& e, const Piece& take)
{
    // Needs an entry from readArchive() for these same bytes, which has put the range inside the
    // file.
    const auto packed = b.subspan(e.data, e.packed);
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    // The CRC is carried from piece to piece. take() gets its bytes before the totals are known to
    // be right, so a caller must throw them away if unpack() fails.
    const auto counted = [&](std::span<const std::uint8_t> piece) {
        crc = engine::crc32(piece, crc);
        size += piece.size();
        take(piece);
    };
    if (e.method == 0) {
        // A stored entry is its own content; if its packed and unpacked sizes differ, the size
        // test below refuses it.
        counted(packed);
    } else {
        // ZIP holds bare deflate data without zlib's header, hence Raw. The stream must also use
        // up all the packed bytes: anything behind its end counts as damage.
        std::size_t consumed = 0;
        if (auto inflated = inflateEach(packed, Wrapper::Raw, e.size, consumed, counted); !inflated)
            return inflated.failure();
        if (consumed != packed.size())
            return damaged(words::marked("The file {file} is damaged: its ZIP archive has an entry whose sizes do not add up, {entry}."), {{"entry", inQuotes(e.name)}});
    }
    if (size != e.size)
        return damaged(words::marked("The file {file} is damaged: its ZIP archive has an entry whose sizes do not add up, {entry}."), {{"entry", inQuotes(e.name)}});
    if (crc != e.crc)
        return damaged(words::marked("The file {file} is damaged: its ZIP archive has an entry that fails its CRC-32, {entry}."), {{"entry", inQuotes(e.name)}});
    return success();
}

// A state entry's bytes: at most mostQuickState, as readArchive() held its claim to.
Result<Bytes> contents(std::span<const std::uint8_t> b, const Entry& e)
{
    Bytes out;
    out.reserve(e.size);
    if (auto unpacked = unpack(b, e, [&](std::span<const std::uint8_t> piece) {
            out.insert(out.end(), piece.begin(), piece.end());
        });
        !unpacked)
        return unpacked.failure();
    return out;
}

// bsnes's own menu names.
std::string choiceName(const std::string& entry)
{
    // Cuts the last four characters unseen, so the caller must have asked isStateName() first.
    // "Quick/Undo.bst" becomes "Undo Last Save", and "Managed/Castle.bst" becomes "Castle".
    const std::string bare = entry.substr(0, entry.size() - 4);
    if (bare == "Quick/Undo")
        return "Undo Last Save";
    if (bare == "Quick/Redo")
        return "Redo Last Undo";
    if (bare.starts_with("Quick/"))
        return bare.substr(6);
    if (bare.starts_with("Managed/"))
        return bare.substr(8);
    return bare;
}

// DOS packs the years since 1980, the month and the day into 7, 4 and 5 bits, and the hour, minute
// and halved seconds into 5, 6 and 5. A time of 0x6BC0 gives 13 from its top five bits and 30 from
// the next six, so "13:30". The numbers are printed as they stand, even a month of 0.
std::string timeText(std::uint32_t date, std::uint32_t time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", 1980 + (date >> 9), (date >> 5) & 15u, date & 31u,
                  time >> 11, (time >> 5) & 63u);
    return text;
}

// The state a plain open shows: the newest the player saved (a slot or a managed state; a
// tie goes to the later entry); Undo and Redo only when the archive holds nothing else.
std::size_t newest(const std::vector<StateChoice>& states)
{
    const bool anyQuick = std::any_of(states.begin(), states.end(), [](const StateChoice& s) { return s.quick; });
    // The list's size stands for "none yet". An empty list would return it too, so decode()
    // refuses an archive without states before it calls this.
    std::size_t best = states.size();
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (anyQuick && !states[i].quick)
            continue;
        // With >= a later entry of the same stamp wins: stamps 5, 9, 9 pick index 2.
        if (best == states.size() || states[i].stamp >= states[best].stamp)
            best = i;
    }
    return best;
}

bool recognises(const ByteSource& file)
{
    std::array<std::uint8_t, 4> first{};
    // Four bytes are tested first, so that a file of another kind is turned away without being
    // read whole. The second pair, 5 6, is the end record that an archive without entries starts
    // with.
    if (file.size() < 4 || !file.readAt(0, first) || first[0] != 'P' || first[1] != 'K' ||
        !((first[2] == 3 && first[3] == 4) || (first[2] == 5 && first[3] == 6)))
        return false;
    const auto bytes = readWhole(file);
    if (!bytes)
        return false;
    // By the names it lists, or, for an archive cut short before its directory, by its first
    // entry's name.
    std::vector<std::string> names = listedNames(bytes.value());
    const auto b = std::span<const std::uint8_t>(bytes.value());
    // The header's size is tested before its name length is read, and the name's end before the
    // name is. A name the directory already gave may be added again, which does not matter to a
    // search for any match.
    if (b.size() >= localSize && u32(b, 0) == localSignature && localSize + u16(b, 26) <= b.size())
        names.emplace_back(reinterpret_cast<const char*>(b.data() + localSize), u16(b, 26));
    return bsnesNames(names);
}

// An empty chosen means the newest state; otherwise it must equal one of the names choiceName()
// makes, not the entry's path.
Result<Decoded> decode(const ByteSource& file, std::string_view chosen)
{
    auto whole = readWhole(file);
    if (!whole)
        return whole.failure();
    const Bytes& b = whole.value();
    auto archive = readArchive(b);
    if (!archive)
        return archive.failure();
    // Every entry is checked, since a write rewrites the whole archive; only the state shown is
    // kept, decoded.
    Decoded decoded;
    // Leads from a place in decoded.states to one in archive.entries, as other files are skipped.
    // For entries notes.txt, Quick/1.bst and Quick/2.bst it holds 1 and 2.
    std::vector<std::size_t> entryOf;
    for (std::size_t i = 0; i < archive.value().entries.size(); ++i) {
        const Entry& e = archive.value().entries[i];
        // Any other entry is checked as it streams; a write keeps it as it is.
        if (!isStateName(e.name)) {
            if (auto checked = unpack(b, e, [](std::span<const std::uint8_t>) {}); !checked)
                return checked.failure();
            continue;
        }
        // Freed at the end of each round, so only one unpacked state is held at a time.
        auto bst = contents(b, e);
        if (!bst)
            return bst.failure();
        if (auto checked = checkQuickState(bst.value(), e.name); !checked)
            return checked.failure();
        // The date sits above the 16 bits of the time, so comparing two stamps as plain numbers
        // orders them by date first and then by time.
        decoded.states.push_back({choiceName(e.name), timeText(e.date, e.time), e.date << 16 | e.time,
                                  e.name != "Quick/Undo.bst" && e.name != "Quick/Redo.bst"});
        entryOf.push_back(i);
    }
    if (decoded.states.empty())
        return damaged(words::marked("The file {file} is damaged: its ZIP archive holds no bsnes state."));
    std::size_t pick = newest(decoded.states);
    if (!chosen.empty()) {
        const auto named = std::find_if(decoded.states.begin(), decoded.states.end(),
                                        [&](const StateChoice& s) { return s.name == chosen; });
        // The failure carries every name there is, so that the caller can tell which states could
        // have been asked for.
        if (named == decoded.states.end()) {
            Failure failure{.kind = Fault::NoSuchState, .detail = std::string(chosen)};
            for (const StateChoice& s : decoded.states)
                failure.stateNames.push_back(s.name);
            return failure;
        }
        pick = static_cast<std::size_t>(named - decoded.states.begin());
    }
    const Entry& shown = archive.value().entries[entryOf[pick]];
    // Unpacked a second time, because the loop above let go of every state once it was checked.
    auto bst = contents(b, shown);
    if (!bst)
        return bst.failure();
    auto state = readQuickState(bst.value(), shown.name);
    if (!state)
        return state.failure();
    decoded.stream = std::move(state.value().state);
    decoded.inner = &bsnes;
    decoded.chosen = decoded.states[pick].name;
    // Moved last, since b refers to this buffer and the reads above go through it.
    decoded.packing.kept = std::move(whole.value());
    // Counted in the directory's order; encode() parses the same bytes and so finds the same entry
    // at this index.
    decoded.packing.entry = entryOf[pick];
    return decoded;
}

// The DOS date and time of now, as bsnes stamps the entry it saves.
std::pair<std::uint32_t, std::uint32_t> dosNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, while DOS counts from 1980 and from 1. A clock
    // set before 1980 is held to year 0, since a negative number would spoil the other bits.
    const auto date = static_cast<std::uint32_t>((std::max(local.tm_year - 80, 0) << 9) | ((local.tm_mon + 1) << 5) |
                                                 local.tm_mday);
    // Five bits are left for the seconds, so they are halved: 37 is kept as 18.
    const auto time = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return {date, time};
}

// Builds the new archive from the kept one in three parts: the entries with one replaced, the
// central directory with new offsets, and the end record.
Result<Bytes> encode(std::span<const std::uint8_t> stream, const Packing& packing)
{
    const Bytes& old = packing.kept;
    auto archive = readArchive(old);
    // Both tests come before the index is used: a failed parse has no entries, and an index past
    // the list would read outside it.
    if (!archive || packing.entry >= archive.value().entries.size())
        return Failure{.kind = Fault::EncodeFailed, .says = words::marked("The file {file} was not written: the archive could not be read again.")};
    const Archive& a = archive.value();
    const Entry& changed = a.entries[packing.entry];
    // bst must live until writeQuickState() returns, as the preview passed to it is a view into
    // these bytes.
    auto bst = contents(old, changed);
    if (!bst)
        return bst.failure();
    // Decoding checked the entry whole; only its preview is needed again.
    const Bytes data = writeQuickState(stream, quickStatePreview(bst.value()));
    const std::uint32_t crc = engine::crc32(data);
    // The clock is read once, so the local header and the central record get the same stamp.
    const std::pair<std::uint32_t, std::uint32_t> now = dosNow();
    const std::uint32_t date = now.first;
    const std::uint32_t time = now.second;

    // The new local header: the old one's version, name and extra field; stored, the sizes
    // in it (no data descriptor), the time of the write.
    const std::size_t headerEnd = changed.data;
    Bytes header(old.begin() + static_cast<std::ptrdiff_t>(changed.local),
                 old.begin() + static_cast<std::ptrdiff_t>(headerEnd));
    // The local header and the central record give the same facts in the same order, from
    // bytes 6 and 8 on.
    const std::uint32_t flags = changed.flags & ~static_cast<std::uint32_t>(hasDescriptor);
    // Called with 6 it writes the local header's method at 8, time at 10, date at 12, CRC at 14
    // and sizes at 18 and 22. Called with 8 it writes each two bytes later, where the central
    // record has them. These are the places readArchive() reads, so the two copies must stay
    // alike.
    const auto stamp = [&](Bytes& record, std::size_t at) {
        put16(record, at, flags);
        put16(record, at + 2, 0); // stored
        put16(record, at + 4, time);
        put16(record, at + 6, date);
        put32(record, at + 8, crc);
        // The entry is stored, so its packed and unpacked sizes are the same number.
        put32(record, at + 12, static_cast<std::uint32_t>(data.size()));
        put32(record, at + 16, static_cast<std::uint32_t>(data.size()));
    };
    stamp(header, 6);

    // Everything before the central directory, in its order, with the entry replaced; the
    // bytes between entries (if any) kept.
    Bytes out;
    // Enough for the whole result: the new header is as long as the old one, and the other parts
    // are only copied or dropped.
    out.reserve(old.size() + data.size());
    std::vector<std::size_t> movedTo(a.entries.size());
    std::size_t at = 0;
    // The entries' indices by their place in the file, because the copying below runs through the
    // old bytes once from front to back.
    std::vector<std::size_t> order(a.entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t x, std::size_t y) { return a.entries[x].local < a.entries[y].local; });
    for (const std::size_t i : order) {
        const Entry& e = a.entries[i];
        out.insert(out.end(), old.begin() + static_cast<std::ptrdiff_t>(at),
                   old.begin() + static_cast<std::ptrdiff_t>(e.local));
        // Taken after the gap is copied and before the header, so it is where the local header now
        // starts. If an entry at 0 to 100 is replaced by one of 130 bytes, the entry that began at
        // 100 now begins at 130.
        movedTo[i] = out.size();
        if (i == packing.entry) {
            out.insert(out.end(), header.begin(), header.end());
            out.insert(out.end(), data.begin(), data.end());
        } else {
            out.insert(out.end(), old.begin() + static_cast<std::ptrdiff_t>(e.local),
                       old.begin() + static_cast<std::ptrdiff_t>(e.end));
        }
        // Skips the whole old entry, so the replaced one's data and data descriptor are left
        // behind.
        at = e.end;
    }
    out.insert(out.end(), old.begin() + static_cast<std::ptrdiff_t>(at),
               old.begin() + static_cast<std::ptrdiff_t>(a.central));

    // The central directory in its order: each record as it was, where its entry now lies;
    // the changed entry's with its new facts.
    const std::size_t central = out.size();
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const Entry& e = a.entries[i];
        Bytes record(old.begin() + static_cast<std::ptrdiff_t>(e.central),
                     old.begin() + static_cast<std::ptrdiff_t>(e.centralEnd));
        // Byte 42 holds the local header's offset. It is set for every record, since each entry
        // behind the changed one may have moved.
        put32(record, 42, static_cast<std::uint32_t>(movedTo[i]));
        if (i == packing.entry)
            stamp(record, 8);
        out.insert(out.end(), record.begin(), record.end());
    }
    // Copied to the end of the file, which takes the archive's comment along. The entry counts
    // stay right, as no entry is added or removed.
    Bytes end(old.begin() + static_cast<std::ptrdiff_t>(a.endRecord), old.end());
    put32(end, 12, static_cast<std::uint32_t>(out.size() - central));
    put32(end, 16, static_cast<std::uint32_t>(central));
    out.insert(out.end(), end.begin(), end.end());
    // Tested after the fact, yet it covers the casts to 32 bits above: every offset and size
    // written is no larger than the whole output, so if that fits, they all did.
    if (out.size() > 0xFFFFFFFFu)
        return Failure{.kind = Fault::EncodeFailed, .says = words::marked("The file {file} was not written: the archive would need ZIP64.")};
    return out;
}

// The named state's preview: its entry alone unpacked, every other left as it lies.
std::optional<Picture> picture(std::span<const std::uint8_t> file, std::string_view state)
{
    // Checks the archive's structure in full but unpacks only the entry asked for. Any failure
    // gives no picture, without a message.
    auto archive = readArchive(file);
    if (!archive)
        return std::nullopt;
    for (const Entry& e : archive.value().entries) {
        // isStateName() must come first, because choiceName() cuts four characters from whatever
        // it is given.
        if (!isStateName(e.name) || choiceName(e.name) != state)
            continue;
        auto bst = contents(file, e);
        if (!bst)
            return std::nullopt;
        return quickStatePicture(bst.value());
    }
    return std::nullopt;
}

} // namespace

// The one way in from outside: the functions above have no linkage beyond this file and are
// reached through these pointers.
const ContainerFormat bsnesArchive{"bsnes (.bsz)", recognises, decode, encode, Container::BsnesArchive, picture};

} // namespace velkarn::savestate::formats
