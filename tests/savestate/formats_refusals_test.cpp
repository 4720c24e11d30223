// Files Velkarn does not edit, and damaged ones: unmeasured layouts, other emulators'
// states, archives, broken containers, hostile sizes. Each is refused by reading and by
// writing, says what it is, and is left as it was.
#include "savestate/game/inventory.h"
#include "savestate/openstate.h"
#include "savestate/files/wholefile.h"
#include "support/edits.h"
#include "support/emulatorfiles.h"
#include "support/emulatorstates.h"
#include "support/failingcalls.h"
#include "support/largestallocation.h"
#include "support/statefile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace velkarn::savestate;
using namespace velkarn::testing;
namespace fs = std::filesystem;

Bytes fixture(const char* name) { return readAll(emulatorFixture(name)); }

// Overwrites width bytes from at with value, lowest byte first, as the headers edited here store
// their numbers: 317000 (0x4D648) in four bytes becomes 48 D6 04 00. The vector is not grown, so
// at + width must lie within it, and width is at most 8, the size of value.
void setLittle(Bytes& bytes, std::size_t at, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The characters alone, without a closing zero, so the result can be searched for in a stream or
// spliced into one.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A Mesen 2 body with one entry's name changed, packed again.
Bytes mesenRenaming(const std::string& from, const std::string& to)
{
    // from must occur in the body, and both names must be equally long: the new name is copied
    // over the old one in place, which leaves every later entry at its offset. The kept part goes
    // back unchanged around the repacked body, so the missing name is all there is to refuse.
    Unmessed state = unmesen(fixture("mesen2_sa1.mss"));
    const Bytes name = text(from);
    const auto at = std::search(state.body.begin(), state.body.end(), name.begin(), name.end());
    const Bytes replacement = text(to);
    std::copy(replacement.begin(), replacement.end(), at);
    return mesenOf(state.kept, state.body);
}

// States of emulators Velkarn knows, in versions, settings or games it has not measured,
// and files it knows but does not edit: each is refused by reading and by writing, says
// what it is, and is left as it was. All but the ZIP archives are made by hand from the
// emulators' own states.
TEST_F(EmulatorStates, UnmeasuredLayoutsAndOtherFilesAreRefusedUntouched)
{
    // One refused file. make runs when the loop reaches its row, so each row starts from a fresh
    // copy of its fixture. says may be just a part of the message, as the path in front of it
    // differs from run to run.
    struct Case {
        const char* name;
        const char* fileName;
        std::function<Bytes()> make;
        Fault kind;
        const char* says;
    };
    const Case cases[] = {
        {"bsnes of another version", "slot.state",
         [] {
             // The version text starts at byte 8, behind the length at byte 4. Five bytes are
             // written, zeros included, so that nothing of the fixture's 115.1 is left behind the
             // new number.
             Bytes b = fixture("bsnes115_sa1.state");
             std::copy_n("116\0\0", 5, b.begin() + 8);
             return b;
         },
         Fault::UnknownLayout,
         "is a bsnes 116 state: Velkarn knows the states of bsnes 115, bsnes-hd 114.2 and bsnes-mercury 27, and not "
         "where this one keeps the game's memory."},
        {"bsnes of a length not measured", "slot.state",
         [] {
             // One byte more than the fixture's 317254, with the length field at byte 4 brought
             // along. A field that disagrees with the file is a different fault, reported as
             // damage and tested further down.
             Bytes b = fixture("bsnes115_sa1.state");
             b.push_back(0);
             setLittle(b, 4, b.size(), 4);
             return b;
         },
         Fault::UnknownLayout,
         "is a bsnes 115.1 state of 317255 bytes, a length Velkarn has not measured for the game's cartridge: it may "
         "be another game's state, and Velkarn does not guess where it keeps the game's memory."},
        {"bsnes of another serializer", "slot.state",
         [] {
             // This state keeps its serializer version at byte 4, where the bsnes 115 state has
             // its length. 26 is one below the version Velkarn knows.
             Bytes b = fixture("bsnes_mercury_balanced_sa1.state");
             setLittle(b, 4, 26, 4);
             return b;
         },
         Fault::UnknownLayout, "is a bsnes state of serializer version 26"},
        {"bsnes-mercury of another profile", "slot.state",
         [] {
             // The profile's name is at byte 584. Three zeros follow the five letters, so no end
             // of the old name can show up in the one the message quotes.
             Bytes b = fixture("bsnes_mercury_balanced_sa1.state");
             std::copy_n("Turbo\0\0\0", 8, b.begin() + 584);
             return b;
         },
         Fault::UnknownLayout, "is a bsnes-mercury 27 state of a profile Velkarn does not know (\"Turbo\")"},
        {"Mesen 2 of format version 3", "slot.mss",
         [] {
             // The format version is a four-byte number at byte 7, and the console type follows it
             // at byte 11.
             Bytes b = fixture("mesen2_sa1.mss");
             setLittle(b, 7, 3, 4);
             return b;
         },
         Fault::UnknownLayout, "is a Mesen 2 state of format version 3, which Velkarn does not know"},
        {"Mesen 2 of another console", "slot.mss",
         [] {
             // The body is still that of an SNES state, so the console type in the header is
             // enough to have the file refused.
             Bytes b = fixture("mesen2_sa1.mss");
             setLittle(b, 11, 1, 4);
             return b;
         },
         Fault::UnknownLayout, "is a Mesen 2 state of another console (console type 1), not of the SNES."},
        {"Mesen 2 with an uncompressed body", "slot.mss",
         [] {
             // Byte 0xBB says whether the body is packed. The body itself stays packed here; the
             // refusal rests on the mark alone.
             Bytes b = fixture("mesen2_sa1.mss");
             b[0xBB] = 0;
             return b;
         },
         Fault::UnknownLayout, "is a Mesen 2 state with an uncompressed body, which Velkarn does not edit"},
        {"Mesen 2 without work RAM", "slot.mss", [] { return mesenRenaming("memoryManager.workRam", "memoryManager.workRaX"); },
         Fault::Damaged, "is damaged: its Mesen 2 state holds no work RAM (memoryManager.workRam)."},
        {"Mesen 2 without BW-RAM", "slot.mss", [] { return mesenRenaming("cart.saveRam", "cart.saveRaX"); },
         Fault::Damaged, "is damaged: its Mesen 2 state holds no cartridge RAM (cart.saveRam)."},
        {"another ZIP archive", "photos.zip", [] { return Bytes{'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0}; },
         Fault::OtherEmulator, "is a ZIP archive, not a save state."},
        {"RetroArch around an unknown core", "slot.state",
         [] {
             // Eight bytes of signature and an eight-byte block header come first, so the core's
             // own state starts at byte 16. Its first four bytes are the ones the message quotes.
             Bytes b = fixture("retroarch_bsnes115_sa1_uncompressed.state");
             std::copy_n("XST1", 4, b.begin() + 16);
             return b;
         },
         Fault::OtherEmulator,
         "is a RetroArch state of a core Velkarn does not know (its state starts with \"XST1\"): it edits RetroArch "
         "states of a Snes9x, bsnes, Beetle Supafaust or snes9x2005 core."},
        // ares: its own states, never called bsnes's.
        {"ares of another version", "Game.bs1",
         [] {
             // The version text starts at byte 5. The new one is as long as the fixture's v146, so
             // nothing behind it moves.
             Bytes b = fixture("ares148_sa1.bs1");
             std::copy_n("v150", 4, b.begin() + 5);
             return b;
         },
         Fault::UnknownLayout,
         "is an ares state of version \"v150\": Velkarn knows the states of ares v126 (version 125) and v148 (version "
         "v146), and not where this one keeps the game's memory."},
        {"ares of a PPU not measured", "Game.bs1",
         [] {
             // One byte tells which PPU the state was made with. Length and version stay as they
             // were, so neither of those checks can be the one that answers.
             Bytes b = fixture("ares148_sa1.bs1");
             b[0x215] = 2;
             return b;
         },
         Fault::UnknownLayout, "is an ares v148 state of a PPU Velkarn does not know (2)"},
        {"ares of a length not measured", "Game.bs1",
         [] {
             // The fixture has 300983 bytes, and one more is already a length nobody measured.
             // Lengths are matched exactly, with no tolerance.
             Bytes b = fixture("ares126_sa1.bs1");
             b.push_back(0);
             return b;
         },
         Fault::UnknownLayout,
         "is an ares v126 state of 300984 bytes, a length Velkarn has not measured for the game's cartridge: it may be "
         "cut short or another game's state, and Velkarn does not guess where it keeps the game's memory."},
        {"ares cut short", "Game.bs1",
         [] {
             // 300988 bytes less 100. The cut is reported as an unknown layout and not as damage,
             // because the length alone does not tell a cut from another game's state.
             Bytes b = fixture("ares148_sa1.bs1");
             b.resize(b.size() - 100);
             return b;
         },
         Fault::UnknownLayout, "is an ares v148 state of 300888 bytes, a length Velkarn has not measured"},
        {"bsnes archive of states claiming 16 MiB each", "Game.bsz", [] { return hostileArchive(Hostile::HugeClaims); },
         Fault::UnknownLayout,
         "is a bsnes archive whose state \"Managed/Hoard 1.bst\" unpacks to 16777000 bytes, a length Velkarn has not "
         "measured for the game's cartridge: it may be another game's state, and Velkarn does not guess where it keeps "
         "the game's memory."},
        {"bsnes archive of a state of a length bsnes never writes", "Game.bsz",
         [] { return hostileArchive(Hostile::UnmeasuredLength); }, Fault::UnknownLayout,
         "is a bsnes archive whose state \"Quick/Slot 1.bst\" unpacks to 4000000 bytes, a length Velkarn has not "
         "measured"},
        {"loose bsnes state of a length bsnes never writes", "Slot 1.bst",
         [] {
             // Bytes 12 to 19 hold the length the state unpacks to. 317253 is only one more than
             // 317252, which a row of the damage table uses as a length bsnes does write, so a
             // near miss counts as unknown.
             Bytes b = fixture("bsnes115_sa1_slot1.bst");
             setLittle(b, 12, 317253, 8);
             return b;
         },
         Fault::UnknownLayout,
         "is a bsnes quick state whose state unpacks to 317253 bytes, a length Velkarn has not measured for the game's "
         "cartridge"},
        // The handhelds' cores. Supafaust's sections hold no lengths, and the core takes any
        // stream: its one length and every section where the core writes it.
        {"Beetle Supafaust cut short", "Game.state",
         [] {
             // The last byte goes and 301609 becomes 301608; that difference alone gets the file
             // refused.
             Bytes b = fixture("supafaust_sa1.state");
             b.pop_back();
             return b;
         },
         Fault::UnknownLayout,
         "is a Beetle Supafaust state of 301608 bytes, a length Velkarn has not measured for the game's cartridge"},
        {"Beetle Supafaust with a section renamed", "Game.state",
         [] {
             // Turns the third letter of the name at 0x30788, so that PPU reads PPV. The length is
             // untouched and passes, which leaves the check on the sections to answer, this time
             // with damage.
             Bytes b = fixture("supafaust_sa1.state");
             b[0x30788 + 2] = 'V'; // PPU
             return b;
         },
         Fault::Damaged, "is damaged: its Beetle Supafaust section \"PPU\" is not where the core writes it."},
        {"snes9x2005 of a length not measured", "Game.sfc.st0",
         [] {
             Bytes b = fixture("snes9x2005_plus_sa1.state");
             b.push_back(0);
             return b;
         },
         Fault::UnknownLayout,
         "is a snes9x2005 state of 564545 bytes, a length Velkarn has not measured for the game's cartridge"},
        {"Mednafen state of another module", "Game.mc0",
         [] {
             // The edit is made in the unpacked stream, which is then packed again, so the gzip
             // check passes and the section names are reached. Four letters replace four, and no
             // later section moves.
             Bytes b = gunzip(fixture("mednafen_snes_faust_sa1.mc0"));
             std::copy_n("PCE_", 4, b.begin() + 0x2A0CC); // the SNES section
             return gzipOf(b);
         },
         Fault::UnknownLayout,
         "is a Mednafen state of a system or module Velkarn does not edit (its sections: \"MDFNRINP PCE_ CPU"},
        {"Mednafen snes state whose bsnes state is cut short", "Game.mc0",
         [] {
             // 100 bytes fewer in OmniCat: its size, DATA's length and the header's length say so.
             Bytes b = gunzip(fixture("mednafen_snes_sa1.mc0"));
             // Takes 100 bytes out of the middle of the inner bsnes state, which leaves 334043 -
             // 100 = 333943, the length the message gives.
             b.erase(b.begin() + 0x2A0FC + 333900, b.begin() + 0x2A0FC + 334000);
             // Three lengths enclose the cut: the variable's, its section's and the whole
             // stream's. All of them are brought into line, so the inner state's own length is the
             // one thing left to refuse. The last is taken from b.size(), which no longer counts
             // the erased bytes, so it has to come after the erase.
             setLittle(b, 0x2A0F8, 334043 - 100, 4);
             setLittle(b, 0x2A0CC + 32, 335141 - 100, 4);
             setLittle(b, 20, b.size(), 4);
             return gzipOf(b);
         },
         Fault::UnknownLayout, "is a state of Mednafen's snes module whose bsnes state is 333943 bytes"},
        {"Mednafen state of a big-endian computer", "Game.mc0",
         [] {
             // Byte 23 is the top byte of the length stored from byte 20. Its highest bit marks
             // the byte order, and the rest of the length is left alone.
             Bytes b = gunzip(fixture("mednafen_snes_faust_sa1.mc0"));
             b[23] |= 0x80;
             return gzipOf(b);
         },
         Fault::UnknownLayout, "is a Mednafen state written on a big-endian computer"},
        {"Mednafen state without its gzip", "Game.mc0", [] { return gunzip(fixture("mednafen_snes_faust_sa1.mc0")); },
         Fault::OtherEmulator, "is a Mednafen state without the gzip around it"},
    };
    for (const Case& c : cases) {
        const fs::path path = folder.path() / c.fileName;
        const Bytes before = c.make();
        writeAll(path, before);
        const auto read = readFields(path, totals);
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_EQ(read.failure().kind, c.kind) << c.name << ": " << read.error();
        EXPECT_NE(read.error().find(c.says), std::string::npos) << c.name << ": " << read.error();
        // Writing meets the same file and must fail with the same kind of fault. A backup is asked
        // for too, so that one made before the refusal would show up as a second name in the
        // folder.
        const Typed edit{coins, "5"};
        const auto written = submitTyped(path, totals, {&edit, 1}, true);
        ASSERT_TRUE(written.answer.failure) << c.name;
        EXPECT_EQ(written.answer.failure->kind, c.kind) << c.name;
        EXPECT_EQ(readAll(path), before) << c.name;
        EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{c.fileName}) << c.name;
        // Many rows share a file name, and the folder check above expects exactly one file, so
        // each row clears its own away.
        fs::remove(path);
    }
}

// bsnes's own Slot 1, damaged, alone in an archive that is otherwise sound.
Bytes slotOne(const std::function<void(Bytes&)>& damage)
{
    // A .bst has 12 bytes of header, with the packed state's size at byte 4, then the state and
    // then the preview. Here 135411 + 1439 = 136850 bytes follow the header. The damage is done
    // before zipping, so the archive's own sizes and CRC-32 fit the damaged bytes and the refusal
    // has to come from reading the state inside.
    Bytes bst = readAll(emulatorFixture("bsnes115_sa1_slot1.bst"));
    damage(bst);
    return zipOf({{"Quick/Slot 1.bst", bst}}, false, false);
}

// Reads four bytes, lowest first, and needs all four to lie within b. The top byte is widened
// before its shift because, as an int, a value of 0x80 or more would reach the sign bit.
std::size_t little(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::size_t>(b[at + 3]) << 24;
}

TEST_F(EmulatorStates, DamagedFilesAreRefusedAndNothingIsWritten)
{
    // One damaged file. There is no kind of fault to compare here, so the message has to show
    // which check answered. For a row without a fixture, damage is handed an empty vector and
    // builds the whole file in it.
    struct Damage {
        const char* name;
        const char* fixture; // the file to damage; none: the bytes are built from nothing
        std::function<void(Bytes&)> damage;
        const char* says;
    };
    // Offsets the short rows rely on: a gzip file ends with its CRC-32 and then its unpacked size,
    // four bytes each, so the CRC is at size - 8. An RZIP header has its version at byte 6, the
    // chunk size at 8 and the total length at 12. A Mesen 2 file gives its body's unpacked length
    // at 0xBC; 354651 and 354653 are one to either side of the true one.
    const Damage damages[] = {
        {"truncated gzip", "snes9x_sa1.000",
         [](Bytes& b) { b.resize(b.size() - 100); },
         "is damaged: its compressed data ends early"},
        {"gzip with a wrong CRC", "snes9x_sa1.000",
         [](Bytes& b) { b[b.size() - 8] ^= 0xFF; },
         "is damaged: its gzip data is corrupt or fails its check"},
        {"gzip with bytes after it", "snes9x_sa1_noshot.000",
         [](Bytes& b) { b.push_back(0); },
         "is damaged: it has 1 bytes after its gzip data"},
        {"RZIP header claiming a terabyte", "retroarch_snes9x_sa1.state",
         [](Bytes& b) { setLittle(b, 12, std::uint64_t{1} << 40, 8); },
         "is damaged: its RZIP header claims 1099511627776 bytes"},
        {"RZIP chunk inflating past its chunk size", "retroarch_snes9x_sa1.state",
         [](Bytes& b) { setLittle(b, 8, 4096, 4); },
         "is damaged: its compressed data unpacks to more than it says"},
        {"truncated RZIP", "retroarch_snes9x_sa1.state",
         [](Bytes& b) { b.resize(b.size() - 50); },
         "is damaged: an RZIP chunk runs past the end of the file"},
        {"RZIP of another version", "retroarch_snes9x_sa1.state",
         [](Bytes& b) { b[6] = 2; },
         "says version 2, and Velkarn reads version 1"},
        {"Snes9x block running past the end", "snes9x_sa1.state",
         [](Bytes& b) {
             // A Snes9x block header takes 11 bytes: a three-letter name, a colon, six digits and
             // a colon. The work RAM's data starts at 0x010B97, so its header lies just before
             // that. The new header is equally long and leaves the data in place while it claims
             // 999999 bytes.
             const Bytes longer = text("RAM:999999:");
             std::copy(longer.begin(), longer.end(), b.begin() + 0x010B97 - 11);
         },
         "is damaged: its Snes9x block RAM runs past the end of the stream"},
        {"Snes9x work RAM short of 128 KiB", nullptr,
         [](Bytes& b) {
             // A stream built from nothing: the signature line, then a RAM block whose header and
             // data agree on 100 bytes. As a block it is well formed, so only a comparison with
             // the console's 131072 bytes of work RAM can refuse it.
             b = text("#!s9xsnp:0012\nRAM:000100:");
             b.resize(b.size() + 100, 0x55);
             // The SRA block is complete, with all the 32768 bytes it announces, so the short RAM
             // block is the one complaint left.
             const Bytes sra = text("SRA:032768:");
             b.insert(b.end(), sra.begin(), sra.end());
             b.resize(b.size() + 32768, 0);
         },
         "is damaged: its work RAM block (RAM) holds 100 bytes instead of 131072"},
        {"Snes9x stream cut inside a header", "snes9x_sa1.state",
         [](Bytes& b) { b.resize(0x010B97 - 5); },
         "is damaged: its Snes9x stream ends inside a block header"},
        {"bsnes length field that lies", "bsnes115_sa1.state",
         [](Bytes& b) { setLittle(b, 4, 317000, 4); },
         "is damaged: its bsnes header gives a length of 317000 bytes, and the state has 317254"},
        {"bsnes cut inside its header", "bsnes115_sa1.state",
         [](Bytes& b) { b.resize(300); },
         "is damaged: its bsnes header is cut short"},
        {"truncated Mesen 2 body", "mesen2_sa1.mss",
         [](Bytes& b) { b.resize(b.size() - 100); },
         "is damaged: its Mesen 2 body runs past the end of the file"},
        {"Mesen 2 body longer than it says", "mesen2_sa1.mss",
         [](Bytes& b) { setLittle(b, 0xBC, 354651, 4); },
         "is damaged: its compressed data unpacks to more than it says"},
        {"Mesen 2 body shorter than it says", "mesen2_sa1.mss",
         [](Bytes& b) { setLittle(b, 0xBC, 354653, 4); },
         "is damaged: its Mesen 2 body does not unpack to the length it gives"},
        {"Mesen 2 body claiming more than it can pack", "mesen2_sa1.mss",
         [](Bytes& b) { setLittle(b, 0xBC, 0xFFFFFFFF, 4); },
         "is damaged: its Mesen 2 body claims 4294967295 bytes, more than its 308574 packed bytes can hold"},
        {"Mesen 2 entry running past the body's end", nullptr,
         [](Bytes& b) {
             // The claim is set inside the unpacked body, which is then packed again, so unpacking
             // succeeds and the walk through the entries is reached.
             Unmessed state = unmesen(fixture("mesen2_sa1.mss"));
             // The largest signed 32-bit number. Added to an offset in that width it would
             // overflow, so this row also tries how the end of an entry is worked out.
             setLittle(state.body, 576, 0x7FFFFFFF, 4); // memoryManager.workRam's size
             b = mesenOf(state.kept, state.body);
         },
         "is damaged: its Mesen 2 entry \"memoryManager.workRam\" runs past the end of the state"},
        // Standalone bsnes's archive: the first entry's local header at 0, its .bst at 46, the
        // state's runs from 58; the end record the last 22 bytes.
        {"bsnes archive entry failing its CRC-32", "bsnes115_sa1.bsz", [](Bytes& b) { b[46 + 12 + 200] ^= 1; },
         "is damaged: its ZIP archive has an entry that fails its CRC-32, \"Quick/Slot 1.bst\""},
        {"bsnes archive entry whose sizes do not add up", "bsnes115_sa1.bsz",
         [](Bytes& b) { setLittle(b, 18, 136863, 4); },
         "is damaged: its ZIP archive has an entry whose sizes do not add up, \"Quick/Slot 1.bst\""},
        {"bsnes archive with an encrypted entry", "bsnes115_sa1.bsz",
         [](Bytes& b) {
             // ZIP marks encryption in bit 0 of an entry's flags, which are stored twice: at byte
             // 6 of the local header and at byte 8 of the central directory's record. Both are set
             // so that the two copies agree.
             b[6] |= 1;
             // The end record takes the file's last 22 bytes and holds the start of the central
             // directory 16 bytes in, which is size - 6.
             b[little(b, b.size() - 6) + 8] |= 1;
         },
         "is damaged: its ZIP archive has an encrypted entry, \"Quick/Slot 1.bst\""},
        {"bsnes archive as ZIP64", "bsnes115_sa1.bsz", [](Bytes& b) { setLittle(b, b.size() - 12, 0xFFFF, 2); },
         "is damaged: its ZIP archive is a ZIP64 archive, which bsnes does not write"},
        {"bsnes archive split over several files", "bsnes115_sa1.bsz", [](Bytes& b) { setLittle(b, b.size() - 18, 1, 2); },
         "is damaged: its ZIP archive is split over several files"},
        {"bsnes archive holding no state", nullptr,
         [](Bytes& b) { b = zipOf({{"Quick/notes.txt", text("a note")}}, false, false); },
         "is damaged: its ZIP archive holds no bsnes state"},
        {"bsnes state whose sizes do not add up", nullptr, [](Bytes& b) { b = slotOne([](Bytes& bst) { setLittle(bst, 4, 135412, 4); }); },
         "is damaged: its state \"Quick/Slot 1.bst\" says 135412 and 1439 bytes but holds 136850"},
        {"bsnes state of another signature", nullptr, [](Bytes& b) { b = slotOne([](Bytes& bst) { bst[3] = 0x5B; }); },
         "is damaged: its state \"Quick/Slot 1.bst\" does not start like a bsnes quick state"},
        // Lengths bsnes writes, claimed by a state of another.
        {"bsnes state whose runs overrun its length", nullptr,
         [](Bytes& b) { b = slotOne([](Bytes& bst) { setLittle(bst, 12, 317252, 4); }); },
         "is damaged: its state \"Quick/Slot 1.bst\" runs past its length"},
        {"bsnes state whose runs stop short of its length", nullptr,
         [](Bytes& b) { b = slotOne([](Bytes& bst) { setLittle(bst, 12, 322635, 4); }); },
         "is damaged: its state \"Quick/Slot 1.bst\" stops short of its length"},
        {"bsnes preview of a size bsnes never writes", nullptr,
         [](Bytes& b) { b = slotOne([](Bytes& bst) { setLittle(bst, 12 + 135411, 122882, 4); }); },
         "is damaged: its state \"Quick/Slot 1.bst\"'s preview claims 122882 bytes, and bsnes's hold 122880"},
        {"bsnes archive naming a state twice", nullptr, [](Bytes& b) { b = hostileArchive(Hostile::NamedTwice); },
         "is damaged: its ZIP archive lists \"Quick/Slot 1.bst\" twice"},
        {"bsnes archive entry larger than any state", nullptr,
         [](Bytes& b) { b = hostileArchive(Hostile::OversizedEntry); },
         "is damaged: its ZIP archive has a state that claims 2097152 bytes, more than a bsnes quick state takes, "
         "\"Quick/Slot 1.bst\""},
        {"bsnes archive unpacking past its bound in all", nullptr, [](Bytes& b) { b = hostileArchive(Hostile::OverBudget); },
         "is damaged: its ZIP archive claims 34739870 bytes in all, more than Velkarn unpacks from one archive"},
        {"loose bsnes state cut short", "bsnes115_sa1_slot1.bst", [](Bytes& b) { b.resize(b.size() - 1); },
         "is damaged: its bsnes quick state says 135411 and 1439 bytes but holds 136849"},
        {"RetroArch core state running past the end", "retroarch_snes9x_sa1_uncompressed.state",
         [](Bytes& b) { setLittle(b, 12, 0xFFFFFFFF, 4); },
         "is damaged: its RetroArch block \"MEM \" runs past the end of the file"},
    };
    for (const Damage& damage : damages) {
        // One name serves every row, though the contents are gzip, RZIP, ZIP and more, so the
        // format has to be told by the bytes and not by the extension.
        const fs::path path = folder.path() / "damaged.state";
        Bytes bytes = damage.fixture ? fixture(damage.fixture) : Bytes{};
        damage.damage(bytes);
        writeAll(path, bytes);
        const auto read = readFields(path, totals);
        ASSERT_FALSE(read.ok()) << damage.name;
        EXPECT_NE(read.error().find(damage.says), std::string::npos) << damage.name << ": " << read.error();
        const Typed edit{coins, "5"};
        const auto written = submitTyped(path, totals, {&edit, 1}, true);
        // Any failure will do for the write, as the read above has already shown the cause.
        ASSERT_TRUE(written.answer.failure) << damage.name;
        EXPECT_EQ(readAll(path), bytes) << damage.name;
        // Neither the backup that was asked for nor a half-written file may stay behind.
        EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{"damaged.state"}) << damage.name;
        fs::remove(path);
    }
}

// A gzip state that unpacks past 16 MiB is refused before it fills memory, even when every
// byte of it would make a well-formed state and its size trailer tells the truth.
TEST_F(EmulatorStates, UnpackingStopsAt16MiB)
{
    Bytes stream = gunzip(fixture("snes9x_sa1_noshot.000"));
    // Exactly 16 MiB, so the state in front of the padding takes the total past the limit.
    const std::size_t padding = 16 * 1024 * 1024;
    // Six digits cannot hold 16777216, which has eight. Such a length is stored as two dashes and
    // four binary bytes in the same six places. The steps below append PAD: with six dashes, cut
    // the dashes off again, then add two dashes, the bytes 01 00 00 00 and the colon, so the
    // header keeps its 11 bytes.
    const Bytes header = text("PAD:------:");
    stream.insert(stream.end(), header.begin(), header.end() - 1);
    // Highest byte first, the opposite of what setLittle writes.
    const std::uint8_t length[] = {static_cast<std::uint8_t>(padding >> 24), static_cast<std::uint8_t>(padding >> 16),
                                   static_cast<std::uint8_t>(padding >> 8), static_cast<std::uint8_t>(padding)};
    stream.erase(stream.end() - 6, stream.end());
    stream.insert(stream.end(), {'-', '-'});
    stream.insert(stream.end(), std::begin(length), std::end(length));
    stream.push_back(':');
    stream.resize(stream.size() + padding, 0);
    const fs::path path = folder.path() / "huge.000";
    writeAll(path, gzipOf(stream));
    const Bytes before = readAll(path);
    // The zeros pack to very little, so a limit on the size of the file itself would not stop this
    // one.
    EXPECT_LT(before.size(), 1024u * 1024); // small on disk, huge unpacked

    const auto read = readFields(path, totals);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure().kind, Fault::Damaged);
    // The sentence is the one used for data that outgrows its claim, although here the trailer and
    // the data agree and it is the limit that was passed.
    EXPECT_EQ(read.error(), "The file \"" + path.string() + "\"" +
                                " is damaged: its compressed data unpacks to more than it says.");
    EXPECT_EQ(readAll(path), before);
}

