// What can stand in the way of a write, and what each writing command does about it: the
// user is told, the state file and every other file are as they should be, the previous
// backup is whole and nothing is left behind.
#include "savestate/session.h"
#include "support/edits.h"
#include "savestate/files/wholefile.h"
#include "support/failingcalls.h"
#include "support/statefile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

using namespace velkarn::savestate;
using namespace velkarn::testing;
namespace fs = std::filesystem;
using Call = FailingCalls::Call;

const SaveField coins = partyField(PartyField::Coins);
const SaveField frogCoins = partyField(PartyField::FrogCoins);
const SaveField cookies = partyField(PartyField::CookiesStored);
const SaveField marioHp = characterField(Character::Mario, CharacterField::HP);

std::vector<SaveField> marioWindow()
{
    const CharacterBlock block = characterBlock(Character::Mario);
    return {block.begin(), block.end()};
}

struct Command {
    const char* name;
    std::vector<SaveField> window; // the fields its window shows
    // What the person does in the window; the session's answer.
    std::function<Answer(EditSession& session, TestView& view)> run;
    Naming naming;
    std::vector<std::int64_t> changes; // the positions a successful run changes
};

const Command commands[] = {
    {"Save", {coins, frogCoins, cookies},
     [](EditSession& session, TestView& view) {
         view.type(coins, "1234");
         view.type(frogCoins, "-7");
         return session.submitChanges(view);
     },
     {}, {132291, 132292, 132295, 132296}},
    {"Max HP/FP", marioWindow(),
     [](EditSession& session, TestView& view) { return session.maxHpFp(Character::Mario, view); },
     Naming{Naming::Style::Window, Character::Mario}, {132117, 132118, 132293, 132294}},
};

// The command's window opens on the file as it is, then whatever happens to the file happens.
std::string runAfter(const Command& command, const fs::path& state, const std::function<void()>& meanwhile)
{
    TestView view(command.window);
    const auto session = openSession(state, view, true);
    if (meanwhile)
        meanwhile();
    return outcomeText(command.run(*session, view), command.naming);
}

struct Failure {
    Call call;
    int nth;
    int error;
    bool sticky = false;
};

struct Situation {
    const char* name;
    std::function<void(const fs::path& state, const fs::path& other)> setUp;
    std::optional<Failure> failure;
    const char* says;           // empty: the command succeeds
    bool regular = true;        // the state path still names a regular file to compare
    enum class Backup { Old, Taken, Other } backup = Backup::Old; // what ".bak" holds afterwards
};

const Bytes oldBackup{7, 7, 7};

