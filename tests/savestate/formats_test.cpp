// Save states written by real emulators: each kind shows the stored values, takes an edit
// at exactly its fields and stays the kind it was; damaged files and other emulators'
// states are refused untouched; a compressed state that cannot be replaced stays whole.
#include "savestate/openstate.h"
#include "support/edits.h"
#include "savestate/game/inventory.h"
#include "savestate/openstate.h"
#include "savestate/files/wholefile.h"
#include "support/emulatorfiles.h"
#include "support/failingcalls.h"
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

const SaveField coins = partyField(PartyField::Coins);
const SaveField frogCoins = partyField(PartyField::FrogCoins);
const SaveField cookies = partyField(PartyField::CookiesStored);
const SaveField marioAttack = characterField(Character::Mario, CharacterField::Attack);
// The order matters: values read with this list come back in it, so the tests take coins at index
// 0, frog coins at 1 and cookies at 2.
const SaveField totals[] = {coins, frogCoins, cookies};

// What has to be undone before the positions in the tables below apply; decode() does it.
enum class Wrapping { None, Gzip, Rzip, Mesen };

// A state an emulator wrote, the kind Velkarn takes it for, and the frog coins its memory
// held (the program behind the fixtures never set them).
struct Kind {
    const char* file;
    const char* kind;
    const char* wram; // the emulator's work RAM when it wrote the state, if dumped
    // Read as a signed 16-bit number: memory filled with 0x55 gives 0x5555, which is 21845, and
    // 0xFF00 gives -256. It differs between emulators because it is whatever their memory held at
    // the start.
    int frogCoins;
};

// File names must not repeat here, because the test copies them into one folder without removing
// them in between. The kind names the container as well as the emulator: the same Snes9x memory
// appears as plain, gzip, RetroArch and RZIP.
const Kind supported[] = {
    {"snes9x_sa1.state", "Snes9x", "snes9x_sa1.state.wram", 21845},
    {"snes9x_sa1.000", "Snes9x (gzip)", "snes9x_sa1.state.wram", 21845},
    {"snes9x_sa1_noshot.000", "Snes9x (gzip)", "snes9x_sa1.state.wram", 21845},
    {"retroarch_snes9x_sa1.state", "RetroArch (RZIP)", "snes9x_sa1.state.wram", 21845},
    {"retroarch_snes9x_sa1_uncompressed.state", "RetroArch", "snes9x_sa1.state.wram", 21845},
    {"bsnes115_sa1.state", "bsnes", "bsnes115_sa1.state.wram", -256},
    {"bsnes115_fastppu_off_sa1.state", "bsnes", nullptr, -162},
    {"bsnes115_v115release_sa1.state", "bsnes", nullptr, -2551},
    {"bsnes115_2021_2025_sa1.state", "bsnes", nullptr, 255},
    {"bsneshd_sa1.state", "bsnes", nullptr, 5495},
    {"bsnes_mercury_accuracy_sa1.state", "bsnes", nullptr, 17866},
    {"bsnes_mercury_balanced_sa1.state", "bsnes", "bsnes_mercury_balanced_sa1.state.wram", 17866},
    {"bsnes_mercury_performance_sa1.state", "bsnes", nullptr, 0},
    {"retroarch_bsnes115_sa1.state", "RetroArch (RZIP)", nullptr, 7140},
    {"retroarch_bsnes115_sa1_uncompressed.state", "RetroArch", nullptr, 255},
    {"retroarch_bsnes_balanced_sa1.state", "RetroArch (RZIP)", nullptr, -16255},
    {"mesen2_sa1.mss", "Mesen 2", "mesen2_sa1.mss.wram", -32516},
};

