// One contract for every format, on the emulators' own states: each kind shows the stored
// values, finds its regions where the emulator keeps them, takes an edit at exactly its
// fields, keeps its container and stays the kind it was, and refuses a cut-short file.
#include "savestate/game/inventory.h"
#include "savestate/openstate.h"
#include "savestate/files/wholefile.h"
#include "support/edits.h"
#include "support/emulatorfiles.h"
#include "support/emulatorstates.h"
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

TEST_F(EmulatorStates, EachKindShowsTheStoredValues)
{
    // Rows without a file have no emulator's state behind them and sit out here; the contract
    // tests below use a made state for them.
    for (const Format& kind : emulatorStates) {
        if (!kind.file)
            continue;
        const fs::path path = folder.path() / kind.name;
        writeAll(path, kind.bytes());
        const auto state = OpenState::open(path);
        ASSERT_TRUE(state.ok()) << kind.file << ": " << refusalText(state);
        EXPECT_EQ(state.kind(), kind.kind) << kind.file;

        const auto mario = readFields(path, characterBlock(Character::Mario));
        ASSERT_TRUE(mario.ok()) << mario.error();
        // In window order, from the bytes at 7F:F800, lowest byte first. Experience 56 78 is
        // 0x7856, or 30806. Maximum HP C3 96 is 0x96C3, or 38595, which shows as -26941 because
        // two-byte fields are read as signed. Single bytes are not: F0 is 240.
        EXPECT_EQ(mario.value(), (std::vector<int>{30806, 90, 15525, -26941, 190, 239, 105, 15, 240, 52, 18}))
            << kind.file;
        const auto party = readFields(path, totals);
        ASSERT_TRUE(party.ok()) << party.error();
        // Frog coins come from the row, as the stored number may differ between states; coins and
        // cookies are the same in all of these.
        EXPECT_EQ(party.value(), (std::vector<int>{-21026, kind.frogCoins, 192})) << kind.file;

        if (!kind.dumps)
            continue;
        // A dump of the emulator's memory gives expected values that have not passed through the
        // layout under test.
        const Bytes wram = readAll(emulatorFixture(std::string(kind.dumps) + ".wram"));
        const auto toadstool = readFields(path, characterBlock(Character::ToadStool));
        ASSERT_TRUE(toadstool.ok()) << toadstool.error();
        EXPECT_EQ(toadstool.value()[1], wram[0x1F814]) << kind.file; // level
        // Place counts from 1 and the dump is indexed from 0, hence the added 1. HP starts at the
        // second byte of the block at 0x1F814.
        EXPECT_EQ(toadstool.value()[2], get(wram, Place{0x1F815 + 1, 2})) << kind.file; // HP
    }
}

