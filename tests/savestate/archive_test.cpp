// Standalone bsnes's archive of states: which state opens and by which name, the run-length
// code as bsnes writes it, an edit that changes only the chosen state, what ZIP tools write,
// and a hostile claim refused cheaply.
#include "savestate/formats/bst.h"
#include "savestate/openstate.h"
#include "savestate/session.h"
#include "support/edits.h"
#include "support/emulatorfiles.h"
#include "support/emulatorstates.h"
#include "support/largestallocation.h"
#include "savestate/files/wholefile.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace velkarn;
using namespace velkarn::savestate;
using namespace velkarn::testing;
namespace fs = std::filesystem;

std::vector<std::string> namesOf(const OpenState& state)
{
    std::vector<std::string> names;
    for (const formats::StateChoice& choice : state.states())
        names.push_back(choice.name + " " + choice.time);
    return names;
}

TEST_F(EmulatorStates, EveryStateOfTheArchiveOpensByItsMenuName)
{
    const fs::path path = copy("bsnes115_sa1.bsz");
    const OpenState newest = OpenState::open(path);
    ASSERT_TRUE(newest.ok()) << refusalText(newest);
    EXPECT_EQ(newest.kind(), "bsnes (.bsz)");
    EXPECT_EQ(namesOf(newest), (std::vector<std::string>{"Slot 1 2026-12-13 12:05", "Slot 2 2026-12-13 12:05"}));
    EXPECT_EQ(newest.chosen(), "Slot 2");
    for (const char* name : {"Slot 1", "Slot 2"}) {
        const OpenState state = OpenState::open(path, name);
        ASSERT_TRUE(state.ok()) << name;
        EXPECT_EQ(state.chosen(), name);
        EXPECT_EQ(state.read(std::span(totals)).value(), (std::vector<int>{-21026, -3061, 192})) << name;
    }
    const OpenState none = OpenState::open(path, "Slot 3");
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(refusalText(none), "The file \"" + path.string() +
                                     "\" holds no state named \"Slot 3\"; it holds: \"Slot 1\", \"Slot 2\".");
    // A file of one state has no name to choose by.
    EXPECT_EQ(refusalText(OpenState::open(copy("snes9x_sa1.000"), "Slot 1")),
              "The file \"" + (folder.path() / "snes9x_sa1.000").string() +
                  "\" holds one state, which has no name to choose it by.");
}

// The newest state the player saved opens: never Undo or Redo, which bsnes writes behind the
// player's back, unless the archive holds nothing else; a tie goes to the later entry.
TEST_F(EmulatorStates, TheNewestSavedStateOpensByDefault)
{
    const Bytes bst = readAll(emulatorFixture("bsnes115_sa1_slot1.bst"));
    struct Case {
        std::vector<ZipMade> entries;
        const char* opens;
    };
    const Case cases[] = {
        {{{"Quick/Slot 3.bst", bst, 0x6000}, {"Quick/Undo.bst", bst, 0x7000}, {"Managed/Boss.bst", bst, 0x5000}},
         "Slot 3"},
        {{{"Quick/Slot 1.bst", bst, 0x6000}, {"Managed/Boss.bst", bst, 0x6000}}, "Boss"},
        {{{"Quick/Redo.bst", bst, 0x6000}, {"Quick/Undo.bst", bst, 0x5000}}, "Redo Last Undo"},
    };
    for (const Case& c : cases) {
        const fs::path path = folder.path() / "Game.bsz";
        writeAll(path, zipOf(c.entries, false, false));
        const OpenState state = OpenState::open(path);
        ASSERT_TRUE(state.ok()) << refusalText(state);
        EXPECT_EQ(state.chosen(), c.opens);
        fs::remove(path);
    }
}

// Encoded again, every state and preview bsnes wrote gives back bsnes's own bytes.
TEST_F(EmulatorStates, TheRunLengthCodeWritesWhatBsnesWrites)
{
    for (const char* archive : {"bsnes115_sa1.bsz", "bsnes115_v115release_sa1.bsz"}) {
        for (const ZipEntry& entry : zipEntries(readAll(emulatorFixture(archive)))) {
            const Bytes& bst = entry.data;
            const auto read = formats::readQuickState(bst, "it");
            ASSERT_TRUE(read.ok()) << entry.name;
            EXPECT_EQ(formats::writeQuickState(read.value().state, read.value().preview), bst) << archive << entry.name;
            const Bytes preview(read.value().preview.begin(), read.value().preview.end());
            const Bytes pixels = unruns(preview, 2);
            EXPECT_EQ(pixels.size(), 256u * 240 * 2);
            EXPECT_EQ(formats::encodeRuns(pixels, 2), preview) << archive << entry.name;
        }
    }
}

