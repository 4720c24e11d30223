// The command line's work without windows: every field shown as a table and as JSON, fields
// set with the windows' rules, and each refusal with its exit code and the file untouched.
#include "commandline/scriptcommands.h"
#include "savestate/files/wholefile.h"
#include "support/emulatorfiles.h"
#include "support/largestallocation.h"
#include "support/statefile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>

namespace {

using namespace velkarn::savestate;
namespace script = velkarn::commandline::script;
using Json = nlohmann::ordered_json;
using namespace velkarn::testing;
namespace fs = std::filesystem;

// The processor time this thread has taken: a bound that holds on a busy machine.
double cpuSeconds()
{
    // The clock counts only time this thread spends running, so waiting for the disk or for other
    // processes does not add to it.
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Gives each test a temporary folder of its own and copies of the emulator fixtures in it, so a
// test may write to a state, or leave a backup beside it, without touching the fixture or another
// test.
class Script : public ::testing::Test {
protected:
    fs::path copy(const char* fixture)
    {
        const fs::path path = folder.path() / fixture;
        fs::copy_file(emulatorFixture(fixture), path);
        // Copying a file carries its permissions along, so a fixture that is read-only would give
        // a copy the set command could not write.
        fs::permissions(path, fs::perms(0644));
        return path;
    }
    TempFolder folder;
};

// The Snes9x core leaves every byte the program behind the fixture did not set at 0x55: a
// Wake Up Pin in every slot and on every character.
std::string wakeUpPins(int count, const std::string& separator)
{
    // The separator goes between names only, so a count of 0 gives an empty text. For JSON the
    // caller passes a separator that holds the inner quotes and supplies the outermost pair
    // itself.
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? separator : std::string()) + "Wake Up Pin";
    return list;
}

// The JSON object of each character but Mario, whose bytes the fixture leaves at 0x55. A one-byte
// field then reads 85 and a two-byte field 0x5555, which is 21845.
const std::string others = R"({"experience": 21845, "level": 85, "hp": 21845, "max-hp": 21845, "agility": 85, )"
                           R"("attack": 85, "defense": 85, "magic-defense": 85, "magic-power": 85, )"
                           R"("weapon": "Wake Up Pin", "armor": "Wake Up Pin", "accessory": "Wake Up Pin"})";

// Checks the whole output at once, so a changed column width, order or label fails here as well as
// a wrong value. The numbers show how fields are read: the coins are a signed 16-bit number, where
// 44510 appears as 44510 - 65536 = -21026, while a one-byte field such as Mario's defense is
// unsigned and shows 240.
TEST_F(Script, ShowsEveryFieldAsATableAndAsJson)
{
    const fs::path path = copy("snes9x_sa1.state");
    const script::Output table = script::show(path, false);
    EXPECT_EQ(table.code, 0);
    EXPECT_EQ(table.err, "");
    EXPECT_EQ(table.out, "coins             -21026\n"
                         "frog-coins         21845\n"
                         "cookies              192\n"
                         "fp                   190\n"
                         "max-fp               239\n"
                         "\n"
                         "                   mario    mallow     geneo    bowser toadstool\n"
                         "experience         30806     21845     21845     21845     21845\n"
                         "level                 90        85        85        85        85\n"
                         "hp                 15525     21845     21845     21845     21845\n"
                         "max-hp            -26941     21845     21845     21845     21845\n"
                         "agility              105        85        85        85        85\n"
                         "attack                15        85        85        85        85\n"
                         "defense              240        85        85        85        85\n"
                         "magic-defense         52        85        85        85        85\n"
                         "magic-power           18        85        85        85        85\n"
                         "\n"
                         "items                " + wakeUpPins(30, ", ") + "\n"
                         "special-items        " + wakeUpPins(15, ", ") + "\n"
                         "equipment            " + wakeUpPins(30, ", ") + "\n"
                         "mario.weapon         Wake Up Pin\n"
                         "mario.armor          Wake Up Pin\n"
                         "mario.accessory      Wake Up Pin\n"
                         "mallow.weapon        Wake Up Pin\n"
                         "mallow.armor         Wake Up Pin\n"
                         "mallow.accessory     Wake Up Pin\n"
                         "geneo.weapon         Wake Up Pin\n"
                         "geneo.armor          Wake Up Pin\n"
                         "geneo.accessory      Wake Up Pin\n"
                         "bowser.weapon        Wake Up Pin\n"
                         "bowser.armor         Wake Up Pin\n"
                         "bowser.accessory     Wake Up Pin\n"
                         "toadstool.weapon     Wake Up Pin\n"
                         "toadstool.armor      Wake Up Pin\n"
                         "toadstool.accessory  Wake Up Pin\n");

    // The JSON is compared as ordered_json, which keeps keys in the order they were read and
    // compares them in that order. Output with the right values but moved keys therefore fails,
    // while spacing between the tokens does not matter.
    const script::Output json = script::show(path, true);
    EXPECT_EQ(json.code, 0);
    // Parsed, keys in the order they are printed.
    EXPECT_EQ(Json::parse(json.out), Json::parse(
                        R"({"coins": -21026, "frog-coins": 21845, "cookies": 192, "fp": 190, "max-fp": 239, )"
                        R"("items": [")" + wakeUpPins(30, R"(", ")") + R"("], )" +
                            R"("special-items": [")" + wakeUpPins(15, R"(", ")") + R"("], )" +
                            R"("equipment": [")" + wakeUpPins(30, R"(", ")") + R"("], )" +
                        R"("mario": {"experience": 30806, "level": 90, "hp": 15525, "max-hp": -26941, "agility": 105, )"
                        R"("attack": 15, "defense": 240, "magic-defense": 52, "magic-power": 18, )"
                        R"("weapon": "Wake Up Pin", "armor": "Wake Up Pin", "accessory": "Wake Up Pin"}, )"
                        R"("mallow": )" + others + R"(, "geneo": )" + others + R"(, "bowser": )" + others +
                            R"(, "toadstool": )" + others + "}"));
    // One line, so a script reads it with one read.
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1);
}

