/*
 * Tests reading and writing single fields of a state file on disk, first through an open
 * FieldFile, then through writeTexts and refillHpFp, which take a path and do the whole job. The
 * fixture writes a fresh file for each test and keeps the same bytes in memory as the baseline.
 * Tests of writes and refusals mostly read the whole file back and compare it with that baseline,
 * which shows that nothing beside the field moved and that a refusal left no trace.
 */
#include "savestate/commands.h"
#include "savestate/fieldfile.h"
#include "support/statefile.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace velkarn::savestate;
using namespace velkarn::testing;
namespace fs = std::filesystem;

// Coins is signed and takes two bytes, low byte first; the other two fields are single unsigned
// bytes.
const SaveField coins = partyField(PartyField::Coins);
const SaveField partyFp = partyField(PartyField::PartyFP);
const SaveField cookies = partyField(PartyField::CookiesStored);

class FieldFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        original = makeState();
        writeAll(state, original);
    }
    TempFolder folder;
    // Must stay declared after folder, because members are initialised in declaration order and
    // this one calls folder.
    fs::path state = folder.file("slot 1, test.zst");
    // What the file holds after SetUp. A test that changes these bytes must write them out again,
    // or file and baseline no longer agree.
    Bytes original;
};

TEST_F(FieldFileTest, ReadsBothEncodings)
{
    put(original, coins, -25536);
    put(original, cookies, 200);
    writeAll(state, original);
    // -25536 + 65536 = 40000 = 0x9C40, so 0x40 comes first and 0x9C second.
    EXPECT_EQ(original[static_cast<std::size_t>(coins.offset())], 0x40);
    EXPECT_EQ(original[static_cast<std::size_t>(coins.offset() + 1)], 0x9C);

    auto file = FieldFile::open(state, FieldFile::Mode::Read);
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(file.value().read(coins).value(), -25536);
    EXPECT_EQ(file.value().read(cookies).value(), 200);
}

TEST_F(FieldFileTest, WriteChangesOnlyTheFieldBytes)
{
    struct Case {
        SaveField field;
        int value;
        std::vector<std::int64_t> changed;
    };
    const Case cases[] = {
        {coins, -1, {132291, 132292}},
        {partyFp, 255, {132293}},
        {cookies, 0, {282125}},
    };
    for (const auto& c : cases) {
        Bytes before = makeState(7);
        // For Coins, ~(-1) is 0, so 00 00 becomes FF FF and both offsets show up as changed. A
        // byte that already held its new value would be missing from the list.
        put(before, c.field, ~c.value); // every byte of the field really changes
        writeAll(state, before);
        {
            // The inner scope closes the file before readAll reads it from disk.
            auto file = FieldFile::open(state, FieldFile::Mode::ReadWrite);
            ASSERT_TRUE(file.ok());
            const FieldValue value{c.field, c.value};
            ASSERT_TRUE(file.value().write({&value, 1}).ok());
        }
        const Bytes after = readAll(state);
        EXPECT_EQ(changedPositions(before, after), c.changed) << c.field.position;
        EXPECT_EQ(get(after, c.field), c.value);
    }
}

TEST_F(FieldFileTest, EveryValueWrittenDecodesBack)
{
    auto file = FieldFile::open(state, FieldFile::Mode::ReadWrite);
    ASSERT_TRUE(file.ok());
    for (const SaveField field : {cookies, coins}) {
        // v is an int, wider than either field, so it can step past the maximum and end the loop.
        for (int v = field.minimum(); v <= field.maximum(); ++v) {
            const FieldValue value{field, v};
            ASSERT_TRUE(file.value().write({&value, 1}).ok());
            // ASSERT stops at the first mismatch instead of reporting thousands of them.
            ASSERT_EQ(file.value().read(field).value(), v);
        }
    }
}

TEST_F(FieldFileTest, AShortFileIsRefusedAndNeverExtended)
{
    // The cut removes the byte of Cookies Stored at offset 282125, while Coins at 132291 and
    // 132292 still fits.
    const Bytes shortState(original.begin(), original.begin() + cookies.end() - 1);
    writeAll(state, shortState);

    auto file = FieldFile::open(state, FieldFile::Mode::ReadWrite);
    // Opening succeeds on a short file; the length matters only once a field is read or written.
    ASSERT_TRUE(file.ok());
    const auto read = file.value().read(cookies);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().find("too short"), std::string::npos) << read.error();

    // A batch whose last field does not fit writes none of them.
    const FieldValue values[] = {{coins, 1}, {cookies, 1}};
    // Coins comes first and would fit, so this fails cleanly only if every field is checked before
    // the first byte is written.
    EXPECT_FALSE(file.value().write(values).ok());
    file = FieldFile::open(state, FieldFile::Mode::Read); // closes the writer
    EXPECT_EQ(readAll(state), shortState);
}