// An edit of Slot 1 changes its decoded stream in exactly the field's bytes; Slot 2 keeps its
// bytes, and every record its place and CRC-32.
TEST_F(EmulatorStates, AnEditOfOneStateLeavesTheOthersAsTheyWere)
{
    const fs::path path = copy("bsnes115_sa1.bsz");
    const auto before = zipEntries(readAll(path));
    TestView view(totals);
    EditSession session;
    session.attach(view);
    ASSERT_FALSE(session.load(path, "Slot 1", &view));
    view.type(coins, "873");
    ASSERT_TRUE(session.submitChanges(view).written());
    EXPECT_EQ(session.chosen(), "Slot 1");

    const auto after = zipEntries(readAll(path));
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].name, "Quick/Slot 1.bst");
    EXPECT_EQ(after[1].name, "Quick/Slot 2.bst");
    EXPECT_EQ(changedPositions(unbst(before[0].data), unbst(after[0].data)), (std::vector<std::int64_t>{129844, 129845}));
    EXPECT_EQ(after[0].method, 0);
    EXPECT_EQ(after[1].local, before[1].local);
    Bytes central = after[1].central;
    std::copy_n(before[1].central.begin() + 42, 4, central.begin() + 42); // only its entry's place moved
    EXPECT_EQ(central, before[1].central);
    for (const ZipEntry& entry : after)
        EXPECT_EQ(crcOf(entry.data), entry.crc) << entry.name;
    EXPECT_EQ(OpenState::open(path, "Slot 1").read(coins).value(), 873);
    EXPECT_EQ(OpenState::open(path, "Slot 2").read(coins).value(), -21026);

    // The session lists the states as the file now holds them: the one written with the
    // write's time, first in the chooser's order.
    const OpenState fresh = OpenState::open(path, "Slot 1");
    EXPECT_EQ(namesOf(session.state()), namesOf(fresh));
    const auto newest = formats::newestFirst(session.state().states());
    ASSERT_EQ(newest.size(), 2u);
    EXPECT_EQ(newest[0].name, "Slot 1");
    EXPECT_NE(newest[0].time, "2026-12-13 12:05");
    EXPECT_EQ(newest[0].stamp, formats::newestFirst(fresh.states())[0].stamp);
}

// Deflated entries with data descriptors, as ZIP tools write them, read as bsnes reads them.
TEST_F(EmulatorStates, ArchivesZipToolsWriteAreRead)
{
    const Bytes bst = readAll(emulatorFixture("bsnes115_sa1_slot1.bst"));
    const fs::path path = folder.path() / "repacked.bsz";
    writeAll(path, zipOf({{"Quick/Slot 1.bst", bst}, {"Quick/Slot 4.bst", bst}}, true, true));
    const OpenState state = OpenState::open(path);
    ASSERT_TRUE(state.ok()) << refusalText(state);
    EXPECT_EQ(state.chosen(), "Slot 4");
    EXPECT_EQ(state.read(std::span(totals)).value(), (std::vector<int>{-21026, -3061, 192}));
    const auto written = submitTyped(path, totals, std::vector<Typed>{{coins, "5"}}, false);
    ASSERT_TRUE(written.answer.written()) << outcomeText(written.answer);
    const auto after = zipEntries(readAll(path));
    EXPECT_EQ(after[0].method, 8);
    EXPECT_EQ(after[1].method, 0);
    EXPECT_EQ(OpenState::open(path, "Slot 4").read(coins).value(), 5);
}