// Backup is on in every case, and a previous ".bak" exists unless a case puts something
// else at that name. The first fsync is the backup copy's, the next its folder's, the
// third the state file's.
const Situation situations[] = {
    {"symbolic link at .bak",
     [](const fs::path& s, const fs::path& other) { fs::remove(backupPath(s)); fs::create_symlink(other, backupPath(s)); },
     {}, "", true, Situation::Backup::Taken},
    {"hard link at .bak",
     [](const fs::path& s, const fs::path& other) { fs::remove(backupPath(s)); fs::create_hard_link(other, backupPath(s)); },
     {}, "", true, Situation::Backup::Taken},
    {"dangling link at .bak",
     [](const fs::path& s, const fs::path&) {
         fs::remove(backupPath(s));
         fs::create_symlink(s.parent_path() / "nowhere" , backupPath(s));
     },
     {}, "", true, Situation::Backup::Taken},
    {"link back to the state file at .bak",
     [](const fs::path& s, const fs::path&) { fs::remove(backupPath(s)); fs::create_symlink(s.filename(), backupPath(s)); },
     {}, "", true, Situation::Backup::Taken},
    {"folder at .bak",
     [](const fs::path& s, const fs::path&) { fs::remove(backupPath(s)); fs::create_directory(backupPath(s)); },
     {}, "could not be written: a folder has that name", true, Situation::Backup::Other},
    {"disk full during the backup", {}, Failure{Call::Write, 0, ENOSPC}, "could not be written: the disk is full"},
    {"backup never reaches the disk", {}, Failure{Call::Fsync, 0, EIO}, "could not be written: Input/output error"},
    {"backup rename fails", {}, Failure{Call::Rename, 0, EIO}, "could not be written: Input/output error"},
    // The copy has its name, but the name may not survive a crash: no write behind it.
    {"backup's folder never reaches the disk", {}, Failure{Call::Fsync, 1, EIO},
     "could not be written: Input/output error. Nothing was changed.", true, Situation::Backup::Taken},
    // Failures after the backup was taken: the new backup stays, the state file is put back.
    {"second field write fails", {}, Failure{Call::PWrite, 1, ENOSPC},
     "failed: the disk is full. The values already written were put back", true, Situation::Backup::Taken},
    {"state file never reaches the disk", {}, Failure{Call::Fsync, 2, EIO},
     "Flushing the file", true, Situation::Backup::Taken},
    {"changed on disk",
     [](const fs::path& s, const fs::path&) {
         Bytes now = readAll(s);
         put(now, coins, 31000);
         put(now, marioHp, 31000);
         writeAll(s, now);
     },
     {}, "The file changed on disk since it was read: "},
    {"not a save state",
     [](const fs::path& s, const fs::path&) {
         Bytes now = readAll(s);
         now[0] = 'X';
         writeAll(s, now);
     },
     {}, "is not a save state Velkarn can edit: it does not start like a ZSNES, Snes9x, RetroArch, bsnes, "
         "Mesen 2, ares, Beetle Supafaust or Mednafen state (it starts with \"XSNES Save State\")"},
    {"named pipe", [](const fs::path& s, const fs::path&) { fs::remove(s); ::mkfifo(s.c_str(), 0644); }, {},
     "is a named pipe, not a state file", false},
    {"device", [](const fs::path& s, const fs::path&) { fs::remove(s); fs::create_symlink("/dev/null", s); }, {},
     "is a character device, not a state file", false},
};

TEST(SafeWrites, EverySituationTimesEveryWritingCommand)
{
    for (const Command& command : commands) {
        for (const Situation& situation : situations) {
            const std::string where = std::string(command.name) + ", " + situation.name;
            TempFolder folder;
            const fs::path state = folder.file("slot.zst");
            const fs::path other = folder.file("unrelated.zst");
            const Bytes shown = makeState(21);
            const Bytes unrelated = makeState(22);
            writeAll(state, shown);
            writeAll(other, unrelated);
            writeAll(backupPath(state), oldBackup);
            Bytes before;
            std::unique_ptr<FailingCalls> failing;
            const std::string message = runAfter(command, state, [&] {
                if (situation.setUp)
                    situation.setUp(state, other);
                if (situation.regular)
                    before = readAll(state);
                if (situation.failure) {
                    const Failure& f = *situation.failure;
                    failing = std::make_unique<FailingCalls>(f.call, f.nth, f.error, f.sticky);
                }
            });
            failing.reset();

            const std::string says = situation.says;
            if (says.empty()) {
                EXPECT_EQ(message, "") << where;
                EXPECT_EQ(changedPositions(before, readAll(state)), command.changes) << where;
            } else {
                EXPECT_NE(message.find(says), std::string::npos) << where << ": " << message;
                if (situation.regular) {
                    EXPECT_EQ(readAll(state), before) << where;
                }
            }
            if (situation.backup == Situation::Backup::Old) {
                EXPECT_EQ(readAll(backupPath(state)), oldBackup) << where;
            } else if (situation.backup == Situation::Backup::Taken) {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(backupPath(state)))) << where;
                EXPECT_EQ(readAll(backupPath(state)), before) << where;
            }
            EXPECT_EQ(readAll(other), unrelated) << where;
            EXPECT_FALSE(fs::exists(folder.file("nowhere"))) << where;
            for (const auto& entry : fs::directory_iterator(folder.path()))
                EXPECT_NE(entry.path().filename().string().front(), '.') << where << ": left " << entry.path();
        }
    }
}

