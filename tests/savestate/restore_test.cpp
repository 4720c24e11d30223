// Restore Backup: the file and its ".bak" swap, byte for byte, and a second swap undoes the
// first; a refusal or a failure at any step leaves both files as they were.
#include "savestate/restore.h"
#include "savestate/files/wholefile.h"
#include "support/emulatorfiles.h"
#include "support/failingcalls.h"
#include "support/statefile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

using namespace velkarn::savestate;
using namespace velkarn::testing;
namespace fs = std::filesystem;
using Call = FailingCalls::Call;

// One kind of state file with two different contents. The contents come from plain function
// pointers, so the table holds no state data and SetUp makes it for each test.
struct Pair {
    // Also the test's suffix, so it must be unique and made of letters, digits or underscores. Two
    // tests compare it with "bare" to choose what they expect, so renaming that row would change
    // their checks.
    const char* name;
    const char* file; // the state as it is now
    Bytes (*now)();
    Bytes (*backup)();
};

// Unpacks a real state, sets one byte and packs it again, so two results differ in a single byte
// of the unpacked stream. The cast keeps the low byte only, so cookies should be 0 to 255.
Bytes gzipWithCookies(int cookies)
{
    Bytes stream = gunzip(readAll(emulatorFixture("snes9x_sa1_noshot.000")));
    // The sum is offset 0x33C7A in the unpacked stream. at() throws if the fixture is too short,
    // where [] would write out of bounds.
    stream.at(0x030BA2 + 0x30D8) = static_cast<std::uint8_t>(cookies);
    return gzipOf(stream);
}

// The two contents of a row must differ, or a swap could not be told from doing nothing.
const Pair pairs[] = {
    {"bare", "slot.zst", [] { return makeState(31); }, [] { return makeState(32); }},
    {"compressed", "slot.000", [] { return gzipWithCookies(7); }, [] { return gzipWithCookies(9); }},
};

// Starts each test with a state and its backup side by side, both valid, in a folder of their own.
class Restore : public ::testing::TestWithParam<Pair> {
protected:
    void SetUp() override
    {
        path = folder.path() / GetParam().file;
        now = GetParam().now();
        backup = GetParam().backup();
        writeAll(path, now);
        writeAll(backupPath(path), backup);
        // An explicit mode on the state file, so that a replacement which lost the permissions
        // would show.
        fs::permissions(path, fs::perms(0640));
    }
    TempFolder folder;
    fs::path path;
    Bytes now;
    Bytes backup;
};

TEST_P(Restore, ASwapAndItsUndoAreByteExact)
{
    // Kept for its inode number, which tells a file changed in place from a new one renamed over
    // it.
    struct stat before{};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const auto restored = restoreBackup(path, now);
    ASSERT_TRUE(restored.ok());
    EXPECT_EQ(readAll(path), backup);
    // The window shows what the swap left in the file, without reading it again.
    ASSERT_TRUE(restored.now.has_value());
    EXPECT_EQ(restored.now->bytes(), std::optional<Bytes>(backup));
    EXPECT_EQ(readAll(backupPath(path)), now);
    struct stat after{};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // The compressed file is replaced by a rename, so its inode is not expected to stay.
    if (std::string(GetParam().name) == "bare") {
        EXPECT_EQ(after.st_ino, before.st_ino); // changed in place
    }

    // The second argument is what was last shown, and after the first swap that is the backup's
    // bytes. Passing now again would be refused as changed.
    const auto undone = restoreBackup(path, backup);
    ASSERT_TRUE(undone.ok()) << undone.error();
    EXPECT_EQ(readAll(path), now);
    EXPECT_EQ(readAll(backupPath(path)), backup);
    // Exactly these two names: no temporary file may stay behind after two swaps.
    EXPECT_EQ(folderNames(folder.path()), (std::vector<std::string>{GetParam().file, std::string(GetParam().file) + ".bak"}));
}

TEST_P(Restore, RefusalsWriteNothing)
{
    Bytes shownEarlier = now;
    // Flips one bit of the last byte, the smallest difference there can be, so the comparison has
    // to cover the whole content.
    shownEarlier.back() ^= 1;
    const auto changed = restoreBackup(path, shownEarlier);
    ASSERT_FALSE(changed.ok());
    EXPECT_EQ(changed.failure().kind, Fault::ChangedSinceShown);
    EXPECT_EQ(changed.error(), "The file \"" + path.string() +
                                   "\" changed on disk since Velkarn last showed it. Nothing was restored; the boxes "
                                   "now show what it holds.");
    ASSERT_TRUE(changed.now.has_value());
    EXPECT_EQ(changed.now->bytes(), std::optional<Bytes>(now));

    // Five bytes of text are no state at all. Swapping them in would leave the player with a file
    // that no longer loads.
    writeAll(backupPath(path), Bytes{'n', 'o', 't', 'e', 's'});
    const auto notAState = restoreBackup(path, now);
    ASSERT_FALSE(notAState.ok());
    EXPECT_EQ(notAState.failure().kind, Fault::NotAState);
    // The message must name the backup, the file at fault. Its path is the longer one, so the
    // state's path alone would not match.
    EXPECT_NE(notAState.error().find(backupPath(path).string()), std::string::npos) << notAState.error();
    EXPECT_EQ(readAll(path), now);
    EXPECT_EQ(readAll(backupPath(path)), (Bytes{'n', 'o', 't', 'e', 's'}));

    fs::remove(backupPath(path));
    EXPECT_EQ(restoreBackup(path, now).failure().kind, Fault::NoBackup);
    EXPECT_EQ(readAll(path), now);
}

