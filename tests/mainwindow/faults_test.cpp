// Faults a user can meet between loading a file and writing it, driven through the whole
// program from the main window: every one is named in a message and costs no byte.
#include "mainwindow/mainwindow.h"
#include "mainwindow/lastfilerecord.h"
#include "savestate/files/fieldfile.h"
#include "savestate/files/wholefile.h"
#include "support/fakes.h"
#include "support/statefile.h"
#include "support/unprivileged.h"
#include "support/windows.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace velkarn;
using namespace velkarn::testing;
using mainwindow::MainWindow;
namespace fs = std::filesystem;

struct Fault {
    const char* name;
    std::function<void(const fs::path& state)> apply;
    const char* says;
    bool unprivileged = false;
    bool readable = false; // Load still shows the file's coins
};

// One byte short of the last field any command writes (the party's available FP, which
// every window writes; the cookies total lies further on and is covered by Save).
const Fault faults[] = {
    {"deleted", [](const fs::path& p) { fs::remove(p); }, "does not exist"},
    {"replaced by a folder", [](const fs::path& p) { fs::remove(p); fs::create_directory(p); }, "is a folder"},
    {"truncated", [](const fs::path& p) { fs::resize_file(p, 132294 - 1); }, "too short"},
    {"read-only", [](const fs::path& p) { fs::permissions(p, fs::perms(0444)); }, "cannot be opened for writing",
     true, true},
    {"not readable", [](const fs::path& p) { fs::permissions(p, fs::perms(0200)); }, "is not readable", true},
    {"backup path taken by a folder", [](const fs::path& p) { fs::create_directory(savestate::backupPath(p)); },
     "could not be written: a folder has that name", false, true},
    {"not a save state", [](const fs::path& p) { writeAll(p, Bytes(300'000, 0)); },
     "is not a save state Velkarn can edit"},
};

class FaultsTest : public ::testing::Test {
protected:
    void TearDown() override { closeAllWindows(); }

    std::string tryFault(const Fault& fault);

    std::unique_ptr<MainWindow> startOn(const fs::path& state)
    {
        prompt.answer = QString::fromStdString(state.string());
        auto form = std::make_unique<MainWindow>(messages, prompt, QString::fromStdString(folder.path().string()));
        form->setCloseStepDelay(0);
        form->show();
        click(form.get(), "Command1");
        trigger(form.get(), "menufilebackup"); // every write tries its backup first
        return form;
    }

    // The folder's files and their contents, to prove nothing was created or changed.
    std::map<fs::path, Bytes> snapshot() const
    {
        std::map<fs::path, Bytes> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            if (entry.path().filename() == "lastfile.cfg")
                continue;
            files[entry.path()] = entry.is_regular_file() ? readAll(entry.path()) : Bytes{};
        }
        return files;
    }

    TempFolder folder;
    FakeMessages messages;
    FakePrompt prompt;
};

// Runs every command on the fault (as whichever user runs it: the folder lets anyone in) and returns what went wrong, empty when all is well.
std::string FaultsTest::tryFault(const Fault& fault)
{
    std::string problems;
    const auto expect = [&](bool ok, const std::string& what) {
        if (!ok)
            problems += what + "\n";
    };
    const fs::path state = folder.file("fault.zst");
    Bytes bytes = makeState(4);
    put(bytes, savestate::partyField(savestate::PartyField::Coins), 4321);
    writeAll(state, bytes);
    auto form = startOn(state);
    fault.apply(state);
    const auto before = snapshot();

    const auto expectOneMessage = [&](const char* command) {
        const std::string where = std::string(fault.name) + ", " + command;
        expect(messages.texts.size() == 1, where + ": " + messages.texts.join(" | ").toStdString());
        if (!messages.texts.isEmpty())
            expect(messages.texts[0].contains(QLatin1String(fault.says)), where + ": " + messages.texts[0].toStdString());
        expect(snapshot() == before, where + ": files changed");
        messages.texts.clear();
    };

    // Each command has a change to write, so each reaches its backup and its write.
    retype(form.get(), "Text1", "123");
    click(form.get(), "Command2");
    expectOneMessage("Save");

    const bool opens = QString(fault.says) != "does not exist" && QString(fault.says) != "is a folder" &&
                       QString(fault.says) != "too short" && QString(fault.says) != "is not readable" &&
                       !QString(fault.says).startsWith("is not a save state");
    trigger(form.get(), "menucharactersmario");
    QWidget* mario = topLevel("mario");
    if (mario == nullptr)
        return problems + "Mario did not open\n";
    if (opens)
        expect(messages.texts.isEmpty(), std::string(fault.name) + ": opening Mario said something");
    else
        expectOneMessage("opening Mario");
    messages.texts.clear();
    retype(mario, "Text2", "7");
    click(mario, "Command1");
    expectOneMessage("Edit It!");
    click(mario, "Command2");
    expectOneMessage("Max HP/FP");
    mario->close();

    // Reading needs no more than read permission: Load shows a write-protected file's values.
    if (fault.readable) {
        click(form.get(), "Command1");
        expect(box(form.get(), "Text1")->text() == "4321",
               std::string(fault.name) + ": Load shows " + box(form.get(), "Text1")->text().toStdString());
    }
    return problems;
}

TEST_F(FaultsTest, EveryCommandReportsEveryFaultAndChangesNothing)
{
    fs::permissions(folder.path(), fs::perms(0777));
    for (const Fault& fault : faults) {
        // Permission faults run as an unprivileged user: root writes through permissions.
        const std::string problems =
            fault.unprivileged ? asUnprivilegedUser([&] { return tryFault(fault); }) : tryFault(fault);
        EXPECT_EQ(problems, "") << fault.name;
        closeAllWindows();
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        fs::permissions(folder.path(), fs::perms(0777));
    }
}

TEST_F(FaultsTest, StartupRestoresExactlyTheValidRememberedPaths)
{
    const std::string odd = (folder.path() / "Saves, old & new/Jünger slot 1.zst").string();
    fs::create_directories(fs::path(odd).parent_path());
    Bytes state = makeState(9);
    put(state, savestate::partyField(savestate::PartyField::Coins), 4321);
    writeAll(odd, state);

    struct Case {
        const char* name;
        std::optional<QByteArray> record; // nothing: no lastfile.cfg at all
        QString path;
        const char* coins;
    };
    const QByteArray oddBytes = QByteArray::fromStdString(odd);
    // A pipe named as the state file would block a plain open before the window shows.
    const std::string pipe = (folder.path() / "pipe.zst").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const Case cases[] = {
        {"missing", std::nullopt, "", "0"},
        {"empty", QByteArray(), "", "0"},
        {"LF only", QByteArray("\n"), "", "0"},
        {"CR LF", oddBytes + "\r\n", QString::fromStdString(odd), "4321"},
        {"LF", oddBytes + "\n", QString::fromStdString(odd), "4321"},
        {"no line ending", oddBytes, QString::fromStdString(odd), "4321"},
        {"second line ignored", oddBytes + "\r\n/elsewhere\r\n", QString::fromStdString(odd), "4321"},
        {"1 MiB line: no path is that long", QByteArray(1 << 20, 'a') + "\r\n", "", "0"},
        {"a named pipe", QByteArray::fromStdString(pipe) + "\r\n", QString::fromStdString(pipe), "0"},
        {"binary bytes", QByteArray("\x00\xff\x01\xfe/x", 6), QString(), "0"},
    };
    for (const Case& c : cases) {
        const fs::path record = folder.file("lastfile.cfg");
        fs::remove(record);
        if (c.record) {
            QFile file(QString::fromStdString(record.string()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.record);
        }
        MainWindow form(messages, prompt, QString::fromStdString(folder.path().string()));
        if (!c.path.isNull()) {
            EXPECT_EQ(form.currentPath(), c.path) << c.name;
        }
        EXPECT_EQ(box(&form, "Text1")->text(), c.coins) << c.name;
        EXPECT_TRUE(messages.texts.isEmpty()) << c.name;
    }
}

} // namespace

namespace {

using velkarn::mainwindow::LastFileRecord;
using velkarn::mainwindow::recordFolder;

QString qpath(const fs::path& path) { return QString::fromStdString(path.string()); }

TEST(LastFileRecordPlaces, OneFolderChosenByHowTheProgramRuns)
{
    TempFolder folder;
    fs::permissions(folder.path(), fs::perms(0777));
    fs::create_directories(folder.path() / "build");
    fs::create_directories(folder.path() / "usr/bin");
    writeAll(folder.path() / "not-a-folder", Bytes{1});
    const QString config = qpath(folder.path() / "config/velkarn");
    const QString bin = qpath(folder.path() / "usr/bin");

    struct Case {
        const char* name;
        QString program;
        QString expected;
    };
    const Case cases[] = {
        {"a build or portable copy", qpath(folder.path() / "build"), qpath(folder.path() / "build")},
        {"installed, even for root", bin, config},
        {"installed, reached through another spelling", qpath(folder.path() / "usr/../usr/bin"), config},
        {"no folder to write in", qpath(folder.path() / "not-a-folder"), config},
        {"packaged into the system's folder whatever the build's prefix", QStringLiteral("/usr/bin"), config},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordFolder(c.program, bin, config), c.expected) << c.name;

    // A folder this user may not write in, as a normal user meets it.
    const std::string answer = asUnprivilegedUser(
        [&] { return recordFolder(qpath(folder.path() / "build"), bin, config).toStdString(); });
    EXPECT_EQ(answer, config.toStdString());
}

TEST(LastFileRecordPlaces, WritesOneLineWholeAndReadsOnlyWhatCanBeAPath)
{
    TempFolder folder;
    const LastFileRecord record(qpath(folder.path() / "config/velkarn"));
    ASSERT_TRUE(record.write("/saves/a.zst"));
    const std::string line = "/saves/a.zst\r\n";
    EXPECT_EQ(readAll(record.filePath().toStdString()), Bytes(line.begin(), line.end()));
    EXPECT_EQ(record.read(), "/saves/a.zst");

    // A path with a line break would come back as another file: it is not remembered.
    ASSERT_TRUE(record.write("/saves/two\nlines.zst"));
    EXPECT_EQ(readAll(record.filePath().toStdString()), (Bytes{'\r', '\n'}));
    EXPECT_EQ(record.read(), "");

    // Neither a pipe nor a device is read: nothing can stall or flood the start.
    const fs::path recordFile = record.filePath().toStdString();
    fs::remove(recordFile);
    ASSERT_EQ(::mkfifo(recordFile.c_str(), 0644), 0);
    EXPECT_EQ(record.read(), "");
    fs::remove(recordFile);
    fs::create_symlink("/dev/zero", recordFile);
    EXPECT_EQ(record.read(), "");
}

} // namespace