// A small archive that claims a huge state is refused at the price of its claim.
TEST_F(EmulatorStates, AHostileClaimIsRefusedCheaply)
{
    Bytes bst = readAll(emulatorFixture("bsnes115_sa1_slot1.bst"));
    for (int i = 0; i < 8; ++i)
        bst[12 + static_cast<std::size_t>(i)] = i == 5 ? 1 : 0; // the state claims 2^40 bytes
    const fs::path path = folder.path() / "claims.bsz";
    writeAll(path, zipOf({{"Quick/Slot 1.bst", bst}}, false, false));
    std::size_t largest = 0;
    const auto start = std::chrono::steady_clock::now();
    Result<std::vector<int>> read = Failure{Fault::NoFileChosen};
    {
        const LargestAllocation watch;
        read = readFields(path, totals);
        largest = watch.largest();
    }
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "The file \"" + path.string() +
                                "\" is damaged: its state \"Quick/Slot 1.bst\" claims 1099511627776 bytes.");
    EXPECT_LT(took, std::chrono::milliseconds(250));
    EXPECT_LE(largest, 64u * 1024 * 1024);
}

// Loading the archive already open again (Load cancelled, Open Recent, a drop) keeps the state
// chosen while the archive holds it, else opens the newest; a return from another program that
// cannot read the archive leaves the session as its views show it.
TEST_F(EmulatorStates, TheChosenStateStaysWithTheArchive)
{
    const fs::path path = copy("bsnes115_sa1.bsz");
    TestView view(totals);
    EditSession session;
    session.attach(view);
    ASSERT_FALSE(session.load(path, "Slot 1", &view));
    ASSERT_FALSE(session.load(path, {}, &view));
    EXPECT_EQ(session.chosen(), "Slot 1");

    writeAll(path, Bytes{'n', 'o', 't', 'e', 's'});
    session.refresh();
    EXPECT_EQ(session.state().states().size(), 2u);
    EXPECT_EQ(session.state().chosen(), "Slot 1");
    EXPECT_EQ(view.text(coins), "-21026");

    const Bytes bst = readAll(emulatorFixture("bsnes115_sa1_slot1.bst"));
    writeAll(path, zipOf({{"Quick/Slot 5.bst", bst}, {"Quick/Slot 6.bst", bst, 0x5000}}, false, false));
    ASSERT_FALSE(session.load(path, {}, &view));
    EXPECT_EQ(session.chosen(), "Slot 5");
}

// Memory the system will not give is a refusal with a sentence, never the end of the program;
// the archive is left as it was.
TEST_F(EmulatorStates, RunningOutOfMemoryIsARefusal)
{
    const fs::path path = copy("bsnes115_sa1.bsz");
    const Bytes before = readAll(path);
    const std::string says = "The file \"" + path.string() + "\" was left as it was: there was not enough memory to work on it.";
    Result<std::vector<int>> read = Failure{Fault::NoFileChosen};
    Answer written;
    {
        const MemoryRunsOut scarce(64 * 1024);
        read = readFields(path, totals);
        written = submitTyped(path, totals, std::vector<Typed>{{coins, "5"}}, false).answer;
    }
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), says);
    ASSERT_TRUE(written.failure);
    EXPECT_EQ(written.failure->kind, Fault::OutOfMemory);
    EXPECT_EQ(readAll(path), before);
}

// Restore Backup swaps the whole archive and shows the same state when the archive still
// holds it, else the newest.
TEST_F(EmulatorStates, RestoreBackupKeepsTheChosenStateWhereItCan)
{
    const fs::path path = copy("bsnes115_sa1.bsz");
    TestView view(totals);
    EditSession session;
    session.setBackup(true);
    session.attach(view);
    ASSERT_FALSE(session.load(path, "Slot 1", &view));
    view.type(coins, "873");
    ASSERT_TRUE(session.submitChanges(view).written());
    EXPECT_EQ(readAll(backupPath(path)), readAll(emulatorFixture("bsnes115_sa1.bsz")));
    ASSERT_TRUE(session.restoreBackup().ok());
    EXPECT_EQ(session.chosen(), "Slot 1");
    EXPECT_EQ(view.text(coins), "-21026");

    // A backup without Slot 1: the newest it holds.
    const Bytes bst = readAll(emulatorFixture("bsnes115_sa1_slot1.bst"));
    writeAll(backupPath(path), zipOf({{"Quick/Slot 5.bst", bst}}, false, false));
    ASSERT_TRUE(session.restoreBackup().ok());
    EXPECT_EQ(session.chosen(), "Slot 5");
}

} // namespace