// Gives the stream in which the Format table counts its positions: the file itself when nothing is
// wrapped, the unpacked data for gzip and RZIP, and for Mesen 2 the unpacked body alone, without
// the header, screenshot and ROM name before it.
Bytes decode(const Bytes& file, Wrapping wrapping)
{
    switch (wrapping) {
    case Wrapping::None: return file;
    case Wrapping::Gzip: return gunzip(file);
    case Wrapping::Rzip: return unrzip(file).stream;
    case Wrapping::Mesen: return unmesen(file).body;
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return {};
}

// GoogleTest builds a new object of this class for each test, so a test starts with its own folder
// member and changes copies, leaving the fixtures as they are.
class EmulatorStates : public ::testing::Test {
protected:
    // Without a second name the copy keeps the fixture's. A second name may lead into a subfolder,
    // which must already exist, and copy_file throws when the target is there, so a test that uses
    // a name twice removes the file first.
    fs::path copy(const std::string& name, const std::string& as = {})
    {
        const fs::path target = folder.path() / (as.empty() ? name : as);
        fs::copy_file(emulatorFixture(name), target);
        // copy_file takes over the fixture's permissions, so a fixture checked out read-only would
        // give a copy that cannot be edited.
        fs::permissions(target, fs::perms(0644));
        return target;
    }
    TempFolder folder;
    // Fields the fixture program never set hold what the emulator's memory held.
    const Bytes wram = readAll(emulatorFixture("snes9x_sa1.state.wram"));
};

TEST_F(EmulatorStates, EachKindShowsTheStoredValues)
{
    for (const Kind& kind : supported) {
        const fs::path path = copy(kind.file);
        const auto state = OpenState::open(path);
        // A refusal ends the whole test and not just this round, because the reads below need an
        // open state.
        ASSERT_TRUE(state.ok()) << kind.file << ": " << refusalText(state);
        EXPECT_EQ(state.kind(), kind.kind) << kind.file;

        const auto mario = readFields(path, characterBlock(Character::Mario));
        ASSERT_TRUE(mario.ok()) << mario.error();
        // The fixture program stored these, so they are the same for every kind. They are read low
        // byte first and signed where two bytes wide: the bytes A5 3C make 0x3CA5, 15525, and C3
        // 96 make 0x96C3, 38595, which shows as -26941.
        EXPECT_EQ(mario.value(), (std::vector<int>{30806, 90, 15525, -26941, 190, 239, 105, 15, 240, 52, 18}))
            << kind.file;
        const auto party = readFields(path, totals);
        ASSERT_TRUE(party.ok()) << party.error();
        EXPECT_EQ(party.value(), (std::vector<int>{-21026, kind.frogCoins, 192})) << kind.file;

        // Without a memory dump there is nothing independent to hold the other character's values
        // against.
        if (!kind.wram)
            continue;
        // Hides the fixture's member of the same name: the comparison needs the memory of the
        // emulator that wrote this state.
        const Bytes wram = readAll(emulatorFixture(kind.wram));
        const auto toadstool = readFields(path, characterBlock(Character::ToadStool));
        ASSERT_TRUE(toadstool.ok()) << toadstool.error();
        EXPECT_EQ(toadstool.value()[1], wram[0x1F814]) << kind.file; // level
        // The dump is indexed from 0 but a Place counts from 1, hence the added 1. The two bytes
        // follow the level directly, as they do for Mario at 0x1F800 and 0x1F801.
        EXPECT_EQ(toadstool.value()[2], get(wram, Place{0x1F815 + 1, 2})) << kind.file; // HP
    }
}

// One contract for every format: the regions are found where the emulator keeps them, an
// edit changes exactly its bytes, the container stays as it was, and a cut-short file is
// refused for it.
struct Format {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* name;
    const char* file; // an emulator's own state; none: a ZSNES state made here
    const char* kind;
    Wrapping wrapping;
    // Start, counted from 0, and length. Work RAM is 0x20000 bytes, banks 7E and 7F in a row, so
    // 7F:F806 lies at 0x10000 + 0xF806 = 0x1F806 within it.
    Span workRam; // in the decoded stream
    Span bwRam;
    // Follows from the region's start: for the plain Snes9x state 0x010B97 is 68503, and 68503 +
    // 0x1F806 + 1 = 197534. In the same way the cookies are at 0x030BA2 + 0x30D8 + 1 = 212091.
    std::int64_t attackAt; // 7F:F806 and BW-RAM 0x30D8 in the decoded stream, counted from 1
    std::int64_t cookiesAt;
    // The fault for a file cut to half its length. The reader notices the cut at different points:
    // a ZSNES state is too short, a plain bsnes-mercury state has an unknown layout, and the
    // others count as damaged.
    Fault cutShort;
    const char* dumps = nullptr; // the emulator's memory when it wrote the state: dumps + ".wram" / ".sram"
};

// The spans and the two positions in a row must agree, and are written out separately so that one
// checks the other. For Mesen 2, 580 + 0x1F806 + 1 = 129611 and 244568 + 0x30D8 + 1 = 257073. The
// RetroArch rows are the core's own rows moved by 16: 197534 becomes 197550.
const Format formats[] = {
    {"Zsnes", nullptr, "ZSNES", Wrapping::None, {0xC13, 0x20000}, {0x41D34, 0x8000}, 132122, 282125, Fault::TooShort},
    {"Snes9x", "snes9x_sa1.state", "Snes9x", Wrapping::None, {0x010B97, 0x20000}, {0x030BA2, 0x8000}, 197534, 212091,
     Fault::Damaged, "snes9x_sa1.state"},
    {"Snes9xGzip", "snes9x_sa1.000", "Snes9x (gzip)", Wrapping::Gzip, {0x010B97, 0x20000}, {0x030BA2, 0x8000}, 197534,
     212091, Fault::Damaged, "snes9x_sa1.state"},
    {"Snes9xGzipNoScreenshot", "snes9x_sa1_noshot.000", "Snes9x (gzip)", Wrapping::Gzip, {0x010B97, 0x20000},
     {0x030BA2, 0x8000}, 197534, 212091, Fault::Damaged, "snes9x_sa1.state"},
    {"RetroArchRzip", "retroarch_snes9x_sa1.state", "RetroArch (RZIP)", Wrapping::Rzip, {0x010BA7, 0x20000},
     {0x030BB2, 0x8000}, 197550, 212107, Fault::Damaged, "snes9x_sa1.state"},
    {"RetroArch", "retroarch_snes9x_sa1_uncompressed.state", "RetroArch", Wrapping::None, {0x010BA7, 0x20000},
     {0x030BB2, 0x8000}, 197550, 212107, Fault::Damaged, "snes9x_sa1.state"},
    // bsnes v115 and bsnes-hd: work RAM at 0x284, BW-RAM 32,915 bytes before the end.
    {"Bsnes115", "bsnes115_sa1.state", "bsnes", Wrapping::None, {0x284, 0x20000}, {0x456B3, 0x8000}, 129675, 296844,
     Fault::Damaged, "bsnes115_sa1.state"},
    {"Bsnes115FastPpuOff", "bsnes115_fastppu_off_sa1.state", "bsnes", Wrapping::None, {0x284, 0x20000},
     {0x46BB8, 0x8000}, 129675, 302225, Fault::Damaged},
    {"Bsnes115AsReleased", "bsnes115_v115release_sa1.state", "bsnes", Wrapping::None, {0x284, 0x20000},
     {0x456B1, 0x8000}, 129675, 296842, Fault::Damaged},
    {"Bsnes115From2021", "bsnes115_2021_2025_sa1.state", "bsnes", Wrapping::None, {0x284, 0x20000}, {0x456AF, 0x8000},
     129675, 296840, Fault::Damaged},
    {"BsnesHd", "bsneshd_sa1.state", "bsnes", Wrapping::None, {0x284, 0x20000}, {0x556B1, 0x8000}, 129675, 362378,
     Fault::Damaged},
    // bsnes-mercury: work RAM at 0x2AA3, BW-RAM 34,963 bytes before the end.
    {"BsnesMercuryAccuracy", "bsnes_mercury_accuracy_sa1.state", "bsnes", Wrapping::None, {0x2AA3, 0x20000},
     {0x473C9, 0x8000}, 139946, 304290, Fault::UnknownLayout},
    {"BsnesMercuryBalanced", "bsnes_mercury_balanced_sa1.state", "bsnes", Wrapping::None, {0x2AA3, 0x20000},
     {0x5C45D, 0x8000}, 139946, 390454, Fault::UnknownLayout, "bsnes_mercury_balanced_sa1.state"},
    {"BsnesMercuryPerformance", "bsnes_mercury_performance_sa1.state", "bsnes", Wrapping::None, {0x2AA3, 0x20000},
     {0x4EDE2, 0x8000}, 139946, 335547, Fault::UnknownLayout},
    // Inside RetroArch's RASTATE, the core's stream starts 16 bytes in.
    {"RetroArchBsnes115Rzip", "retroarch_bsnes115_sa1.state", "RetroArch (RZIP)", Wrapping::Rzip, {0x294, 0x20000},
     {0x456C3, 0x8000}, 129691, 296860, Fault::Damaged},
    {"RetroArchBsnes115", "retroarch_bsnes115_sa1_uncompressed.state", "RetroArch", Wrapping::None, {0x294, 0x20000},
     {0x456C3, 0x8000}, 129691, 296860, Fault::Damaged},
    {"RetroArchBsnesMercuryRzip", "retroarch_bsnes_balanced_sa1.state", "RetroArch (RZIP)", Wrapping::Rzip,
     {0x2AB3, 0x20000}, {0x5C46D, 0x8000}, 139962, 390470, Fault::Damaged},
    // Mesen 2: the entries' values in the unpacked body.
    {"Mesen2", "mesen2_sa1.mss", "Mesen 2", Wrapping::Mesen, {580, 0x20000}, {244568, 0x8000}, 129611, 257073,
     Fault::Damaged, "mesen2_sa1.mss"},
};

// GoogleTest finds this by argument lookup, so it has to stay in Format's namespace. Without it a
// failing test would print the struct as raw bytes.
void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

class FormatContract : public ::testing::TestWithParam<Format> {
protected:
    // Puts a fresh state of the tested format into the folder. As in copy() above, the name must
    // be free when the state comes from a fixture.
    fs::path place(const std::string& as)
    {
        const fs::path target = folder.path() / as;
        if (GetParam().file) {
            fs::copy_file(emulatorFixture(GetParam().file), target);
            fs::permissions(target, fs::perms(0644));
        } else {
            writeAll(target, makeState(5));
        }
        return target;
    }
    TempFolder folder;
};

// Checks the layout twice over: against the table's numbers, and against the memory contents found
// at those numbers, so that a wrong entry in the table cannot pass merely because the code repeats
// it.
TEST_P(FormatContract, TheRegionsAreFoundWhereTheEmulatorKeepsThem)
{
    const Format& format = GetParam();
    const fs::path path = place("slot");
    const auto state = OpenState::open(path);
    ASSERT_TRUE(state.ok()) << refusalText(state);
    EXPECT_EQ(state.kind(), format.kind);
    const Layout& layout = state.layout();
    EXPECT_EQ(layout.workRam, format.workRam);
    EXPECT_EQ(layout.bwRam, format.bwRam);
    if (!format.file)
        return; // no emulator's memory to compare with
    // The spans count in the unpacked stream, so the raw bytes of a compressed file would give
    // nonsense here.
    const Bytes stream = decode(readAll(path), format.wrapping);
    const auto region = [&](const Span& span) {
        return Bytes(stream.begin() + span.start, stream.begin() + span.end());
    };
    // The bytes the program behind the fixtures stored: 7F:F800-7F:F80B, BW-RAM 0x0000 and 0x30D8.
    const Bytes workRam = region(layout.workRam);
    const Bytes bwRam = region(layout.bwRam);
    // The same bytes the fields show: at offset 6 stands 0x0F, Mario's attack of 15, and at offset
    // 0 stands 0x5A, his level of 90.
    EXPECT_EQ(Bytes(workRam.begin() + 0x1F800, workRam.begin() + 0x1F80C),
              (Bytes{0x5A, 0xA5, 0x3C, 0xC3, 0x96, 0x69, 0x0F, 0xF0, 0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(Bytes(bwRam.begin(), bwRam.begin() + 4), (Bytes{0xB0, 0x00, 0x00, 0xB1}));
    // 0xC0 is 192, the number of cookies the other tests expect.
    EXPECT_EQ(Bytes(bwRam.begin() + 0x30D8, bwRam.begin() + 0x30DC), (Bytes{0xC0, 0x0C, 0x1E, 0x55}));
    if (!format.dumps)
        return;
    // The emulator's own memory, byte for byte, as it held it when it wrote the state.
    EXPECT_EQ(workRam, readAll(emulatorFixture(std::string(format.dumps) + ".wram")));
    EXPECT_EQ(bwRam, readAll(emulatorFixture(std::string(format.dumps) + ".sram")));
}

// Makes two edits in a row, one in each memory region, and compares the unpacked streams before
// and after. The compressed files themselves cannot be compared byte for byte, since packing again
// may give other bytes and another length.
TEST_P(FormatContract, AnEditChangesExactlyItsBytesAndTheFileStaysItsKind)
{
    const Format& format = GetParam();
    for (const bool backup : {false, true}) {
        const std::string where = std::string(format.name) + (backup ? ", with backup" : "");
        const fs::path path = place(backup ? "with backup" : "without");
        const Bytes before = readAll(path);
        const Bytes streamBefore = decode(before, format.wrapping);

        const CharacterBlock mario = characterBlock(Character::Mario);
        // Read first because a BoxEdit carries the value its box showed along with the new text.
        // Index 7 of the block is the attack.
        const auto shown = readFields(path, mario);
        const auto shownTotals = readFields(path, totals);
        ASSERT_TRUE(shown.ok() && shownTotals.ok()) << where;
        const BoxEdit attack{marioAttack, shown.value()[7], "99"};
        EXPECT_EQ(outcomeText(writeTexts(path, mario, {&attack, 1}, backup)), "") << where;
        const BoxEdit stored{cookies, shownTotals.value()[2], "7"};
        // No backup for the second write: the backup is compared below with the bytes from before
        // both edits, so it must stay the one that the first write made.
        EXPECT_EQ(outcomeText(writeTexts(path, totals, {&stored, 1}, false)), "") << where;

        const Bytes after = readAll(path);
        const Bytes streamAfter = decode(after, format.wrapping);
        std::vector<std::int64_t> changed;
        // A field that already holds the new value changes no byte and must not be expected. In
        // the emulators' states 15 becomes 99 and 192 becomes 7, so one position is listed for
        // each. The attack comes first because work RAM lies before BW-RAM in every row.
        if (shown.value()[7] != 99)
            changed.push_back(format.attackAt);
        if (shownTotals.value()[2] != 7)
            changed.push_back(format.cookiesAt);
        EXPECT_EQ(changedPositions(streamBefore, streamAfter), changed) << where;
        // The table counts from 1 and the vector from 0. at() throws if an edit should have
        // shortened the stream, where plain indexing would read past its end.
        EXPECT_EQ(streamAfter.at(static_cast<std::size_t>(format.attackAt - 1)), 99) << where;
        EXPECT_EQ(streamAfter.at(static_cast<std::size_t>(format.cookiesAt - 1)), 7) << where;
        EXPECT_EQ(readFields(path, mario).value()[7], 99) << where;
        EXPECT_EQ(readFields(path, totals).value()[2], 7) << where;
        // The container is the one the emulator wrote.
        if (format.wrapping == Wrapping::Rzip) {
            // The chunk size is in the RZIP header and is kept when the stream is packed again.
            // The unpacked stream must still open with RetroArch's own mark, whose last byte is 1.
            EXPECT_EQ(unrzip(after).chunkSize, 131072u) << where;
            EXPECT_EQ(std::memcmp(streamAfter.data(), "RASTATE\x01", 8), 0) << where;
        }
        if (format.wrapping == Wrapping::Gzip) {
            // The two bytes that open a gzip file.
            EXPECT_EQ(after[0], 0x1F);
            EXPECT_EQ(after[1], 0x8B);
        }
        if (format.wrapping == Wrapping::Mesen) {
            // Header, screenshot and ROM name byte for byte; the body packed again.
            EXPECT_EQ(unmesen(after).kept, unmesen(before).kept) << where;
        }
        if (format.wrapping == Wrapping::None) {
            // Fields have a fixed width, so an edit without packing cannot change the length. For
            // packed files no such promise holds.
            EXPECT_EQ(after.size(), before.size()) << where;
        }
        EXPECT_EQ(OpenState::open(path).kind(), format.kind) << where;
        if (backup) {
            // The backup holds the file as it was on disk, still packed, and not its unpacked
            // stream.
            EXPECT_EQ(readAll(backupPath(path)), before) << where;
        }
        // Both rounds share one folder, which has to be empty at the end. Removing a backup that
        // was never made is no error; it merely returns false.
        fs::remove(path);
        fs::remove(backupPath(path));
        EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{}) << where;
    }
}

// Sets a whole pocket and one worn item in a single write, then works out from the old bytes which
// positions may differ, because the memory held unknown contents before.
TEST_P(FormatContract, AnInventoryEditChangesExactlyItsBytes)
{
    const Format& format = GetParam();
    const fs::path path = place("slot");
    const Bytes before = decode(readAll(path), format.wrapping);
    const auto shown = OpenState::open(path).contents();
    ASSERT_TRUE(shown.ok()) << shown.error();
    Edit change;
    change.pocket(inventory::Pocket::Equipment) = std::vector<std::uint8_t>{0x05, 0x2B}; // Hammer, Work Pants
    change.worn.push_back({Character::Mario, inventory::Gear::Weapon, 0x0C}); // Masher
    Shown window;
    // The window must hold each inventory field as the file has it now, so that the write has
    // shown values to compare with the file and stale() comes back false.
    for (const SaveField& field : inventory::allFields())
        window.show(field, OpenState::open(path).read(field).value());
    const auto written = OpenState::write(path, change, window, false);
    ASSERT_TRUE(written.ok()) << written.error();
    ASSERT_FALSE(written.value().stale());

    const Bytes after = decode(readAll(path), format.wrapping);
    // 7F:F864 onward (30 slots) and 7F:F80C in the decoded stream.
    const std::int64_t equipment = format.workRam.start + 0x1F864;
    // Counted from 0, while changedPositions counts from 1, hence the added 1 below. In the plain
    // Snes9x state the weapon is at 68503 + 0x1F80C = 197539 and is reported as 197540.
    const std::int64_t weapon = format.workRam.start + 0x1F80C;
    // The edit lists two items, yet all 30 slots are written: those after the list become 0xFF, so
    // nothing of the old pocket stays behind them.
    std::vector<std::uint8_t> pocket(30, 0xFF);
    pocket[0] = 0x05;
    pocket[1] = 0x2B;
    std::vector<std::int64_t> expected;
    // The weapon is looked at first because it lies before the pocket, at 0x1F80C against 0x1F864,
    // and the expected positions have to be in rising order.
    if (before[static_cast<std::size_t>(weapon)] != 0x0C)
        expected.push_back(weapon + 1);
    for (std::size_t slot = 0; slot < 30; ++slot) {
        if (before[static_cast<std::size_t>(equipment) + slot] != pocket[slot])
            expected.push_back(equipment + static_cast<std::int64_t>(slot) + 1);
    }
    EXPECT_EQ(changedPositions(before, after), expected);
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + equipment, after.begin() + equipment + 30), pocket);
    EXPECT_EQ(after[static_cast<std::size_t>(weapon)], 0x0C);
}

TEST_P(FormatContract, ACutShortFileIsRefusedAndLeftAsItIs)
{
    const fs::path path = place("slot");
    Bytes cut = readAll(path);
    // Half the length cuts into the memory regions or the packed data, while the start, from which
    // the format is recognised, stays.
    cut.resize(cut.size() / 2);
    writeAll(path, cut);
    const auto read = readFields(path, totals);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure().kind, GetParam().cutShort) << read.error();
    // The 0 is not a value that was shown, since the file could not be read. The refusal has to
    // come from the file's form, before any values are compared.
    const BoxEdit edit{coins, 0, "5"};
    // A backup is asked for on purpose: the folder check below then shows that a refused write
    // does not make one either.
    const auto written = writeTexts(path, totals, {&edit, 1}, true);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.failure().kind, GetParam().cutShort) << written.error();
    EXPECT_EQ(readAll(path), cut);
    EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{"slot"});
}

