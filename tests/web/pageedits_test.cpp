// The page's own steps around the edit session, without a browser: Max HP/FP fills the boxes
// and the next Save rests on the maximum while the filled texts stand; a Save whose bytes the
// browser then could not write leaves the typed values to be written by the next.
#include "savestate/game/keys.h"
#include "support/edits.h"
#include "support/statefile.h"
#include "web/src/pageedits.h"

#include <gtest/gtest.h>

namespace {

using namespace velkarn::savestate;
using namespace velkarn::testing;
using velkarn::web::PageEdits;

class PageEditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        original = makeState();
        put(original, hp, 12);
        put(original, maximum, 40);
        writeAll(state, original);
        open();
    }
    // As the page does: the file opens, and the form shows what the session answered.
    void open()
    {
        ASSERT_FALSE(edits.session().load(state, {}, &edits.view()));
        for (const auto& [key, value] : edits.view().takeShown()) {
            if (byKey(key)->kind == KeyedField::Kind::Number)
                edits.view().holdText(key, value ? std::to_string(*value) : std::string(), false);
            else
                edits.view().holdItem(key, static_cast<std::uint8_t>(value.value_or(0)));
        }
    }
    // As the page hands over its form: every box as shown, these typed.
    void type(const std::string& key, const std::string& text) { edits.view().holdText(key, text, true); }

    const SaveField hp = characterField(Character::Mario, CharacterField::HP);
    const SaveField maximum = characterField(Character::Mario, CharacterField::AvailableHP);
    TempFolder folder;
    std::filesystem::path state = folder.file("Game.zst");
    Bytes original;
    PageEdits edits;
};

TEST_F(PageEditsTest, FilledMaxHpFpRestsOnTheMaximumWhileItsValuesStand)
{
    for (const bool typedAfter : {false, true}) {
        writeAll(state, original);
        open();
        const auto fills = edits.fillMaxHpFp(Character::Mario);
        EXPECT_EQ(fills, (std::vector<std::pair<std::string, std::string>>{
                             {"mario.hp", "40"}, {"fp", "99"}, {"max-fp", "99"}}));
        for (const auto& [key, text] : fills)
            type(key, text);
        if (typedAfter)
            type("mario.hp", "30");
        Bytes moved = original;
        put(moved, maximum, 50); // the emulator saved a new maximum
        writeAll(state, moved);
        const Answer answer = edits.save();
        if (!typedAfter) {
            ASSERT_TRUE(answer.stale());
            EXPECT_EQ(outcomeText(answer).substr(0, 66),
                      "The file changed on disk since it was read: Mario Available HP is ");
            EXPECT_EQ(readAll(state), moved);
        } else {
            ASSERT_TRUE(answer.written()) << outcomeText(answer);
            EXPECT_EQ(changedPositions(moved, readAll(state)), (std::vector<std::int64_t>{132117, 132293, 132294}));
            EXPECT_EQ(get(readAll(state), hp), 30);
        }
    }
}

// The page writes the file itself, after the session answered: when that fails, the file holds
// what it held, and the next Save writes what is still typed.
TEST_F(PageEditsTest, ASaveThePageCouldNotWriteIsWrittenByTheNext)
{
    type("coins", "500");
    ASSERT_TRUE(edits.save().written());
    writeAll(state, original); // the browser kept the file as it was
    edits.saveFailed();
    const Answer again = edits.save();
    ASSERT_TRUE(again.written()) << outcomeText(again);
    EXPECT_EQ(changedPositions(original, readAll(state)), (std::vector<std::int64_t>{132291, 132292}));
    EXPECT_EQ(get(readAll(state), partyField(PartyField::Coins)), 500);
}

} // namespace