TEST_F(FieldFileTest, OpeningNeverCreatesAndNamesTheFault)
{
    const fs::path missing = folder.file("gone.zst");
    // Both modes are tried because opening for writing is where a missing file could get created.
    for (const auto mode : {FieldFile::Mode::Read, FieldFile::Mode::ReadWrite}) {
        const auto file = FieldFile::open(missing, mode);
        ASSERT_FALSE(file.ok());
        EXPECT_NE(file.error().find("does not exist"), std::string::npos);
        EXPECT_FALSE(fs::exists(missing));
    }
    // POSIX lets a folder be opened read-only, so a successful system open alone would not reveal
    // this fault.
    const auto folderOpen = FieldFile::open(folder.path(), FieldFile::Mode::Read);
    ASSERT_FALSE(folderOpen.ok());
    EXPECT_NE(folderOpen.error().find("is a folder"), std::string::npos);
}

TEST_F(FieldFileTest, AWriteProtectedFileStillReads)
{
    // fs::permissions replaces the whole mode by default, so this drops every write bit.
    fs::permissions(state, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto reader = FieldFile::open(state, FieldFile::Mode::Read);
    EXPECT_TRUE(reader.ok());
    // The reading half has already been checked by now, so it counts for root as well.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes through permissions; the refusal is checked as a normal user";
    const auto writer = FieldFile::open(state, FieldFile::Mode::ReadWrite);
    ASSERT_FALSE(writer.ok());
    EXPECT_NE(writer.error().find("cannot be opened for writing"), std::string::npos);
}

TEST_F(FieldFileTest, WriteTextsIsAllOrNothing)
{
    // "256" is one above the largest byte. The valid Coins entry stands before it, so writing
    // entry by entry would already have changed the file.
    const std::vector<TextField> texts{{"Coins", "1000", coins}, {"Cookies Stored", "256", cookies}};
    const auto refused = writeTexts(state, texts, true);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Cookies Stored: \"256\" is out of range. Enter a whole number from 0 to 255.");
    EXPECT_EQ(readAll(state), original);
    // A backup was asked for, yet none appears: the texts are checked before the copy is made.
    EXPECT_FALSE(fs::exists(backupPath(state)));

    // "12.5" is accepted and stored as 12. This value cannot tell dropping the fraction from
    // rounding halves to even, since both give 12.
    const std::vector<TextField> good{{"Coins", "1000", coins}, {"Cookies Stored", "12.5", cookies}};
    ASSERT_TRUE(writeTexts(state, good, false).ok());
    const Bytes after = readAll(state);
    EXPECT_EQ(get(after, coins), 1000);
    EXPECT_EQ(get(after, cookies), 12);
    EXPECT_FALSE(fs::exists(backupPath(state)));
}

TEST_F(FieldFileTest, BackupHoldsTheFileAsItWasAndReplacesAnOlderCopy)
{
    // The suffix is added to the full name, so .zst stays.
    EXPECT_EQ(backupPath(state).filename(), "slot 1, test.zst.bak");
    // A stale copy of three bytes; it has to be replaced, not kept or appended to.
    writeAll(backupPath(state), Bytes{1, 2, 3});
    const std::vector<TextField> texts{{"Coins", "5", coins}};
    ASSERT_TRUE(writeTexts(state, texts, true).ok());
    EXPECT_EQ(readAll(backupPath(state)), original);
    EXPECT_EQ(get(readAll(state), coins), 5);
}

TEST_F(FieldFileTest, ABackupThatCannotBeMadeStopsTheWrite)
{
    // A folder in the backup's place blocks the copy even for root, which removing permissions
    // would not.
    fs::create_directory(backupPath(state));
    const std::vector<TextField> texts{{"Coins", "5", coins}};
    const auto refused = writeTexts(state, texts, true);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find(".bak"), std::string::npos) << refused.error();
    EXPECT_EQ(readAll(state), original);
    EXPECT_TRUE(fs::is_directory(backupPath(state)));
}

TEST_F(FieldFileTest, RefillSetsHpToMaximumAndBothFpBytesTo99)
{
    // AvailableHP serves as the maximum, so HP should rise from 12 to 40.
    put(original, characterField(Character::Mario, CharacterField::HP), 12);
    put(original, characterField(Character::Mario, CharacterField::AvailableHP), 40);
    writeAll(state, original);

    const auto once = refillHpFp(state, Character::Mario, false);
    ASSERT_TRUE(once.ok()) << once.error();
    EXPECT_EQ(once.value().hp, 40);
    const Bytes afterOnce = readAll(state);
    // 12 and 40 both fit in one byte, so a single HP byte changes, at 132117; 132293 and 132294
    // are the two FP bytes.
    EXPECT_EQ(changedPositions(original, afterOnce), (std::vector<std::int64_t>{132117, 132293, 132294}));
    EXPECT_EQ(get(afterOnce, partyFp), 99);

    // A second refill finds everything full already and must leave the same bytes.
    ASSERT_TRUE(refillHpFp(state, Character::Mario, false).ok());
    EXPECT_EQ(readAll(state), afterOnce);
}

} // namespace