// Runs each test of the contract once for each row of the table, so a new format needs a new row
// and no new test. The row's name takes the place of the index GoogleTest would use.
INSTANTIATE_TEST_SUITE_P(EveryFormat, FormatContract, ::testing::ValuesIn(formats),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

// The permissions, the owner and the link are set up before the write and checked after it,
// because a file that takes another's place by rename brings its own and would drop them unless
// they were copied.
TEST_F(EmulatorStates, ACompressedStateIsReplacedThroughItsLinkKeepingModeAndOwner)
{
    fs::create_directory(folder.path() / "saves");
    const fs::path real = copy("snes9x_sa1.000", "saves/game.000");
    fs::permissions(real, fs::perms(0640));
    // Needs root's rights, or the capability to change owners; otherwise the test ends here with
    // the system's message.
    ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0) << std::strerror(errno);
    const fs::path link = folder.path() / "slot.000";
    fs::create_symlink("saves/game.000", link);

    const BoxEdit stored{cookies, 192, "8"};
    EXPECT_EQ(outcomeText(writeTexts(link, totals, {&stored, 1}, false)), "");

    EXPECT_TRUE(fs::is_symlink(link));
    // The stored target must still be the relative text, not a path that was resolved on the way.
    EXPECT_EQ(fs::read_symlink(link), "saves/game.000");
    EXPECT_EQ(readFields(real, totals).value()[2], 8);
    struct stat info{};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(folderNames(folder.path() / "saves"), std::vector<std::string>{"game.000"});
}

