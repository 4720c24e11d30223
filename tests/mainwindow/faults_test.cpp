// Faults a user can meet between loading a file and writing it, driven through the whole
// program from the main window: every one is named in a message and costs no byte.
#include "mainwindow/form1.h"
#include "mainwindow/lastfilerecord.h"
#include "savestate/fieldfile.h"
#include "support/fakes.h"
#include "support/statefile.h"
#include "support/windows.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

using namespace velkarn;
using namespace velkarn::testing;
using mainwindow::Form1;
namespace fs = std::filesystem;

struct Fault {
    const char* name;
    std::function<void(const fs::path& state)> apply;
    const char* says;
    bool needsNonRoot = false;
};

// One byte short of the last field any command writes (the party's available FP, which
// every window writes; the cookies total lies further on and is covered by Save).
const Fault faults[] = {
    {"deleted", [](const fs::path& p) { fs::remove(p); }, "does not exist"},
    {"replaced by a folder", [](const fs::path& p) { fs::remove(p); fs::create_directory(p); }, "is a folder"},
    {"truncated", [](const fs::path& p) { fs::resize_file(p, 132294 - 1); }, "too short"},
    {"read-only", [](const fs::path& p) { fs::permissions(p, fs::perms::owner_read); }, "cannot be opened for writing",
     true},
    {"backup path taken by a folder", [](const fs::path& p) { fs::create_directory(savestate::backupPath(p)); },
     "could not be written"},
};

class FaultsTest : public ::testing::Test {
protected:
    void TearDown() override { closeAllWindows(); }

    std::unique_ptr<Form1> startOn(const fs::path& state)
    {
        prompt.answer = QString::fromStdString(state.string());
        auto form = std::make_unique<Form1>(messages, prompt, QString::fromStdString(folder.path().string()));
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

TEST_F(FaultsTest, EveryCommandReportsEveryFaultAndChangesNothing)
{
    const bool root = ::geteuid() == 0;
    for (const Fault& fault : faults) {
        if (fault.needsNonRoot && root)
            continue; // root writes through permissions; the core test covers this as a normal user
        const fs::path state = folder.file("fault.zst");
        writeAll(state, makeState(4));
        auto form = startOn(state);
        fault.apply(state);
        const auto before = snapshot();

        const auto expectOneMessage = [&](const char* command) {
            ASSERT_EQ(messages.texts.size(), 1) << fault.name << ", " << command;
            EXPECT_TRUE(messages.texts[0].contains(QLatin1String(fault.says)))
                << fault.name << ", " << command << ": " << messages.texts[0].toStdString();
            EXPECT_EQ(snapshot(), before) << fault.name << ", " << command;
            messages.texts.clear();
        };

        click(form.get(), "Command2");
        expectOneMessage("Save");

        const bool opens = QString(fault.says) != "does not exist" && QString(fault.says) != "is a folder" &&
                           QString(fault.says) != "too short";
        trigger(form.get(), "menucharactersmario");
        QWidget* mario = topLevel("mario");
        ASSERT_NE(mario, nullptr);
        if (opens)
            EXPECT_TRUE(messages.texts.isEmpty()) << fault.name;
        else
            expectOneMessage("opening Mario");
        messages.texts.clear();
        click(mario, "Command1");
        expectOneMessage("Edit It!");
        click(mario, "Command2");
        expectOneMessage("Max HP/FP");
        mario->close();

        form.reset();
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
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
    const Case cases[] = {
        {"missing", std::nullopt, "", "0"},
        {"empty", QByteArray(), "", "0"},
        {"LF only", QByteArray("\n"), "", "0"},
        {"CR LF", oddBytes + "\r\n", QString::fromStdString(odd), "4321"},
        {"LF", oddBytes + "\n", QString::fromStdString(odd), "4321"},
        {"no line ending", oddBytes, QString::fromStdString(odd), "4321"},
        {"second line ignored", oddBytes + "\r\n/elsewhere\r\n", QString::fromStdString(odd), "4321"},
        {"1 MiB line", QByteArray(1 << 20, 'a') + "\r\n", QString(1 << 20, 'a'), "0"},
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
        Form1 form(messages, prompt, QString::fromStdString(folder.path().string()));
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

TEST(LastFileRecordPlaces, BesideTheProgramWhenItCanElseInTheConfigFolder)
{
    TempFolder folder;
    const QString beside = QString::fromStdString((folder.path() / "bin").string());
    const QString config = QString::fromStdString((folder.path() / "config/velkarn").string());
    fs::create_directories(folder.path() / "bin");

    LastFileRecord writable(beside, config);
    ASSERT_TRUE(writable.write("/saves/a.zst"));
    const std::string line = "/saves/a.zst\r\n";
    EXPECT_EQ(readAll(writable.filePath().toStdString()), Bytes(line.begin(), line.end()));
    EXPECT_FALSE(fs::exists(config.toStdString()));

    // A program folder that cannot take the record (a file stands where the folder would be,
    // which stops root as surely as a read-only folder stops a user).
    writeAll(folder.path() / "installed", Bytes{1});
    LastFileRecord installed(QString::fromStdString((folder.path() / "installed").string()), config);
    ASSERT_TRUE(installed.write("/saves/b.zst"));
    EXPECT_TRUE(fs::exists(installed.fallbackFilePath().toStdString()));
    EXPECT_EQ(installed.read(), "/saves/b.zst");

    // Reading prefers the record beside the program.
    LastFileRecord both(beside, config);
    EXPECT_EQ(both.read(), "/saves/a.zst");
}

} // namespace