// Sets the same four fields in states of several emulators and compares every byte of the decoded
// state before and after. The list of changed positions must match exactly, so a stray write
// anywhere else fails as surely as a missing one. A byte counts only when its value differs, so
// the new values have to differ from what the fixtures hold.
TEST_F(Script, SetWritesExactlyTheNamedFieldsWithTheWindowsRules)
{
    struct Case {
        const char* fixture;
        // Gives the plain state inside the file. Positions have a meaning only there, since a
        // small change to the state can alter many bytes of its compressed form. The lambdas below
        // capture nothing, which lets them convert to this function pointer.
        Bytes (*decode)(const Bytes&);
        std::vector<std::int64_t> changed; // positions in the decoded stream, from 1
    };
    // The first four positions keep their distances in every fixture, because they lie in one
    // block of memory that only starts elsewhere: 129844 - 129689 and 197719 - 197564 are both
    // 155. The fifth lies outside that block, 166999 bytes after the fourth in the first fixture
    // and 14387 in the second. The adjacent pair is the coins' two bytes: 1000 is 3 * 256 + 232,
    // stored as 232 and then 3.
    const Case cases[] = {
        {"bsnes115_sa1.state", [](const Bytes& b) { return b; }, {129689, 129755, 129844, 129845, 296844}},
        {"retroarch_snes9x_sa1.state", [](const Bytes& b) { return unrzip(b).stream; },
         {197564, 197630, 197719, 197720, 212107}},
        // The handhelds' cores: changed in place bare, gzip kept around Mednafen's.
        {"supafaust_sa1.state", [](const Bytes& b) { return b; }, {129141, 129207, 129296, 129297, 277857}},
        {"snes9x2005_plus_arm32_sa1.state", [](const Bytes& b) { return b; }, {197669, 197735, 197824, 197825, 212201}},
        {"mednafen_snes_faust_sa1.mc0", [](const Bytes& b) { return gunzip(b); }, {301326, 301392, 301481, 301482, 453936}},
    };
    for (const Case& c : cases) {
        const fs::path path = copy(c.fixture);
        const Bytes before = c.decode(readAll(path));
        // Coins, Mallow's attack, ToadStool's level and the cookies; 12.5 rounds to 12.
        const script::Output output = script::set(
            path, {{"coins", "1000"}, {"mallow.attack", "12.5"}, {"toadstool.level", "99"}, {"cookies", "3"}}, true);
        EXPECT_EQ(output.code, 0) << output.err;
        EXPECT_EQ(output.err, "");
        // Decoding the written file also proves that its container is still readable. The backup
        // is compared in decoded form too, so these checks hold the states to be equal, not the
        // compressed bytes.
        const Bytes after = c.decode(readAll(path));
        EXPECT_EQ(changedPositions(before, after), c.changed) << c.fixture;
        EXPECT_EQ(c.decode(readAll(backupPath(path))), before) << c.fixture;
        // Reads the values back through the program's own output, which ties the positions checked
        // above to the field names a user sees.
        const Json json = Json::parse(script::show(path, true).out);
        EXPECT_EQ(json["coins"], 1000);
        EXPECT_EQ(json["cookies"], 3);
    }
}

