/*
 * Checks how game values are read from and written to emulator state files, from the byte codec
 * and file opening up to edit sessions, their views and the wording of answers. The file tests
 * start from a state built in memory and written to a temporary folder, act on it through
 * OpenState, FieldFile or a session, and usually compare the raw bytes afterwards with the kept
 * copy. Expected positions are literal offsets, so a change of layout shows up here. A session
 * needs its view attached and the state loaded before that view submits, because the answer
 * depends on what the view last showed.
 */
#include "savestate/files/fieldfile.h"
#include "savestate/openstate.h"
#include "savestate/session.h"
#include "support/edits.h"
#include "savestate/files/wholefile.h"
#include "support/statefile.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <unistd.h>

namespace {

using namespace velkarn::savestate;
using namespace velkarn::testing;
namespace fs = std::filesystem;

// Coins takes two bytes and is signed, -32768 to 32767; cookies takes one unsigned byte, 0 to 255.
// Between them they cover both encodings. partyFp is the single byte right after coins, where a
// coins write one byte too long would land.
const SaveField coins = partyField(PartyField::Coins);
const SaveField partyFp = partyField(PartyField::PartyFP);
const SaveField cookies = partyField(PartyField::CookiesStored);
// Where a ZSNES state keeps them.
const Place coinsPlace{132291, 2};
// Offset, then width. end() is one past the last byte, 282126 here, so a file needs at least that
// many bytes for this field to fit.
const Place cookiesPlace{282125, 1};

// Gives each test its own folder and a state on disk equal to original. A test that changes
// original has to write it again, or later comparisons are against bytes the file does not hold.
class OpenStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        original = makeState();
        writeAll(state, original);
    }
    // Has to stay above state, whose initializer calls it: members are initialized in declaration
    // order.
    TempFolder folder;
    fs::path state = folder.file("slot 1, test.zst");
    Bytes original;
};

TEST_F(OpenStateTest, ReadsBothEncodings)
{
    // As 16 bits, -25536 is 65536 - 25536 = 40000 = 0x9C40, so 0x40 comes first and 0x9C second.
    // The 200 is above 127 on purpose: taken as a signed byte it would read back as -56.
    put(original, coins, -25536);
    put(original, cookies, 200);
    writeAll(state, original);
    EXPECT_EQ(original[static_cast<std::size_t>(coinsPlace.offset())], 0x40);
    EXPECT_EQ(original[static_cast<std::size_t>(coinsPlace.offset() + 1)], 0x9C);

    const auto file = OpenState::open(state);
    ASSERT_TRUE(file.ok()) << describe(*file.refusal());
    EXPECT_EQ(file.read(coins).value(), -25536);
    EXPECT_EQ(file.read(cookies).value(), 200);
}

TEST_F(OpenStateTest, WriteChangesOnlyTheFieldBytes)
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
        // Inverting all bits makes the coins start as 0x0000 before -1 is written, and the FP byte
        // as 0x00 before 255. A byte that already held its new value would be missing from
        // changedPositions and fail the comparison.
        put(before, c.field, ~c.value); // every byte of the field really changes
        writeAll(state, before);
        Edit edit;
        edit.values = {{c.field, c.value}};
        // An empty Shown gives the write no earlier value to hold against the file, so these edits
        // cannot be answered as stale.
        ASSERT_TRUE(OpenState::write(state, edit, {}, false).ok());
        const Bytes after = readAll(state);
        EXPECT_EQ(changedPositions(before, after), c.changed) << c.value;
        EXPECT_EQ(get(after, c.field), c.value);
    }
}

// Every value of both widths, in memory: its bytes are the value's low bytes, low byte
// first, and they decode back to it.
TEST(FieldCodec, EveryValueEncodesToItsLowBytesAndDecodesBack)
{
    for (const int width : {1, 2}) {
        const int lowest = width == 1 ? 0 : -32768;
        const int highest = width == 1 ? 255 : 32767;
        for (int v = lowest; v <= highest; ++v) {
            // fieldBytes is not told the width: it gives both bytes, and a one-byte field uses the
            // first. fieldValue does need it, since 0xFF in one byte is 255 while 0xFFFF in two is
            // -1.
            const auto bytes = fieldBytes(v);
            // Conversion to unsigned wraps, so the mask leaves the two's complement pattern:
            // -32768 becomes 0x8000, expected as the bytes 0x00 and 0x80.
            const unsigned bits = static_cast<unsigned>(v) & 0xFFFFu;
            ASSERT_EQ(bytes[0], bits & 0xFFu) << v;
            if (width == 2) {
                ASSERT_EQ(bytes[1], bits >> 8) << v;
            }
            ASSERT_EQ(fieldValue(bytes, width), v) << v;
        }
    }
}