// Runs each contract test once for each row of emulatorStates. GoogleTest builds a new fixture
// object for every run, so each has a temporary folder of its own and no file carries over.
class FormatContract : public ::testing::TestWithParam<Format> {
protected:
    // Writes an unedited starting file under the given name and returns its path: the emulator's
    // own state where the row has one, else a made state.
    fs::path place(const std::string& as)
    {
        const fs::path target = folder.path() / as;
        if (GetParam().file) {
            writeAll(target, GetParam().bytes());
        } else {
            writeAll(target, makeState(5));
        }
        return target;
    }
    TempFolder folder;
};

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
    // The layout's spans count bytes of the unpacked stream, not of the file, so the wrapping has
    // to come off before they can be used.
    const Bytes stream = decode(readAll(path), format.wrapping);
    const auto region = [&](const Span& span) {
        return Bytes(stream.begin() + span.start, stream.begin() + span.end());
    };
    // The bytes the program behind the fixtures stored: 7F:F800-7F:F80B, BW-RAM 0x0000 and 0x30D8.
    const Bytes workRam = region(layout.workRam);
    const Bytes bwRam = region(layout.bwRam);
    // Work RAM begins at 7E:0000, so 7F:F800 lies 0x1F800 bytes into it.
    EXPECT_EQ(Bytes(workRam.begin() + 0x1F800, workRam.begin() + 0x1F80C),
              (Bytes{0x5A, 0xA5, 0x3C, 0xC3, 0x96, 0x69, 0x0F, 0xF0, 0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(Bytes(bwRam.begin(), bwRam.begin() + 4), (Bytes{0xB0, 0x00, 0x00, 0xB1}));
    EXPECT_EQ(Bytes(bwRam.begin() + 0x30D8, bwRam.begin() + 0x30DC), (Bytes{0xC0, 0x0C, 0x1E, 0x55}));
    if (!format.dumps)
        return;
    // The emulator's own memory, byte for byte, as it held it when it wrote the state.
    EXPECT_EQ(workRam, readAll(emulatorFixture(std::string(format.dumps) + ".wram")));
    EXPECT_EQ(bwRam, readAll(emulatorFixture(std::string(format.dumps) + ".sram")));
}

TEST_P(FormatContract, AnEditChangesExactlyItsBytesAndTheFileStaysItsKind)
{
    const Format& format = GetParam();
    for (const bool backup : {false, true}) {
        const std::string where = std::string(format.name) + (backup ? ", with backup" : "");
        const fs::path path = place(backup ? "with backup" : "without");
        const Bytes before = readAll(path);
        const Bytes streamBefore = decode(before, format.wrapping);

        const CharacterBlock mario = characterBlock(Character::Mario);
        // The values before the edit decide which bytes should change: a field that already holds
        // the new number adds no position to the list.
        const auto shown = readFields(path, mario);
        const auto shownTotals = readFields(path, totals);
        ASSERT_TRUE(shown.ok() && shownTotals.ok()) << where;
        const Typed attack{marioAttack, "99"};
        EXPECT_EQ(outcomeText(submitTyped(path, mario, {&attack, 1}, backup).answer), "") << where;
        const Typed stored{cookies, "7"};
        // No backup for the second edit, so the one compared below dates from before both edits.
        EXPECT_EQ(outcomeText(submitTyped(path, totals, {&stored, 1}, false).answer), "") << where;

        const Bytes after = readAll(path);
        const Bytes streamAfter = decode(after, format.wrapping);
        std::vector<std::int64_t> changed;
        // Index 7 is the attack row of the character block, and index 2 is the cookies in totals.
        // The attack is added first because the positions are compared in order and work RAM comes
        // before BW-RAM in the stream.
        if (shown.value()[7] != 99)
            changed.push_back(format.attackAt);
        if (shownTotals.value()[2] != 7)
            changed.push_back(format.cookiesAt);
        EXPECT_EQ(changedPositions(streamBefore, streamAfter), changed) << where;
        // The format's positions count from 1, at() from 0.
        EXPECT_EQ(streamAfter.at(static_cast<std::size_t>(format.attackAt - 1)), 99) << where;
        EXPECT_EQ(streamAfter.at(static_cast<std::size_t>(format.cookiesAt - 1)), 7) << where;
        EXPECT_EQ(readFields(path, mario).value()[7], 99) << where;
        EXPECT_EQ(readFields(path, totals).value()[2], 7) << where;
        // The container is the one the emulator wrote.
        if (format.wrapping == Wrapping::Rzip) {
            EXPECT_EQ(unrzip(after).chunkSize, 131072u) << where;
            EXPECT_EQ(std::memcmp(streamAfter.data(), "RASTATE\x01", 8), 0) << where;
        }
        if (format.wrapping == Wrapping::Gzip) {
            EXPECT_EQ(after[0], 0x1F);
            EXPECT_EQ(after[1], 0x8B);
        }
        if (format.wrapping == Wrapping::Mesen) {
            // Header, screenshot and ROM name byte for byte; the body packed again.
            EXPECT_EQ(unmesen(after).kept, unmesen(before).kept) << where;
        }
        if (format.wrapping == Wrapping::None) {
            // Fields are overwritten in place, so an unwrapped file keeps its length. A packed one
            // may come out longer or shorter, which is why only this case compares sizes.
            EXPECT_EQ(after.size(), before.size()) << where;
        }
        EXPECT_EQ(OpenState::open(path).kind(), format.kind) << where;
        if (backup) {
            EXPECT_EQ(readAll(backupPath(path)), before) << where;
        }
        fs::remove(path);
        // Without a backup there is nothing to remove, and fs::remove then just returns false.
        // Once both names are gone the folder must be empty, so any leftover working file fails
        // the test.
        fs::remove(backupPath(path));
        EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{}) << where;
    }
}

TEST_P(FormatContract, AnInventoryEditChangesExactlyItsBytes)
{
    const Format& format = GetParam();
    const fs::path path = place("slot");
    const Bytes before = decode(readAll(path), format.wrapping);
    const auto shown = OpenState::open(path).contents();
    ASSERT_TRUE(shown.ok()) << shown.error();
    const auto slots = inventory::allFields();
    TestView window(slots, TestView::Reads::AllOrNothing);
    const auto session = openSession(path, window);
    const std::uint8_t chosen[] = {0x05, 0x2B}; // Hammer, Work Pants
    // Fills the whole pocket: Hammer and Work Pants in the first two slots, and every other slot
    // emptied, whatever it held before.
    for (std::size_t slot = 0; slot < inventory::slotCount(inventory::Pocket::Equipment); ++slot)
        window.choose(inventory::slotField(inventory::Pocket::Equipment, slot), slot < 2 ? chosen[slot] : inventory::none);
    window.choose(inventory::gearField(Character::Mario, inventory::Gear::Weapon), 0x0C); // Masher
    const Answer written = session->submitChanges(window);
    ASSERT_TRUE(written.written()) << outcomeText(written);

    const Bytes after = decode(readAll(path), format.wrapping);
    // 7F:F864 onward (30 slots) and 7F:F80C in the decoded stream.
    const std::int64_t equipment = format.workRam.start + 0x1F864;
    const std::int64_t weapon = format.workRam.start + 0x1F80C;
    // The same pocket as it should stand in memory, where 0xFF marks an empty slot.
    std::vector<std::uint8_t> pocket(30, 0xFF);
    pocket[0] = 0x05;
    pocket[1] = 0x2B;
    std::vector<std::int64_t> expected;
    // Positions count from 1, hence the added 1. The weapon goes first because 0x1F80C lies before
    // the pocket at 0x1F864 and the list is compared in order.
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
    cut.resize(cut.size() / 2);
    writeAll(path, cut);
    const auto read = readFields(path, totals);
    ASSERT_FALSE(read.ok());
    // Formats notice a cut in different ways, so each row names the fault it expects.
    EXPECT_EQ(read.failure().kind, GetParam().cutShort) << read.error();
    const Typed edit{coins, "5"};
    // Asks for a backup as well, and the folder check below shows that a refused edit leaves none.
    const auto written = submitTyped(path, totals, {&edit, 1}, true);
    ASSERT_TRUE(written.answer.failure);
    EXPECT_EQ(written.answer.failure->kind, GetParam().cutShort) << outcomeText(written.answer);
    EXPECT_EQ(readAll(path), cut);
    EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{"slot"});
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(EveryFormat, FormatContract, ::testing::ValuesIn(emulatorStates),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

} // namespace