// All cases run on one copy of a state with a backup asked for, so a refusal that wrote anything
// would show at once. The codes sort the refusals: 1 for a command that names fields wrongly, 2
// for a field or value that cannot be written, 3 for a file that cannot be used.
TEST_F(Script, EachRefusalHasItsExitCodeAndLeavesTheFile)
{
    const fs::path path = copy("snes9x_sa1.000");
    const Bytes before = readAll(path);
    // Items and gear by name, case-blind; none takes a piece off.
    struct Case {
        // A list of pairs and not a map: it keeps the order and lets a field appear twice, which
        // the "set twice" cases need.
        std::vector<std::pair<std::string, std::string>> set;
        int code;
        const char* says;
    };
    // Most cases have a single fault, so the message can come from one rule only. Both values in
    // the coins pair are valid, which leaves the repetition to refuse. "96" is the decimal form of
    // 0x60, the id of Mushroom, and shows that a bare number does not stand for an item. The
    // Mushroom offered to the equipment is a known item in the wrong pocket, and the 15 seeds are
    // one more than the 14 allowed.
    const Case cases[] = {
        {{{"gold", "5"}}, 1, "There is no field \"gold\"; velkarn --help lists them.\n"},
        {{{"coins", "5"}, {"coins", "6"}}, 1, "The field coins is set twice.\n"},
        {{{"mario.experience", "5"}}, 2, "mario.experience is shown, never written.\n"},
        {{{"cookies", "256"}}, 2, "cookies: \"256\" is out of range. Enter a whole number from 0 to 255.\n"},
        {{{"coins", "many"}}, 2, "coins: \"many\" is not a number. Enter a whole number from -32768 to 32767.\n"},
        {{{"coins", ""}}, 2, "coins: The box is empty. Enter a whole number from -32768 to 32767.\n"},
        {{{"items", "Mushroom, Lazy Shell"}}, 2,
         "There is no item \"Lazy Shell\"; velkarn --help says where the names are.\n"},
        {{{"items", "96"}}, 2, "There is no item \"96\"; velkarn --help says where the names are.\n"},
        {{{"equipment", "Mushroom"}}, 2, "\"Mushroom\" is not an item of Equipment.\n"},
        {{{"special-items", "Seed,Seed,Seed,Seed,Seed,Seed,Seed,Seed,Seed,Seed,Seed,Seed,Seed,Seed,Seed"}}, 2,
         "Special Items holds at most 14 items here; the list has 15.\n"},
        {{{"mario.weapon", "Froggie Stick"}}, 2, "Mario weapon: \"Froggie Stick\" cannot be worn there.\n"},
        {{{"mario.armor", "Hammer"}}, 2, "Mario armor: \"Hammer\" cannot be worn there.\n"},
        {{{"items", "Mushroom"}, {"items", "Elixir"}}, 1, "The field items is set twice.\n"},
    };
    for (const Case& c : cases) {
        // The last argument asks for a backup. None may exist afterwards, so the values have to be
        // checked before the backup is made, not just before the state is written.
        const script::Output output = script::set(path, c.set, true);
        EXPECT_EQ(output.code, c.code) << c.says;
        EXPECT_EQ(output.err, c.says);
        EXPECT_EQ(output.out, "");
        EXPECT_EQ(readAll(path), before) << c.says;
        EXPECT_FALSE(fs::exists(backupPath(path))) << c.says;
    }

    // A file that is not a state: refused, code 3, for showing and for setting.
    const fs::path text = folder.path() / "notes.txt";
    // These three bytes are the 68 69 0A that the message quotes.
    writeAll(text, Bytes{'h', 'i', '\n'});
    const script::Output shown = script::show(text, false);
    EXPECT_EQ(shown.code, 3);
    EXPECT_EQ(shown.err, "The file \"" + text.string() +
                             "\" is not a save state Velkarn can edit: it does not start like a ZSNES, Snes9x, "
                             "RetroArch, bsnes, Mesen 2, ares, Beetle Supafaust or Mednafen state (it starts with the bytes 68 69 0A).\n");
    // The field and value are valid here, so only the file can be the reason for the refusal.
    EXPECT_EQ(script::set(text, {{"coins", "5"}}, false).code, 3);
    EXPECT_EQ(readAll(text), (Bytes{'h', 'i', '\n'}));
    // A path with nothing at it gets the same code as a file of the wrong kind.
    EXPECT_EQ(script::show(folder.path() / "gone.000", true).code, 3);

    // A mistyped value on a state too short for the fields shown: the file is the news, as in
    // the windows.
    const fs::path cut = folder.path() / "cut.zst";
    Bytes shortState = makeState(5);
    // One byte short: positions count from 1, so the byte at position 282125 exists only in a file
    // of at least 282125 bytes.
    shortState.resize(282125 - 1);
    writeAll(cut, shortState);
    // Two faults meet here, and the expected code 3 instead of 2 shows which one is reported.
    // Checking the value before the length would turn this result around.
    const script::Output mistyped = script::set(cut, {{"coins", "many"}}, false);
    EXPECT_EQ(mistyped.code, 3);
    EXPECT_EQ(mistyped.err, "The file \"" + cut.string() +
                                "\" is too short to be a state file: it has 282124 bytes, and position 282125 needs "
                                "282125.\n");
    EXPECT_EQ(readAll(cut), shortState);
}