// The boundaries through a real file: the bytes land at the field and read back.
TEST_F(OpenStateTest, BoundaryValuesWrittenReadBack)
{
    struct Case {
        SaveField field;
        int value;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {coins, -32768, {0x00, 0x80}}, {coins, -1, {0xFF, 0xFF}}, {coins, 0, {0x00, 0x00}},
        {coins, 32767, {0xFF, 0x7F}},  {cookies, 0, {0x00}},      {cookies, 255, {0xFF}},
    };
    // The cases share one file that is not restored between them, so each write lands on what the
    // one before left. That is why the bytes are compared with fixed values and not with original.
    for (const auto& c : cases) {
        Edit edit;
        edit.values = {{c.field, c.value}};
        const auto written = OpenState::write(state, edit, {}, false);
        ASSERT_TRUE(written.ok()) << c.value;
        // What the write hands back is what it left in the file.
        EXPECT_EQ(written.value().now.read(c.field).value(), c.value);
        const Bytes now = readAll(state);
        // Anything but coins is looked up at cookiesPlace, so a case for a third field needs its
        // own Place here.
        const Place place = c.field == coins ? coinsPlace : cookiesPlace;
        const std::vector<std::uint8_t> there(now.begin() + place.offset(), now.begin() + place.end());
        EXPECT_EQ(there, c.bytes) << c.value;
    }
}

TEST_F(OpenStateTest, AShortFileIsRefusedAndNeverExtended)
{
    // Leaves 282125 bytes, offsets 0 to 282124: one short of the cookies byte, while coins still
    // fits. Opening therefore succeeds and the refusal comes from reading the field.
    const Bytes shortState(original.begin(), original.begin() + cookiesPlace.end() - 1);
    writeAll(state, shortState);

    const auto file = OpenState::open(state);
    ASSERT_TRUE(file.ok());
    const auto read = file.read(cookies);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().find("too short"), std::string::npos) << read.error();

    // A batch whose last field does not fit writes none of them.
    Edit edit;
    // Coins comes first and fits, so a writer that stored field by field would already have
    // changed the file before it met cookies.
    edit.values = {{coins, 1}, {cookies, 1}};
    EXPECT_FALSE(OpenState::write(state, edit, {}, false).ok());
    EXPECT_EQ(readAll(state), shortState);
}

TEST_F(OpenStateTest, OpeningNeverCreatesAndNamesTheFault)
{
    const fs::path missing = folder.file("gone.zst");
    // ReadWrite is tried as well, since opening for writing is the mode in which a missing file
    // could get created.
    for (const auto mode : {FieldFile::Mode::Read, FieldFile::Mode::ReadWrite}) {
        const auto file = FieldFile::open(missing, mode);
        ASSERT_FALSE(file.ok());
        EXPECT_NE(file.error().find("does not exist"), std::string::npos);
        EXPECT_FALSE(fs::exists(missing));
    }
    const auto folderOpen = FieldFile::open(folder.path(), FieldFile::Mode::Read);
    ASSERT_FALSE(folderOpen.ok());
    EXPECT_NE(folderOpen.error().find("is a folder"), std::string::npos);
}

TEST_F(OpenStateTest, PermissionsAreNamedForWhatIsMissing)
{
    // As another user, in a folder that user may enter: a file it may only read still shows
    // its values and refuses writing; a file it may not read says so.
    fs::permissions(folder.path(), fs::perms(0755));
    const fs::path readOnly = folder.file("read-only.zst");
    const fs::path secret = folder.file("secret.zst");
    writeAll(readOnly, original);
    writeAll(secret, original);
    fs::permissions(readOnly, fs::perms(0444));
    // 0200 leaves the other user no permission at all. The file is opened for reading and writing
    // below, yet the message expected is the one about reading, so that lack is named first.
    fs::permissions(secret, fs::perms(0200));

    // The three outcomes are joined into one string and checked after the call, so a failed
    // expectation prints all of them.
    const std::string answer = asUnprivilegedUser([&] {
        std::string seen;
        const SaveField fields[] = {coins, cookies};
        const auto reader = readFields(readOnly, fields);
        seen += reader.ok() ? "reads|" : "no read: " + reader.error() + "|";
        const auto writer = FieldFile::open(readOnly, FieldFile::Mode::ReadWrite);
        seen += writer.ok() ? "writes|" : writer.error() + "|";
        const auto hidden = FieldFile::open(secret, FieldFile::Mode::ReadWrite);
        seen += hidden.ok() ? "opens" : hidden.error();
        return seen;
    });
    EXPECT_NE(answer.find("reads|"), std::string::npos) << answer;
    EXPECT_NE(answer.find("read-only.zst\" cannot be opened for writing: Permission denied."), std::string::npos)
        << answer;
    EXPECT_NE(answer.find("secret.zst\" is not readable: Permission denied."), std::string::npos) << answer;
    EXPECT_EQ(readAll(readOnly), original);
}