// Reads the file anew at each call, so the caller may damage the bytes it gets.
Bytes fixture(const char* name) { return readAll(emulatorFixture(name)); }

// Overwrites width bytes in place, lowest byte first: 26 with a width of 4 becomes 1A 00 00 00.
// The bytes must already exist, the width may be at most 8, and higher bytes that do not fit are
// dropped.
void setLittle(Bytes& bytes, std::size_t at, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A Mesen 2 body with one entry's name changed, packed again.
Bytes mesenRenaming(const std::string& from, const std::string& to)
{
    // The names stand inside the packed body, so it is unpacked, changed and packed again; the
    // part before it is kept as it is.
    Unmessed state = unmesen(fixture("mesen2_sa1.mss"));
    const Bytes name = text(from);
    // Takes the first occurrence, and the name has to be there, since the result is written to
    // without a check.
    const auto at = std::search(state.body.begin(), state.body.end(), name.begin(), name.end());
    const Bytes replacement = text(to);
    // Both names must have the same length: the copy overwrites and does not insert, so the
    // entries after this one keep their places and the body keeps its length.
    std::copy(replacement.begin(), replacement.end(), at);
    return mesenOf(state.kept, state.body);
}

// States of emulators Velkarn knows, in versions, settings or games it has not measured,
// and files it knows but does not edit: each is refused by reading and by writing, says
// what it is, and is left as it was. All but the ZIP archives are made by hand from the
// emulators' own states.
TEST_F(EmulatorStates, UnmeasuredLayoutsAndOtherFilesAreRefusedUntouched)
{
    struct Case {
        const char* name;
        // The name counts too: the two ZIP cases have the same bytes, and only the one ending in
        // .bsz is told about standalone bsnes.
        const char* fileName;
        // A function, so that each state is built when its turn comes and starts from untouched
        // bytes.
        std::function<Bytes()> make;
        Fault kind;
        const char* says;
    };
    const Case cases[] = {
        {"bsnes of another version", "slot.state",
         [] {
             Bytes b = fixture("bsnes115_sa1.state");
             // Five bytes are copied because the version there is \"115.1\"; the two zeros clear
             // its end, and without them it would read 116.1. The length is given by hand since a
             // C string would stop at the first zero.
             std::copy_n("116\0\0", 5, b.begin() + 8);
             return b;
         },
         Fault::UnknownLayout,
         "is a bsnes 116 state: Velkarn knows the states of bsnes 115, bsnes-hd 114.2 and bsnes-mercury 27, and not "
         "where this one keeps the game's memory."},
        {"bsnes of a length not measured", "slot.state",
         [] {
             Bytes b = fixture("bsnes115_sa1.state");
             b.push_back(0);
             // The length field is brought into line with the added byte, 317254 + 1 = 317255.
             // Otherwise the header would contradict the file, and the state would be refused as
             // damaged and not as unmeasured.
             setLittle(b, 4, b.size(), 4);
             return b;
         },
         Fault::UnknownLayout,
         "is a bsnes 115.1 state of 317255 bytes, a length Velkarn has not measured for the game's cartridge: it may "
         "be another game's state, and Velkarn does not guess where it keeps the game's memory."},
        {"bsnes of another serializer", "slot.state",
         [] {
             Bytes b = fixture("bsnes_mercury_balanced_sa1.state");
             // The same four bytes held the length in the case above; in this state they are read
             // as the serializer's version.
             setLittle(b, 4, 26, 4);
             return b;
         },
         Fault::UnknownLayout, "is a bsnes state of serializer version 26"},
        {"bsnes-mercury of another profile", "slot.state",
         [] {
             Bytes b = fixture("bsnes_mercury_balanced_sa1.state");
             // The zeros overwrite the rest of the old name, so that the message quotes just
             // Turbo.
             std::copy_n("Turbo\0\0\0", 8, b.begin() + 584);
             return b;
         },
         Fault::UnknownLayout, "is a bsnes-mercury 27 state of a profile Velkarn does not know (\"Turbo\")"},
        {"Mesen 2 of format version 3", "slot.mss",
         [] {
             Bytes b = fixture("mesen2_sa1.mss");
             setLittle(b, 7, 3, 4);
             return b;
         },
         Fault::UnknownLayout, "is a Mesen 2 state of format version 3, which Velkarn does not know"},
        {"Mesen 2 of another console", "slot.mss",
         [] {
             Bytes b = fixture("mesen2_sa1.mss");
             setLittle(b, 11, 1, 4);
             return b;
         },
         Fault::UnknownLayout, "is a Mesen 2 state of another console (console type 1), not of the SNES."},
        {"Mesen 2 with an uncompressed body", "slot.mss",
         [] {
             Bytes b = fixture("mesen2_sa1.mss");
             // This byte says whether the body is packed. The body itself is left alone, as the
             // refusal comes from the mark.
             b[0xBB] = 0;
             return b;
         },
         Fault::UnknownLayout, "is a Mesen 2 state with an uncompressed body, which Velkarn does not edit"},
        {"Mesen 2 without work RAM", "slot.mss", [] { return mesenRenaming("memoryManager.workRam", "memoryManager.workRaX"); },
         Fault::Damaged, "is damaged: its Mesen 2 state holds no work RAM (memoryManager.workRam)."},
        {"Mesen 2 without BW-RAM", "slot.mss", [] { return mesenRenaming("cart.saveRam", "cart.saveRaX"); },
         Fault::Damaged, "is damaged: its Mesen 2 state holds no cartridge RAM (cart.saveRam)."},
        {"a ZIP archive named like standalone bsnes's", "Game.bsz",
         [] { return Bytes{'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0}; }, Fault::OtherEmulator,
         "is a ZIP archive, not a save state: standalone bsnes keeps its save states inside such a file, and Velkarn "
         "cannot edit them there"},
        {"another ZIP archive", "photos.zip", [] { return Bytes{'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0}; },
         Fault::OtherEmulator, "is a ZIP archive, not a save state."},
        {"RetroArch around an unknown core", "slot.state",
         [] {
             Bytes b = fixture("retroarch_bsnes115_sa1_uncompressed.state");
             // The core's stream starts 16 bytes into the RetroArch file, and its first four
             // characters are what the message quotes.
             std::copy_n("XST1", 4, b.begin() + 16);
             return b;
         },
         Fault::OtherEmulator,
         "is a RetroArch state of a core Velkarn does not know (its state starts with \"XST1\"): it edits RetroArch "
         "states of a Snes9x or bsnes core."},
    };
    for (const Case& c : cases) {
        const fs::path path = folder.path() / c.fileName;
        const Bytes before = c.make();
        writeAll(path, before);
        const auto read = readFields(path, totals);
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_EQ(read.failure().kind, c.kind) << c.name << ": " << read.error();
        EXPECT_NE(read.error().find(c.says), std::string::npos) << c.name << ": " << read.error();
        const BoxEdit edit{coins, -21026, "5"};
        // Writing has to fail with the same fault as reading, even with a backup asked for, and
        // the folder must then hold the one file and no backup.
        const auto written = writeTexts(path, totals, {&edit, 1}, true);
        ASSERT_FALSE(written.ok()) << c.name;
        EXPECT_EQ(written.failure().kind, c.kind) << c.name;
        EXPECT_EQ(readAll(path), before) << c.name;
        EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{c.fileName}) << c.name;
        // Several cases use the same file name, and the folder check allows one file, so each
        // round clears up after itself.
        fs::remove(path);
    }
}

TEST_F(EmulatorStates, DamagedFilesAreRefusedAndNothingIsWritten)
{
    struct Damage {
        const char* name;
        // When it is null, the function below gets an empty vector and has to fill it.
        const char* fixture; // the file to damage; none: the bytes are built from nothing
        std::function<void(Bytes&)> damage;
        const char* says;
    };
    // Each case breaks one thing and leaves the rest in order, so that the named check is the one
    // that answers. The gzip check value starts 8 bytes before the end. RZIP has its version at 6,
    // its chunk size at 8 and its full size at 12; 1 << 40 is 1099511627776. The Mesen 2 body
    // unpacks to 354652 bytes, so 354651 and 354653 miss by one on either side.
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
             // The new header is 11 characters long like the one it covers, so it ends just before
             // the data at 0x010B97. The block keeps its name and place, and its length alone is
             // false.
             const Bytes longer = text("RAM:999999:");
             std::copy(longer.begin(), longer.end(), b.begin() + 0x010B97 - 11);
         },
         "is damaged: its Snes9x block RAM runs past the end of the stream"},
        {"Snes9x work RAM short of 128 KiB", nullptr,
         [](Bytes& b) {
             b = text("#!s9xsnp:0012\nRAM:000100:");
             b.resize(b.size() + 100, 0x55);
             // A complete cartridge RAM block of 32768 bytes follows, so that the short work RAM
             // is the only thing wrong with the memory.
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
             Unmessed state = unmesen(fixture("mesen2_sa1.mss"));
             // The size stands in the four bytes before the value, which begins at 580. Changing
             // it in the unpacked body and packing again keeps the packing in order, so the entry
             // check is reached.
             setLittle(state.body, 576, 0x7FFFFFFF, 4); // memoryManager.workRam's size
             b = mesenOf(state.kept, state.body);
         },
         "is damaged: its Mesen 2 entry \"memoryManager.workRam\" runs past the end of the state"},
        {"RetroArch core state running past the end", "retroarch_snes9x_sa1_uncompressed.state",
         [](Bytes& b) { setLittle(b, 12, 0xFFFFFFFF, 4); },
         "is damaged: its RetroArch block \"MEM \" runs past the end of the file"},
    };
    for (const Damage& damage : damages) {
        const fs::path path = folder.path() / "damaged.state";
        Bytes bytes = damage.fixture ? fixture(damage.fixture) : Bytes{};
        damage.damage(bytes);
        writeAll(path, bytes);
        const auto read = readFields(path, totals);
        ASSERT_FALSE(read.ok()) << damage.name;
        // The table holds the telling part of the message; the path in front of it depends on the
        // temporary folder.
        EXPECT_NE(read.error().find(damage.says), std::string::npos) << damage.name << ": " << read.error();
        const BoxEdit edit{coins, -21026, "5"};
        const auto written = writeTexts(path, totals, {&edit, 1}, true);
        ASSERT_FALSE(written.ok()) << damage.name;
        EXPECT_EQ(readAll(path), bytes) << damage.name;
        EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{"damaged.state"}) << damage.name;
        fs::remove(path);
    }
}

