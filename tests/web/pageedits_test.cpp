// The page's own steps around the edit session, without a browser: Max HP/FP fills the boxes
// and the next Save rests on the maximum while the filled texts stand; a Save whose bytes the
// browser then could not write leaves the typed values to be written by the next.
#include "savestate/game/fields.h"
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
        showAnswered();
    }
    // As the page's script does with every answer: each value shown goes into its control,
    // which then holds no typing.
    void showAnswered()
    {
        for (const auto& [field, value] : edits.view().takeShown()) {
            if (fieldOf(field).number())
                edits.view().holdText(field, value ? std::to_string(*value) : std::string(), false);
            else
                edits.view().holdItem(field, static_cast<std::uint8_t>(value.value_or(0)));
        }
    }
    Answer save()
    {
        const Answer answer = edits.save();
        showAnswered();
        return answer;
    }
    // The browser could not write the bytes the last Save answered.
    void saveFailed()
    {
        edits.saveFailed();
        showAnswered();
    }
    // As the page hands over its form: every box as shown, these typed.
    void type(FieldId field, const std::string& text) { edits.view().holdText(field, text, true); }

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
        std::vector<std::pair<std::string, std::string>> filled;
        for (const auto& [field, text] : fills)
            filled.emplace_back(keyOf(field), text);
        EXPECT_EQ(filled, (std::vector<std::pair<std::string, std::string>>{
                              {"mario.hp", "40"}, {"fp", "99"}, {"max-fp", "99"}}));
        for (const auto& [field, text] : fills)
            type(field, text);
        if (typedAfter)
            type(idOf(Character::Mario, Row::HP), "30");
        Bytes moved = original;
        put(moved, maximum, 50); // the emulator saved a new maximum
        writeAll(state, moved);
        const Answer answer = save();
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
    type(idOf(PartyField::Coins), "500");
    ASSERT_TRUE(save().written());
    writeAll(state, original); // the browser kept the file as it was
    saveFailed();
    const Answer again = save();
    ASSERT_TRUE(again.written()) << outcomeText(again);
    EXPECT_EQ(changedPositions(original, readAll(state)), (std::vector<std::int64_t>{132291, 132292}));
    EXPECT_EQ(get(readAll(state), partyField(PartyField::Coins)), 500);
}

} // namespace