TEST_F(OpenStateTest, WriteEditsIsAllOrNothing)
{
    const SaveField window[] = {coins, cookies};
    const Typed edits[] = {{coins, "1000"}, {cookies, "256"}};
    // 1000 is valid, but 256 is one past what a byte holds, so the whole batch is refused. The
    // last argument asks for a backup, and a refusal must not leave one behind.
    const auto refused = submitTyped(state, window, edits, true);
    ASSERT_TRUE(refused.answer.failure);
    EXPECT_EQ(outcomeText(refused.answer),
              "Cookies Stored (Yoshi's Island): \"256\" is out of range. Enter a whole number from 0 to 255.");
    EXPECT_EQ(keyOf(refused.answer.focus.value()), "cookies");
    EXPECT_EQ(readAll(state), original);
    EXPECT_FALSE(fs::exists(backupPath(state)));

    // A fraction is dropped and not refused: 12.5 is stored as 12.
    const Typed good[] = {{coins, "1000"}, {cookies, "12.5"}};
    const auto written = submitTyped(state, window, good, false);
    ASSERT_TRUE(written.answer.written()) << outcomeText(written.answer);
    EXPECT_EQ(written.now.read(coins).value(), 1000);
    EXPECT_EQ(written.now.read(cookies).value(), 12);
    const Bytes after = readAll(state);
    EXPECT_EQ(changedPositions(original, after), (std::vector<std::int64_t>{132291, 132292, 282125}));
    EXPECT_EQ(get(after, coins), 1000);
    EXPECT_EQ(get(after, cookies), 12);
    EXPECT_FALSE(fs::exists(backupPath(state)));
}

TEST_F(OpenStateTest, NothingToWriteWritesNothingButStillChecksTheFile)
{
    const SaveField window[] = {coins, cookies};
    writeAll(backupPath(state), Bytes{1, 2, 3});
    // With no edits the answer still counts as written, although a backup was asked for. The older
    // copy has to survive, since replacing it would lose it for no change.
    const auto nothing = submitTyped(state, window, {}, true);
    ASSERT_TRUE(nothing.answer.written()) << outcomeText(nothing.answer);
    EXPECT_EQ(readAll(state), original);
    EXPECT_EQ(readAll(backupPath(state)), (Bytes{1, 2, 3})); // no backup either

    // The window's fields must all fit even when none of them changed.
    TestView view(window);
    // The session reads the file while it is whole, so the refusal can only come from the check at
    // submit. Cut to 282124 bytes, the file still holds coins but no longer cookies.
    const auto session = openSession(state, view, true);
    fs::resize_file(state, 282125 - 1);
    const Answer refused = session->submitChanges(view);
    ASSERT_TRUE(refused.failure);
    EXPECT_NE(outcomeText(refused).find("too short"), std::string::npos) << outcomeText(refused);
}

TEST_F(OpenStateTest, BackupHoldsTheFileAsItWasAndReplacesAnOlderCopy)
{
    // The suffix goes after the full name and does not replace .zst, so states that differ only in
    // extension keep separate backups.
    EXPECT_EQ(backupPath(state).filename(), "slot 1, test.zst.bak");
    writeAll(backupPath(state), Bytes{1, 2, 3});
    const SaveField window[] = {coins};
    const Typed edits[] = {{coins, "5"}};
    ASSERT_TRUE(submitTyped(state, window, edits, true).answer.written());
    EXPECT_EQ(readAll(backupPath(state)), original);
    EXPECT_EQ(get(readAll(state), coins), 5);
    EXPECT_EQ(fs::status(backupPath(state)).permissions(), fs::status(state).permissions());
}

// Two views of one field each rest on what their own person saw: one catching up after
// another program wrote the field does not let the other's write go over it unseen.
TEST_F(OpenStateTest, TwoViewsOfAFieldEachRestOnWhatTheyShowed)
{
    const SaveField window[] = {coins};
    TestView first(window);
    TestView second(window);
    EditSession session;
    session.attach(first);
    session.attach(second);
    ASSERT_FALSE(session.load(state, {}, &first));
    second.type(coins, "50");
    Bytes moved = original;
    put(moved, coins, 20);
    writeAll(state, moved);
    // Brings first up to 20 and leaves the 50 typed in second alone. With one last-seen value for
    // both views, that value would now be 20 and match the file, and second's 50 would be written
    // without a warning.
    ASSERT_FALSE(session.reopen(first));
    EXPECT_EQ(first.text(coins), "20");
    EXPECT_EQ(second.text(coins), "50");
    const Answer answer = session.submitChanges(second);
    ASSERT_TRUE(answer.stale()) << outcomeText(answer);
    EXPECT_EQ(readAll(state), moved);
    // Told, the person's second press writes knowingly.
    ASSERT_TRUE(session.submitChanges(second).written());
    EXPECT_EQ(get(readAll(state), coins), 50);
}