// Changes the state file from outside just as the replacement reaches the disk, the way an
// emulator saving to the same slot would.
class SavesMeanwhile final : public SystemCalls {
public:
    // Takes over the system calls for as long as the object lives. Its scope has to close after
    // the one write, or later flushes would change the file too.
    explicit SavesMeanwhile(fs::path state) : state_(std::move(state)) { setSystemCalls(this); }
    ~SavesMeanwhile() override { setSystemCalls(nullptr); }
    int fsync(int fd) override
    {
        // Runs before the real flush, so the state on disk has already changed when the writer
        // goes on towards its rename. The file must not be empty, because its last byte is
        // altered.
        Bytes now = readAll(state_);
        now.back() ^= 1;
        writeAll(state_, now);
        return SystemCalls::fsync(fd);
    }

private:
    fs::path state_;
};

TEST_F(EmulatorStates, AFailedReplacementLeavesTheOriginalAndNothingBehind)
{
    using Call = FailingCalls::Call;
    struct Situation {
        const char* name;
        // Without a call nothing fails, and SavesMeanwhile changes the file instead.
        std::optional<Call> call;
        int error;
        const char* says;
    };
    const Situation situations[] = {
        {"disk full while writing", Call::Write, ENOSPC, "failed: the disk is full. Nothing was written; the file is as it was."},
        {"flush fails", Call::Fsync, EIO, "failed: Input/output error. Nothing was written; the file is as it was."},
        {"rename fails", Call::Rename, EXDEV, "failed: Invalid cross-device link. Nothing was written"},
        {"changed on disk meanwhile", std::nullopt, 0, "changed on disk while it was being written. Nothing was written"},
    };
    // Both kinds are packed again as a whole, so they take the path of a new file and a rename.
    for (const char* name : {"snes9x_sa1.000", "retroarch_snes9x_sa1.state"}) {
        for (const Situation& situation : situations) {
            const std::string where = std::string(name) + ", " + situation.name;
            const fs::path path = copy(name, "slot");
            const BoxEdit edit{coins, -21026, "5"};
            Bytes before = readAll(path);
            std::string message;
            if (situation.call) {
                // Fails from the first call of that kind on the way to the replacement. The inner
                // scope gives the real calls back before the results are checked.
                FailingCalls failing(*situation.call, 0, situation.error);
                message = outcomeText(writeTexts(path, totals, {&edit, 1}, false));
            } else {
                SavesMeanwhile emulator(path);
                message = outcomeText(writeTexts(path, totals, {&edit, 1}, false));
                // What has to remain is the emulator's newer save, not the bytes from before it:
                // the write must not undo a change it did not make.
                before.back() ^= 1;
            }
            EXPECT_NE(message.find(situation.says), std::string::npos) << where << ": " << message;
            EXPECT_EQ(readAll(path), before) << where;
            EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{"slot"}) << where;
            fs::remove(path);
        }
    }
}