TEST(SafeWrites, AFailedPutBackNamesTheFieldsThatNowHoldNewValues)
{
    TempFolder folder;
    const fs::path state = folder.file("slot.zst");
    const Bytes shown = makeState(23);
    writeAll(state, shown);
    std::unique_ptr<FailingCalls> failing;
    // The second write fails, and so does every write after it, the put-back included.
    const std::string message =
        runAfter(commands[0], state, [&] { failing = std::make_unique<FailingCalls>(Call::PWrite, 1, EIO, true); });
    failing.reset();
    EXPECT_NE(message.find("Putting back the earlier values failed too, so these may now hold new values: Coins, Frog Coins."),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Input/output error"), std::string::npos) << message;
}

// The second field's write fails; the put-back writes work, but nothing reaches the disk.
class PutBackNeverFlushed final : public SystemCalls {
public:
    PutBackNeverFlushed() { setSystemCalls(this); }
    ~PutBackNeverFlushed() override { setSystemCalls(nullptr); }
    ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) override
    {
        if (writes++ == 1) {
            errno = ENOSPC;
            return -1;
        }
        return SystemCalls::pwrite(fd, data, size, offset);
    }
    int fsync(int) override
    {
        errno = EIO;
        return -1;
    }

private:
    int writes = 0;
};

TEST(SafeWrites, APutBackThatCannotBeFlushedSaysSoAndWhy)
{
    TempFolder folder;
    const fs::path state = folder.file("slot.zst");
    const Bytes shown = makeState(25);
    writeAll(state, shown);
    TestView view(commands[0].window);
    const auto session = openSession(state, view, false);
    std::string message;
    {
        PutBackNeverFlushed calls;
        message = outcomeText(commands[0].run(*session, view));
    }
    EXPECT_EQ(message, "Writing Frog Coins to the file \"" + state.string() +
                           "\" failed: the disk is full. The earlier values were put back, but flushing them to disk "
                           "failed too (Input/output error), so should the system stop now these may hold new values: "
                           "Coins, Frog Coins.");
    EXPECT_EQ(readAll(state), shown);
}

TEST(SafeWrites, OnlyTheChangedFieldsAreComparedAndTheWindowCatchesUp)
{
    TempFolder folder;
    const fs::path state = folder.file("slot.zst");
    const Bytes shown = makeState(24);
    writeAll(state, shown);
    const SaveField window[] = {coins, frogCoins, cookies};
    TestView view(window);
    const auto session = openSession(state, view);
    Bytes now = shown;
    put(now, cookies, 77); // changed on disk, but the user edits only coins
    writeAll(state, now);

    view.type(coins, "10");
    const Answer written = session->submitChanges(view);
    ASSERT_TRUE(written.written()) << outcomeText(written);
    EXPECT_EQ(get(readAll(state), cookies), 77);
    EXPECT_EQ(get(readAll(state), coins), 10);

    // A box never filled from the file has seen nothing there: the command reports the
    // file's values instead of writing over them blind.
    TempFolder elsewhere;
    TestView blindView(window);
    const auto blind = openSession(elsewhere.file("not there yet.zst"), blindView);
    fs::copy_file(state, elsewhere.file("not there yet.zst"));
    blindView.type(frogCoins, "5");
    const Answer refused = blind->submitChanges(blindView);
    ASSERT_FALSE(refused.failure) << outcomeText(refused);
    ASSERT_TRUE(refused.stale());
    EXPECT_EQ(blind->state().read(std::span(window)).value(), (std::vector<int>{10, get(shown, frogCoins), 77}));
    EXPECT_EQ(driftMessage(refused.drifted).substr(0, 60), "The file changed on disk since it was read: Frog Coins is no");
    // The boxes not typed in now show the file; the one typed in keeps its text.
    EXPECT_EQ(blindView.text(coins), "10");
    EXPECT_EQ(blindView.text(frogCoins), "5");
}

} // namespace