TEST_P(Restore, AFailureAtAnyStepLeavesBothFilesAsTheyWere)
{
    const bool bare = std::string(GetParam().name) == "bare";
    struct Step {
        const char* name;
        Call call;
        // Counts from 0 among calls of the same kind, not among all steps. The backup takes Fsync
        // 0, so the file's own flush is Fsync 1.
        int nth;
    };
    // The steps: the new backup written and flushed; the file written (in place: its bytes
    // and its flush; replaced: a new file written, flushed and renamed); the new backup's rename.
    const std::vector<Step> steps =
        bare ? std::vector<Step>{{"new backup's write", Call::Write, 0},
                                 {"new backup's flush", Call::Fsync, 0},
                                 {"file's write in place", Call::PWrite, 0},
                                 {"file's flush", Call::Fsync, 1},
                                 {"new backup's rename", Call::Rename, 0}}
             : std::vector<Step>{{"new backup's write", Call::Write, 0},
                                 {"new backup's flush", Call::Fsync, 0},
                                 {"replacement's write", Call::Write, 1},
                                 {"replacement's flush", Call::Fsync, 1},
                                 {"replacement's rename", Call::Rename, 0},
                                 {"new backup's rename", Call::Rename, 1}};
    // The files are not written afresh between steps. Each step relies on the one before having
    // left both as they were, which the checks at the end of the loop confirm.
    for (const Step& step : steps) {
        RestoreOutcome outcome;
        {
            // Lives only in this block, so the real calls are back before the files are read and
            // compared. The outcome is declared outside to outlast it.
            FailingCalls failing(step.call, step.nth, EIO);
            outcome = restoreBackup(path, now);
        }
        ASSERT_FALSE(outcome.ok()) << step.name;
        EXPECT_EQ(outcome.failure().kind, Fault::RestoreFailed) << step.name << ": " << outcome.error();
        EXPECT_EQ(outcome.error(), "Putting back the backup of \"" + path.string() +
                                       "\" failed: Input/output error. Both files are as they were.")
            << step.name;
        // The last step is the hardest case: the file already holds the backup's bytes when the
        // new backup's rename fails, so they have to be put back.
        EXPECT_EQ(readAll(path), now) << step.name;
        EXPECT_EQ(readAll(backupPath(path)), backup) << step.name;
        EXPECT_EQ(folderNames(folder.path()),
                  (std::vector<std::string>{GetParam().file, std::string(GetParam().file) + ".bak"}))
            << step.name;
    }
}

// When the undo fails too, the message says where each file's bytes now are, and the
// file's own bytes are kept in the new backup file, never deleted.
TEST(RestoreHalfDone, SaysWhichFileHoldsWhichBytes)
{
    TempFolder folder;
    const fs::path path = folder.path() / "slot.000";
    // Compressed contents, because this path replaces the file by renaming, and the failing
    // renames below are what break both the swap and its undo.
    const Bytes now = gzipWithCookies(7);
    const Bytes backup = gzipWithCookies(9);
    writeAll(path, now);
    writeAll(backupPath(path), backup);
    RestoreOutcome outcome;
    {
        // The replacement's rename works; the new backup's and the putting back's fail.
        FailingCalls failing(Call::Rename, 1, EIO, true);
        outcome = restoreBackup(path, now);
    }
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.failure().kind, Fault::RestoreHalfDoneRenamed);
    EXPECT_EQ(readAll(path), backup);
    // The old backup was never replaced, since the rename that would have done it failed. Both
    // names therefore hold the same bytes.
    EXPECT_EQ(readAll(backupPath(path)), backup);
    const std::vector<std::string> names = folderNames(folder.path());
    ASSERT_EQ(names.size(), 3u);
    const fs::path kept = folder.path() / names[0]; // the hidden ".slot.000.bak.XXXXXX" sorts first
    // Now the only copy of the file's own bytes. Cleaning up this temporary file after the failure
    // would lose them.
    EXPECT_EQ(readAll(kept), now);
    EXPECT_EQ(outcome.error(), "Putting back the backup of \"" + path.string() +
                                   "\" failed: Input/output error, and so did undoing it. The file \"" + path.string() +
                                   "\" now holds the backup's bytes, \"" + backupPath(path).string() +
                                   "\" still holds them too, and the file's own bytes are in \"" + kept.string() +
                                   "\".");
}

INSTANTIATE_TEST_SUITE_P(BareAndCompressed, Restore, ::testing::ValuesIn(pairs),
                         [](const ::testing::TestParamInfo<Pair>& info) { return std::string(info.param.name); });

} // namespace