TEST_F(EmulatorStates, AFolderThatCannotBeFlushedIsToldAndTheWriteStands)
{
    const fs::path path = copy("snes9x_sa1.000", "slot");
    const BoxEdit edit{coins, -21026, "5"};
    // Starts as a failure, so the assertion below can pass only if the write put its own result
    // here.
    Result<WriteOutcome> outcome = Failure{Fault::NoFileChosen};
    {
        // The first flush is the new file's, the second its folder's after the rename.
        FailingCalls failing(FailingCalls::Call::Fsync, 1, EIO);
        outcome = writeTexts(path, totals, {&edit, 1}, false);
    }
    // The new file took the old one's place before the folder's flush failed, so this is a success
    // with a warning. Calling it a failure would wrongly suggest that the old bytes are still
    // there.
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(outcome.value().now.read(coins).value(), 5);
    ASSERT_TRUE(outcome.value().warning.has_value());
    EXPECT_EQ(outcome.value().warning->kind, Fault::FolderNotFlushed);
    EXPECT_EQ(describe(*outcome.value().warning),
              "The file \"" + path.string() + "\" was written, but its folder could not be flushed to disk: "
              "Input/output error. Should the system stop now, the file may come back as it was.");
    EXPECT_EQ(readFields(path, totals).value()[0], 5);
    EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{"slot"});
}