// Writes lists and gear by name, then checks the raw ids in memory, the number of bytes changed
// and the names shown again. The fixture helps, as every slot starts with a Wake Up Pin: each slot
// that is filled or emptied changes its byte and can be counted.
TEST_F(Script, SetFillsPocketsAndDressesCharactersByName)
{
    const fs::path path = copy("snes9x_sa1.state");
    const Bytes before = readAll(path);
    // The values cover the ways a name may be typed: any letter case, with or without a space
    // after the comma. The same item twice fills two slots, an empty text clears the whole pocket,
    // and NONE takes off a piece of gear.
    const script::Output output = script::set(path,
                                              {{"items", "rock candy, Rock Candy,Mushroom"},
                                               {"equipment", ""},
                                               {"mario.weapon", "lazy shell weapon"},
                                               {"bowser.accessory", "NONE"},
                                               {"coins", "7"}},
                                              false);
    // Stops the test here on a refusal, since the byte checks below would only repeat that one
    // failure.
    ASSERT_EQ(output.code, 0) << output.err;
    const Bytes after = readAll(path);
    // RAM starts at 0x010B97: 7F:F882 (items), 7F:F864 (equipment), 7F:F80C (Mario's weapon),
    // 7F:F836 (Bowser's accessory), 7F:F8AF (coins).
    const auto at = [&](std::int64_t offset) { return after[static_cast<std::size_t>(0x010B97 + offset)]; };
    // Bank 7F is the second 64 KiB of RAM, so 7F:F882 is offset 0x1F882, and in the file 0x010B97
    // + 0x1F882 = 0x30419.
    EXPECT_EQ(at(0x1F882), 0x83);
    EXPECT_EQ(at(0x1F883), 0x83);
    EXPECT_EQ(at(0x1F884), 0x60);
    // The slot after the last named item holds 0xFF, the mark of an empty slot. A new list
    // replaces the old one and does not merely overwrite its start.
    EXPECT_EQ(at(0x1F885), 0xFF);
    EXPECT_EQ(at(0x1F864), 0xFF);
    EXPECT_EQ(at(0x1F80C), 0x21);
    EXPECT_EQ(at(0x1F836), 0xFF);
    // The low byte comes first. The old coins, 44510 unsigned, were 222 and 173, and the new ones
    // are 7 and 0, so both bytes belong in the count of changes below.
    EXPECT_EQ(at(0x1F8AF), 7);
    // Only those: 30 item slots, 30 equipment slots, two pieces of gear, the coins' two bytes.
    EXPECT_EQ(changedPositions(before, after).size(), 30u + 30u + 2u + 2u);
    // Empty slots are left out of the JSON: the 30 item slots give three names and the cleared
    // equipment an empty array. Mario's armor was not named and keeps its pin.
    const Json json = Json::parse(script::show(path, true).out);
    EXPECT_EQ(json["items"], Json::parse(R"(["Rock Candy", "Rock Candy", "Mushroom"])"));
    EXPECT_EQ(json["equipment"], Json::array());
    EXPECT_EQ(json["mario"]["weapon"], "Lazy Shell Weapon");
    EXPECT_EQ(json["mario"]["armor"], "Wake Up Pin");
}

