/*
 * Checks how typed text becomes a number for a save field and how a number becomes text again. One
 * table runs accepted and refused texts through parse against a one-byte and a two-byte field,
 * another test pins the wording of the failures, and the last one sends the full range of both
 * widths through format and back through parse. The tests share just the two constant fields, so
 * they can run in any order.
 */
#include "savestate/textform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace velkarn::savestate;

// The cases below hold a one-byte field to 0 to 255, unsigned, and a two-byte field to -32768 to
// 32767, signed.
constexpr SaveField oneByte{Region::WorkRam, 10, 1};
constexpr SaveField twoBytes{Region::WorkRam, 10, 2};

TEST(TextForm, ParsesDecimalAndRoundsHalvesToEven)
{
    struct Case {
        const char* text;
        SaveField field;
        std::optional<int> expected;
    };
    // The range applies after rounding: 255.4 becomes 255 and passes, 255.5 becomes 256 and is
    // refused. 2.5000000000000001 must give 3, yet the nearest double is exactly 2.5, which would
    // round to 2, so the digits themselves have to decide.
    const Case cases[] = {
        {"0", oneByte, 0},
        {"255", oneByte, 255},
        {"007", oneByte, 7},
        {"  42 ", oneByte, 42},
        {"12.5", oneByte, 12},
        {"13.5", oneByte, 14},
        {"12.51", oneByte, 13},
        {"2.5000000000000001", oneByte, 3},
        {"254.5", oneByte, 254},
        {"255.4", oneByte, 255},
        {".5", oneByte, 0},
        {"7.", oneByte, 7},
        {"-0", oneByte, 0},
        {"-0.4", oneByte, 0},
        {"-1", twoBytes, -1},
        {"-32768", twoBytes, -32768},
        {"32767", twoBytes, 32767},
        {"-2.5", twoBytes, -2},
        {"-3.5", twoBytes, -4},
        {"256", oneByte, std::nullopt},
        {"-1", oneByte, std::nullopt},
        {"255.5", oneByte, std::nullopt},
        {"32768", twoBytes, std::nullopt},
        {"-32769", twoBytes, std::nullopt},
        {"99999999999999999999", twoBytes, std::nullopt},
        {"", oneByte, std::nullopt},
        {"   ", oneByte, std::nullopt},
        {"abc", oneByte, std::nullopt},
        {"+5", oneByte, std::nullopt},
        {"-", twoBytes, std::nullopt},
        {".", oneByte, std::nullopt},
        {"1e3", twoBytes, std::nullopt},
        {"0x10", oneByte, std::nullopt},
        {"12,5", oneByte, std::nullopt},
        {"1 000", twoBytes, std::nullopt},
        {"--1", twoBytes, std::nullopt},
        {"1.2.3", oneByte, std::nullopt},
        {"\xd9\xa3", oneByte, std::nullopt}, // an Arabic-Indic digit three
    };
    for (const auto& c : cases) {
        const auto result = parse(c.text, c.field);
        if (c.expected) {
            // A fatal assertion, so value() is not read from a failed result.
            ASSERT_TRUE(result.ok()) << '"' << c.text << "\": " << result.error();
            EXPECT_EQ(result.value(), *c.expected) << c.text;
        } else {
            EXPECT_FALSE(result.ok()) << '"' << c.text << "\" was accepted";
        }
    }
}

TEST(TextForm, FailuresSayWhatIsWrongAndTheRange)
{
    EXPECT_EQ(parse("", oneByte).error(), "The box is empty. Enter a whole number from 0 to 255.");
    EXPECT_EQ(parse("abc", twoBytes).error(), "\"abc\" is not a number. Enter a whole number from -32768 to 32767.");
    EXPECT_EQ(parse("256", oneByte).error(), "\"256\" is out of range. Enter a whole number from 0 to 255.");
    // A pasted page does not become a page-long message.
    EXPECT_LT(parse(std::string(5000, 'x'), oneByte).error().size(), 100u);
}

TEST(TextForm, EveryValueOfBothWidthsSurvivesFormatAndParse)
{
    for (const SaveField field : {oneByte, twoBytes}) {
        for (int v = field.minimum(); v <= field.maximum(); ++v) {
            const auto back = parse(format(v), field);
            // The check for ok comes first and guards value(). Stopping at the first mismatch
            // avoids up to 65536 failure lines.
            ASSERT_TRUE(back.ok() && back.value() == v) << v;
        }
    }
    // -25536 is the signed reading of the two bytes that hold 40000 unsigned.
    EXPECT_EQ(format(-25536), "-25536");
    EXPECT_EQ(format(7), "7");
}

} // namespace