// A gzip state that unpacks past 64 MiB is refused before it fills memory, even when every
// byte of it would make a well-formed state.
TEST_F(EmulatorStates, UnpackingStopsAt64MiB)
{
    Bytes stream = gunzip(fixture("snes9x_sa1_noshot.000"));
    // 67108864 bytes, 0x04000000. This has eight digits, and a Snes9x block header has room for
    // six, so the length has to be written in the binary form built below.
    const std::size_t padding = 64 * 1024 * 1024;
    const Bytes header = text("PAD:------:");
    // Leaves off the last colon, so that the stream ends in the six dashes, which are then taken
    // out again to make room for the length.
    stream.insert(stream.end(), header.begin(), header.end() - 1);
    // Highest byte first, 04 00 00 00, unlike setLittle().
    const std::uint8_t length[] = {static_cast<std::uint8_t>(padding >> 24), static_cast<std::uint8_t>(padding >> 16),
                                   static_cast<std::uint8_t>(padding >> 8), static_cast<std::uint8_t>(padding)};
    stream.erase(stream.end() - 6, stream.end());
    // The finished header is PAD:, two dashes, the four length bytes and a colon: 11 bytes, as
    // long as one with a decimal length.
    stream.insert(stream.end(), {'-', '-'});
    stream.insert(stream.end(), std::begin(length), std::end(length));
    stream.push_back(':');
    // The padding alone reaches 64 MiB, so together with the state before it the stream goes past
    // the limit. Zeros pack very well, which keeps the file small.
    stream.resize(stream.size() + padding, 0);
    const fs::path path = folder.path() / "huge.000";
    writeAll(path, gzipOf(stream));
    const Bytes before = readAll(path);
    EXPECT_LT(before.size(), 1024u * 1024); // small on disk, huge unpacked

    const auto read = readFields(path, totals);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure().kind, Fault::Damaged);
    // Compares the whole message, so that a refusal for some other damage cannot pass for the
    // limit.
    EXPECT_EQ(read.error(), "The file \"" + path.string() + "\"" +
                                " is damaged: its compressed data unpacks to more than it says.");
    EXPECT_EQ(readAll(path), before);
}

