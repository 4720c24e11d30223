/*
 * Checks how typed text becomes the whole number a save field takes, and back again. Tables of
 * text, field and expected value are fed to parse, where an expected value of nullopt means the
 * text has to be refused. One table uses the plain notation, the other the notation looked up from
 * a language code. The remaining tests pin the wording of refusals and run the full range of a
 * one-byte and a two-byte field through format and parse.
 */
#include "savestate/textform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace velkarn::savestate;

// One byte holds 0 to 255 and two bytes hold -32768 to 32767, so the field a case picks decides
// whether a negative number can pass.
constexpr SaveField oneByte{Region::WorkRam, 10, 1};
constexpr SaveField twoBytes{Region::WorkRam, 10, 2};

// The range is judged after rounding: 255.4 becomes 255 and passes, 255.5 becomes 256 and is
// refused, and -0.4 becomes 0 and passes even without a sign in the field. A half goes to the even
// neighbour, but anything beyond the half tips it up, as in 2.5000000000000001, whose last digit a
// double could not hold.
TEST(TextForm, ParsesDecimalAndRoundsHalvesToEven)
{
    struct Case {
        const char* text;
        SaveField field;
        std::optional<int> expected;
    };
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
        const auto result = parse(c.text, c.field, plainNotation);
        if (c.expected) {
            // The value is read only once the result is known to be ok. A wrongly refused text
            // ends the test here, while a wrong value lets the other cases run on.
            ASSERT_TRUE(result.ok()) << '"' << c.text << "\": " << result.error();
            EXPECT_EQ(result.value(), *c.expected) << c.text;
        } else {
            EXPECT_FALSE(result.ok()) << '"' << c.text << "\" was accepted";
        }
    }
}

// A person types numbers as their language writes them, and only so: a German "1.000" is a
// thousand, an English one is one.
TEST(TextForm, ReadsTheNotationOfTheLanguageAndNoOther)
{
    struct Case {
        const char* language;
        const char* text;
        std::optional<int> expected;
    };
    // Groups must be exact: in German 12.345 is 12345, but 1.00 and 1.0000 are refused because
    // three digits have to follow the dot. A comma there starts the fraction, so 1,000 is 1.
    // French groups with a plain, a no-break or a narrow no-break space, one at a time. The empty
    // language code reads like English.
    const Case cases[] = {
        {"de", "1.000", 1000},
        {"de", "12,5", 12},
        {"de", "13,5", 14},
        {"de", "-1.000", -1000},
        {"de", "1.000,5", 1000},
        {"de", "12.345", 12345},
        {"de", "1000", 1000},
        {"de", "1.00", std::nullopt},
        {"de", "12.5", std::nullopt},
        {"de", "10.00.0", std::nullopt},
        {"de", "1.0000", std::nullopt},
        {"de", ".000", std::nullopt},
        {"de", "1.000.", std::nullopt},
        {"de", "1,000", 1},
        {"de", "1,2,3", std::nullopt},
        {"pt_BR", "1.000,5", 1000},
        {"pt_BR", "2,5", 2},
        {"es", "1.000", 1000},
        {"it", "1.500,5", 1500},
        {"fr", "1 000", 1000},
        {"fr", "1\u00a0000", 1000},
        {"fr", "1\u202f000", 1000},
        {"fr", "1 000,5", 1000},
        {"fr", "-2 000", -2000},
        {"fr", "1.000", std::nullopt},
        {"fr", "1  000", std::nullopt},
        {"", "1.000", 1},
        {"", "1,000", 1000},
        {"", "12.5", 12},
        {"", "12,5", std::nullopt},
        {"en_GB", "1,000.5", 1000},
    };
    // Two bytes are needed here, since the thousands in the table would be out of range for one.
    constexpr SaveField twoBytes{Region::WorkRam, 10, 2};
    for (const auto& c : cases) {
        const auto result = parse(c.text, twoBytes, notationOf(c.language));
        if (c.expected) {
            ASSERT_TRUE(result.ok()) << c.language << " \"" << c.text << "\": " << result.error();
            EXPECT_EQ(result.value(), *c.expected) << c.language << " " << c.text;
        } else {
            EXPECT_FALSE(result.ok()) << c.language << " \"" << c.text << "\" was accepted";
        }
    }
    // A script's plain notation takes no grouping in any language.
    EXPECT_FALSE(parse("1,000", twoBytes, plainNotation).ok());
    // The dot starts a fraction of zeros here, where German would read 1000.
    EXPECT_EQ(parse("1.000", twoBytes, plainNotation).value(), 1);
}

TEST(TextForm, FailuresSayWhatIsWrongAndTheRange)
{
    EXPECT_EQ(parse("", oneByte, plainNotation).error(), "The box is empty. Enter a whole number from 0 to 255.");
    EXPECT_EQ(parse("abc", twoBytes, plainNotation).error(), "\"abc\" is not a number. Enter a whole number from -32768 to 32767.");
    EXPECT_EQ(parse("256", oneByte, plainNotation).error(), "\"256\" is out of range. Enter a whole number from 0 to 255.");
    // In a language's notation the refusal shows how that language writes numbers.
    EXPECT_EQ(parse("12.5", oneByte, notationOf("de")).error(),
              "\"12.5\" is not a number. Write numbers as in 1.000 or 12,5. Enter a whole number from 0 to 255.");
    EXPECT_EQ(parse("x", oneByte, notationOf("en")).error(),
              "\"x\" is not a number. Write numbers as in 1,000 or 12.5. Enter a whole number from 0 to 255.");
    // A pasted page does not become a page-long message.
    EXPECT_LT(parse(std::string(5000, 'x'), oneByte, plainNotation).error().size(), 100u);
}

TEST(TextForm, EveryValueOfBothWidthsSurvivesFormatAndParse)
{
    for (const SaveField field : {oneByte, twoBytes}) {
        // v is an int, wider than either field, so it can step past 255 or 32767 and end the loop
        // instead of wrapping round.
        for (int v = field.minimum(); v <= field.maximum(); ++v) {
            // format writes bare digits without grouping, so its text reads back even under a
            // notation with marks of its own.
            const auto back = parse(format(v), field, notationOf("de"));
            ASSERT_TRUE(back.ok() && back.value() == v) << v;
        }
    }
    EXPECT_EQ(format(-25536), "-25536");
    EXPECT_EQ(format(7), "7");
}

} // namespace