TEST(ScriptItemNames, AnIdNotInTheTableIsWrittenAndReadAsUnknown)
{
    // An id without a name is shown in hexadecimal, and itemId accepts that form in any letter
    // case. A list that was shown can therefore be typed back without losing such an item.
    EXPECT_EQ(script::itemName(0x85), "unknown-0x85");
    EXPECT_EQ(script::itemName(0x21), "Lazy Shell Weapon");
    EXPECT_EQ(script::itemId("Unknown-0x85"), std::optional<std::uint8_t>{0x85});
    EXPECT_EQ(script::itemId("unknown-0x60"), std::nullopt); // a known item is named by its name
    EXPECT_EQ(script::itemId("rock candy"), std::optional<std::uint8_t>{0x83});
}

// A file of several states (standalone bsnes's archive): --show names the state it shows,
// the newest unless --slot names another; --set writes only the state --slot names.
TEST_F(Script, SlotChoosesTheStateOfAnArchive)
{
    // The archive holds two states, and the checks depend on Slot 2 being the newer one.
    const fs::path path = copy("bsnes115_sa1.bsz");
    const script::Output newest = script::show(path, false);
    EXPECT_EQ(newest.code, 0);
    // The first 39 characters are the state's line, 14 with its line break, and the coins' line,
    // 25 with its own.
    EXPECT_EQ(newest.out.substr(0, 39), "State: Slot 2\ncoins             -21026\n");
    const script::Output first = script::show(path, true, "1");
    // Only ordered_json can tell which key was printed first, as the plain json type sorts its
    // keys. For looking up a value, as below, either will do.
    EXPECT_EQ(nlohmann::ordered_json::parse(first.out).begin().key(), "state");
    EXPECT_EQ(nlohmann::json::parse(first.out)["state"], "Slot 1");

    const Bytes before = readAll(path);
    struct Case {
        std::vector<std::pair<std::string, std::string>> set;
        // Empty when the command names no slot. Showing then picks the newest state, but setting
        // refuses, so a write never lands in a state the user did not choose.
        std::string slot;
        const char* says;
    };
    // The texts start at the quote that closes the path, which the loop puts in front. In the
    // second case the short word "undo" is answered with the full name of the state it stands for,
    // and both messages list the names that would work.
    const Case refusals[] = {
        {{{"coins", "873"}}, "", "\" holds several states; name the one to change with --slot: \"Slot 1\", \"Slot 2\".\n"},
        {{{"coins", "873"}}, "undo", "\" holds no state named \"Undo Last Save\"; it holds: \"Slot 1\", \"Slot 2\".\n"},
    };
    for (const Case& c : refusals) {
        const script::Output output = script::set(path, c.set, false, c.slot);
        EXPECT_EQ(output.code, 1) << c.says;
        EXPECT_EQ(output.err, "The file \"" + path.string() + c.says);
        EXPECT_EQ(readAll(path), before);
    }
    // Both states live in one archive, so writing one must carry the other over. Slot 1 takes the
    // new coins while Slot 2 still shows its old -21026.
    EXPECT_EQ(script::set(path, {{"coins", "873"}}, false, "1").code, 0);
    EXPECT_EQ(nlohmann::json::parse(script::show(path, true, "1").out)["coins"], 873);
    EXPECT_EQ(nlohmann::json::parse(script::show(path, true, "2").out)["coins"], -21026);

    // A file of one state has nothing to choose.
    const fs::path single = copy("snes9x_sa1.000");
    // Even the number of a first slot is refused here, because a single state has no name to
    // compare it with. Without the option the output starts directly with the coins and has no
    // state line.
    const script::Output named = script::show(single, false, "1");
    EXPECT_EQ(named.code, 1);
    EXPECT_EQ(named.err, "The file \"" + single.string() + "\" holds one state, which has no name to choose it by.\n");
    EXPECT_EQ(script::show(single, false).out.substr(0, 6), "coins ");
}