// RetroArch reads each chunk to its end, however short; a short chunk in the middle moves
// every later byte, and the fields are found after it all the same.
TEST_F(EmulatorStates, AShortRzipChunkInTheMiddleIsReadOnFromItsEnd)
{
    const Bytes stream = unrzip(fixture("retroarch_snes9x_sa1.state")).stream;
    const fs::path path = folder.path() / "short chunk.state";
    // The second chunk holds 1000 bytes, so the third begins at 131072 + 1000 = 132072. A reader
    // that multiplied the chunk number by the chunk size would look for it at 262144, and both
    // memory fields used here lie behind the short chunk.
    writeAll(path, rzipOf(stream, 131072, {131072, 1000, 131072}));
    const auto read = readFields(path, characterBlock(Character::Mario));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), (std::vector<int>{30806, 90, 15525, -26941, 190, 239, 105, 15, 240, 52, 18}));

    const BoxEdit stored{cookies, 192, "7"};
    EXPECT_EQ(outcomeText(writeTexts(path, totals, {&stored, 1}, false)), "");
    const Unrzipped after = unrzip(readAll(path));
    // The header keeps the full chunk size, whatever the length of the short chunk was.
    EXPECT_EQ(after.chunkSize, 131072u);
    // The cookies' position in the RetroArch row of the table. Comparing unpacked streams shows
    // that one byte changed, however the chunks are divided after the write.
    EXPECT_EQ(changedPositions(stream, after.stream), std::vector<std::int64_t>{212107});
}

} // namespace