// A mistyped value is told from what the session last read: the file is not opened again
// for it (here it is gone since, which the next write will find).
TEST_F(OpenStateTest, AMistypedValueIsToldWithoutOpeningTheFileAgain)
{
    const SaveField window[] = {coins};
    TestView view(window);
    const auto session = openSession(state, view);
    // With the file gone, an attempt to open it would end in another fault than NotANumber, so the
    // kind checked below shows that the text is judged first.
    fs::remove(state);
    view.type(coins, "lots");
    const Answer answer = session->submitChanges(view);
    ASSERT_TRUE(answer.failure);
    EXPECT_EQ(answer.failure->kind, Fault::NotANumber);
    EXPECT_EQ(keyOf(answer.focus.value()), "coins");
}

// One core function words every answer; each front end only says its own word for success.
TEST(Report, EveryAnswerIsWordedInOnePlace)
{
    const SaveField frogCoins = partyField(PartyField::FrogCoins);
    struct Case {
        Answer answer;
        Report::Kind kind;
        const char* text;
    };
    // The kind follows from which part of the Answer is set: failure, drifted, warning or
    // nothingChanged. With none set it is Done and the text is empty. "Input/output error" is the
    // C library's wording for EIO.
    const Case cases[] = {
        {Answer{.failure = Failure{.kind = Fault::OutOfRange, .field = frogCoins, .detail = "99999"}},
         Report::Kind::Refused, "Frog Coins: \"99999\" is out of range. Enter a whole number from -32768 to 32767."},
        {Answer{.drifted = {{frogCoins, 7}}}, Report::Kind::Stale,
         "The file changed on disk since it was read: Frog Coins is now 7. Nothing was written. The boxes you did not "
         "change now show what the file holds; press the button again to write your changes."},
        {Answer{.warning = Failure{.kind = Fault::FolderNotFlushed, .path = "Game.000", .error = EIO}},
         Report::Kind::Warned,
         "The file \"Game.000\" was written, but its folder could not be flushed to disk: Input/output error. Should "
         "the system stop now, the file may come back as it was."},
        {Answer{.nothingChanged = true}, Report::Kind::NothingChanged, "Nothing was changed, so nothing was saved."},
        {Answer{}, Report::Kind::Done, ""},
    };
    for (const Case& c : cases) {
        const Report said = report(c.answer);
        EXPECT_EQ(said.kind, c.kind) << c.text;
        EXPECT_EQ(said.text, c.text);
    }
}

// Mario at 12 HP of 40.
class RefillTest : public OpenStateTest {
protected:
    void SetUp() override
    {
        // The base has to run first: it builds original anew, so values put in earlier would be
        // lost. The second writeAll brings the file back in step with original.
        OpenStateTest::SetUp();
        put(original, hp, 12);
        put(original, maximum, 40);
        writeAll(state, original);
    }
    const SaveField hp = characterField(Character::Mario, CharacterField::HP);
    const SaveField maximum = characterField(Character::Mario, CharacterField::AvailableHP);
    const CharacterBlock block = characterBlock(Character::Mario);
};

TEST_F(RefillTest, RefillSetsHpToMaximumAndBothFpBytesTo99)
{
    TestView mario(block);
    const auto session = openSession(state, mario);

    ASSERT_TRUE(session->maxHpFp(Character::Mario, mario).written());
    EXPECT_EQ(session->state().read(hp).value(), 40);
    EXPECT_EQ(session->state().read(partyFp).value(), 99);
    EXPECT_EQ(session->state().read(partyField(PartyField::PartyAvailableFP)).value(), 99);
    EXPECT_EQ(mario.text(hp), "40");
    const Bytes afterOnce = readAll(state);
    // Going from 12 to 40 changes one byte of HP, at 132117, and the two FP bytes follow at 132293
    // and 132294. The maximum is read and left as it is, so its position is not in the list.
    EXPECT_EQ(changedPositions(original, afterOnce), (std::vector<std::int64_t>{132117, 132293, 132294}));
    EXPECT_EQ(get(afterOnce, partyFp), 99);

    // Repeating the refill when all is full still answers as written and leaves the file byte for
    // byte the same.
    ASSERT_TRUE(session->maxHpFp(Character::Mario, mario).written());
    EXPECT_EQ(readAll(state), afterOnce);
}

} // namespace