// A gzip member is held to the size its trailer claims: a small file whose deflate data
// unpacks far past its claim is refused without ever holding more than the claim. The
// largest block of memory the refusal takes is measured, not its time.
TEST_F(EmulatorStates, AGzipThatUnpacksPastItsClaimIsRefusedAtTheClaimsSize)
{
    // 20 MiB of zeros (past the 16 MiB limit too), packed, with a trailer claiming 1000 bytes.
    Bytes file = gzipOf(Bytes(20 * 1024 * 1024, 0));
    // The last four bytes of a gzip file give its unpacked size, lowest byte first. The CRC-32
    // before them is left as it was, so the size is the only false statement in the file.
    setLittle(file, file.size() - 4, 1000, 4);
    EXPECT_LT(file.size(), 128u * 1024); // small on disk
    const fs::path path = folder.path() / "claims-little.000";
    writeAll(path, file);

    std::size_t largest = 0;
    // Declared outside the block to outlive it, and started with a failure that the call
    // overwrites.
    Result<std::vector<int>> read = Failure{Fault::NoFileChosen};
    {
        // The block holds little but the read, because the expectations below build strings of
        // their own that have no place in the measurement.
        const LargestAllocation watch;
        read = readFields(path, totals);
        largest = watch.largest();
    }
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "The file \"" + path.string() + "\"" +
                                " is damaged: its compressed data unpacks to more than it says.");
    // The file itself, read whole, is the largest block: nothing near the 20 MiB it unpacks to.
    EXPECT_LT(largest, 1024u * 1024) << largest;
    EXPECT_EQ(readAll(path), file);
}