// Whatever an archive claims, --show and --set answer at once, in little memory, with a
// sentence; the archive is left as it was.
TEST_F(Script, HostileArchivesAreAnsweredCheaply)
{
    struct Case {
        Hostile which;
        const char* says;
    };
    // The first two are refused for the length a state claims to unpack to, the third for a
    // repeated name, the fourth for the sum of all claims. The messages quote the claimed sizes,
    // so the refusal can come from the archive's own listing without unpacking that much. The
    // first claim, 16777000, stays just below 16 MiB, which is 16777216.
    const Case cases[] = {
        {Hostile::HugeClaims, "\" is a bsnes archive whose state \"Managed/Hoard 1.bst\" unpacks to 16777000 bytes, a "
                              "length Velkarn has not measured for the game's cartridge: it may be another game's state, "
                              "and Velkarn does not guess where it keeps the game's memory.\n"},
        {Hostile::UnmeasuredLength, "\" is a bsnes archive whose state \"Quick/Slot 1.bst\" unpacks to 4000000 bytes, "
                                    "a length Velkarn has not measured for the game's cartridge: it may be another "
                                    "game's state, and Velkarn does not guess where it keeps the game's memory.\n"},
        {Hostile::NamedTwice, "\" is damaged: its ZIP archive lists \"Quick/Slot 1.bst\" twice.\n"},
        {Hostile::OverBudget, "\" is damaged: its ZIP archive claims 34739870 bytes in all, more than Velkarn unpacks "
                              "from one archive.\n"},
    };
    for (const Case& c : cases) {
        const fs::path path = folder.path() / "Game.bsz";
        const Bytes before = hostileArchive(c.which);
        writeAll(path, before);
        // Showing and setting both have to open the archive and must give the same answer. The
        // value and slot passed to set are valid, so the archive alone decides.
        for (const bool setting : {false, true}) {
            script::Output output;
            std::size_t peak = 0;
            const double start = cpuSeconds();
            {
                // The watch lives only around the call, so building the archive and reading it
                // back are not measured. Its peak is copied out before the block ends, and the
                // output is declared outside the block because it is checked later.
                const LargestAllocation watch;
                output = setting ? script::set(path, {{"coins", "873"}}, false, "1") : script::show(path, false);
                peak = watch.peak();
            }
            const double took = cpuSeconds() - start;
            EXPECT_EQ(output.code, 3) << c.says;
            EXPECT_EQ(output.err, "The file \"" + path.string() + c.says);
            // The bounds are a quarter of a second of processor time and a peak of 67108864 bytes,
            // measured separately for each command.
            EXPECT_LT(took, 0.25) << c.says;
            EXPECT_LT(peak, 64u * 1024 * 1024) << c.says;
            EXPECT_EQ(readAll(path), before) << c.says;
        }
    }
}

