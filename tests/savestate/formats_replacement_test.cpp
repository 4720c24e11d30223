// A compressed state is written whole to a new file beside it and renamed over it: through
// a link, keeping its mode and owner; a replacement that fails, or that the emulator
// overtakes, leaves the original and nothing behind; a folder that cannot be flushed is told.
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

// A rename puts a new file in the old one's place, so mode and owner would be lost unless carried
// over, and a rename onto the link itself would replace the link. The edit goes in through the
// link, and the checks look at the link and at the file behind it separately.
TEST_F(EmulatorStates, ACompressedStateIsReplacedThroughItsLinkKeepingModeAndOwner)
{
    fs::create_directory(folder.path() / "saves");
    const fs::path real = copy("snes9x_sa1.000", "saves/game.000");
    fs::permissions(real, fs::perms(0640));
    // Giving a file to another owner takes root's rights on Linux; without them the test stops
    // here and prints the system's reason.
    ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0) << std::strerror(errno);
    const fs::path link = folder.path() / "slot.000";
    // The target is relative, so it is resolved from the link's own folder and not from the
    // working folder.
    fs::create_symlink("saves/game.000", link);

    const Typed stored{cookies, "8"};
    EXPECT_EQ(outcomeText(submitTyped(link, totals, {&stored, 1}, false).answer), "");

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "saves/game.000");
    EXPECT_EQ(readFields(real, totals).value()[2], 8);
    struct stat info{};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // st_mode also carries the file type; the mask leaves the permission, set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(folderNames(folder.path() / "saves"), std::vector<std::string>{"game.000"});
}

// Changes the state file from outside just as the replacement reaches the disk, the way an
// emulator saving to the same slot would.
class SavesMeanwhile final : public SystemCalls {
public:
    explicit SavesMeanwhile(fs::path state) : state_(std::move(state)) { setSystemCalls(this); }
    ~SavesMeanwhile() override { setSystemCalls(nullptr); }
    int fsync(int fd) override
    {
        Bytes now = readAll(state_);
        // Flipping the lowest bit keeps the length, so comparing sizes would not notice the
        // change. A second flush would flip it back; the test below counts on an odd number.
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
        // Empty when no call is to fail and the file changes from outside instead.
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
    for (const char* name : {"snes9x_sa1.000", "retroarch_snes9x_sa1.state"}) {
        for (const Situation& situation : situations) {
            const std::string where = std::string(name) + ", " + situation.name;
            const fs::path path = copy(name, "slot");
            const Typed edit{coins, "5"};
            Bytes before = readAll(path);
            std::string message;
            if (situation.call) {
                // The 0 lets no call through first, so the very first write, flush or rename
                // fails.
                FailingCalls failing(*situation.call, 0, situation.error);
                message = outcomeText(submitTyped(path, totals, {&edit, 1}, false).answer);
            } else {
                SavesMeanwhile emulator(path);
                message = outcomeText(submitTyped(path, totals, {&edit, 1}, false).answer);
                // The outside change has to survive the refused write, so the expected bytes take
                // the same flip.
                before.back() ^= 1;
            }
            EXPECT_NE(message.find(situation.says), std::string::npos) << where << ": " << message;
            EXPECT_EQ(readAll(path), before) << where;
            // A new file left beside the state would show up here as a second name.
            EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{"slot"}) << where;
            fs::remove(path);
        }
    }
}

TEST_F(EmulatorStates, AFolderThatCannotBeFlushedIsToldAndTheWriteStands)
{
    const fs::path path = copy("snes9x_sa1.000", "slot");
    const Typed edit{coins, "5"};
    // Declared outside the block so that the result outlives the failing calls, which are gone
    // before the file is read again.
    std::optional<Submitted> outcome;
    {
        // The first flush is the new file's, the second its folder's after the rename.
        FailingCalls failing(FailingCalls::Call::Fsync, 1, EIO);
        outcome = submitTyped(path, totals, {&edit, 1}, false);
    }
    // The rename has already put the new file in place when the folder's flush fails, so the
    // answer counts as written and carries a warning.
    ASSERT_TRUE(outcome->answer.written()) << outcomeText(outcome->answer);
    EXPECT_EQ(outcome->now.read(coins).value(), 5);
    ASSERT_TRUE(outcome->answer.warning.has_value());
    EXPECT_EQ(outcome->answer.warning->kind, Fault::FolderNotFlushed);
    EXPECT_EQ(describe(*outcome->answer.warning),
              "The file \"" + path.string() + "\" was written, but its folder could not be flushed to disk: "
              "Input/output error. Should the system stop now, the file may come back as it was.");
    EXPECT_EQ(readFields(path, totals).value()[0], 5);
    EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{"slot"});
}

} // namespace