// RetroArch reads each chunk to its end, however short; a short chunk in the middle moves
// every later byte, and the fields are found after it all the same.
TEST_F(EmulatorStates, AShortRzipChunkInTheMiddleIsReadOnFromItsEnd)
{
    const Bytes stream = unrzip(fixture("retroarch_snes9x_sa1.state")).stream;
    const fs::path path = folder.path() / "short chunk.state";
    // The chunks unpack to 131072, 1000 and 131072 bytes, so the third starts at 132072 and not at
    // 262144. The cookies at offset 212106 are then 80034 bytes into the third chunk, while
    // dividing by the chunk size would look for them in the second.
    writeAll(path, rzipOf(stream, 131072, {131072, 1000, 131072}));
    const auto read = readFields(path, characterBlock(Character::Mario));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), (std::vector<int>{30806, 90, 15525, -26941, 190, 239, 105, 15, 240, 52, 18}));

    // The cookies lie behind the short chunk, so the write has to find its place after it too.
    const Typed stored{cookies, "7"};
    EXPECT_EQ(outcomeText(submitTyped(path, totals, {&stored, 1}, false).answer), "");
    const Unrzipped after = unrzip(readAll(path));
    // The header goes on naming the full chunk size, although one chunk of the file that was read
    // was shorter.
    EXPECT_EQ(after.chunkSize, 131072u);
    // Only the unpacked streams are compared, so the test does not fix how the written file is
    // divided into chunks. Position 212107 counts from 1.
    EXPECT_EQ(changedPositions(stream, after.stream), std::vector<std::int64_t>{212107});
}

} // namespace