// OpenEmu keeps a state as a folder holding State: the command line reads and writes through
// it, the backup goes beside State, and OpenEmu's own files stay as they were.
TEST_F(Script, AnOpenEmuBundleIsEditedThroughItsState)
{
    const fs::path bundle = folder.path() / "Game-2026.oesavestate";
    fs::create_directory(bundle);
    fs::copy_file(emulatorFixture("snes9x1623_sa1.frz"), bundle / "State");
    // The contents are arbitrary, as these two files are only compared with themselves after the
    // write.
    writeAll(bundle / "Info.plist", Bytes{'<', 'p', '/', '>'});
    writeAll(bundle / "ScreenShot", Bytes(64, 0x89));
    const Bytes before = readAll(bundle / "State");

    // The command is given the folder's path and finds the state inside it.
    EXPECT_EQ(nlohmann::json::parse(script::show(bundle, true).out)["coins"], -21026);
    EXPECT_EQ(script::set(bundle, {{"coins", "873"}}, true).code, 0);
    // 0x010BB2 is where RAM starts in this fixture, and the added 1 turns an offset into a
    // position counted from 1. Both bytes of the coins differ: 222 and 173 become 105 and 3, since
    // 873 is 3 * 256 + 105.
    EXPECT_EQ(changedPositions(before, readAll(bundle / "State")), (std::vector<std::int64_t>{0x010BB2 + 0x1F8AF + 1,
                                                                                             0x010BB2 + 0x1F8B0 + 1}));
    // The backup takes its name from the file State and not from the folder, and it holds the
    // bytes as they were before the write.
    EXPECT_EQ(readAll(bundle / "State.bak"), before);
    // The complete list of names is compared, so the backup is the one addition allowed in the
    // folder.
    EXPECT_EQ(folderNames(bundle), (std::vector<std::string>{"Info.plist", "ScreenShot", "State", "State.bak"}));
    EXPECT_EQ(readAll(bundle / "Info.plist"), (Bytes{'<', 'p', '/', '>'}));
    EXPECT_EQ(readAll(bundle / "ScreenShot"), Bytes(64, 0x89));

    // The folder's ending alone is not enough: with no State inside, it is refused like an
    // ordinary folder, with the code for an unusable file.
    const fs::path empty = folder.path() / "Empty.oesavestate";
    fs::create_directory(empty);
    const script::Output refused = script::show(empty, false);
    EXPECT_EQ(refused.code, 3);
    EXPECT_EQ(refused.err, inQuotes(empty.string()) + " is a folder, not a state file.\n");
}

} // namespace
