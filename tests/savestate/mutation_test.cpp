// Seeded mutations of the emulators' states, run under AddressSanitizer and
// UndefinedBehaviorSanitizer: whatever the bytes, opening, reading and writing a state
// either works or says what is wrong, never crashes, hangs or reads out of bounds.
#include "savestate/openstate.h"
#include "support/edits.h"
#include "savestate/openstate.h"
#include "support/emulatorfiles.h"
#include "support/statefile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using namespace velkarn::savestate;
using namespace velkarn::testing;
namespace fs = std::filesystem;

// One random change of the kinds that break parsers: flipped bytes, a length field set to
// an extreme, a cut, a run of bytes removed; made in place.
void mutate(Bytes& bytes, std::mt19937& random)
{
    if (bytes.empty())
        return;
    const auto anywhere = [&] { return std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random); };
    // Structure lies in the first bytes and around block headers; aim there half the time.
    const auto early = [&] {
        return std::uniform_int_distribution<std::size_t>(0, std::min<std::size_t>(bytes.size() - 1, 96))(random);
    };
    switch (random() % 5) {
    case 0:
        for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n; ++i)
            bytes[random() % 2 ? early() : anywhere()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        break;
    case 1: {
        const std::size_t at = random() % 2 ? early() : anywhere();
        const std::uint8_t extremes[] = {0x00, 0xFF, 0x7F, 0x80, '9', '-'};
        for (std::size_t i = at; i < std::min(bytes.size(), at + 4); ++i)
            bytes[i] = extremes[random() % std::size(extremes)];
        break;
    }
    case 2: bytes.resize(anywhere()); break;
    case 3: {
        const std::size_t at = anywhere();
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + 1 + random() % 64)));
        break;
    }
    default: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(early()), random() % 32, 0x30); break;
    }
}

// Whether a failure is one a mutant may cause: a refusal of its content, or of its length.
bool refusedForTheBytes(const Failure& failure)
{
    return refusedByContent(failure.kind) || failure.kind == Fault::TooShort;
}

// Every command a window runs, on one file: each works, or is refused for what the file
// holds, with a sentence that says so.
void exercise(const fs::path& path)
{
    const SaveField totals[] = {partyField(PartyField::Coins), partyField(PartyField::FrogCoins),
                                partyField(PartyField::CookiesStored)};
    // One open, as a window's, shows the totals and Mario's fields.
    const OpenState state = OpenState::open(path);
    const auto shown = state.read(totals);
    const auto mario = state.read(characterBlock(Character::Mario));
    if (mario) {
        EXPECT_EQ(mario.value().size(), 11u);
    } else {
        EXPECT_TRUE(refusedForTheBytes(mario.failure())) << mario.error();
        EXPECT_FALSE(mario.error().empty());
    }
    if (!shown) {
        EXPECT_TRUE(refusedForTheBytes(shown.failure())) << shown.error();
        EXPECT_FALSE(shown.error().empty());
        return;
    }
    ASSERT_EQ(shown.value().size(), 3u);
    Shown window;
    for (std::size_t i = 0; i < std::size(totals); ++i)
        window.show(totals[i], shown.value()[i]);
    Edit edit;
    edit.values = {{totals[0], 12}};
    const auto written = OpenState::write(path, edit, window, false);
    ASSERT_TRUE(written.ok()) << "a state that reads must take an edit: " << written.error();
    ASSERT_FALSE(written.value().stale());
    EXPECT_EQ(written.value().now.read(totals[0]).value(), 12);
    EXPECT_EQ(OpenState::open(path).read(totals[0]).value(), 12);
}

Bytes fixture(const char* name) { return readAll(emulatorFixture(name)); }

const Bytes& mesenKept()
{
    static const Bytes kept = unmesen(fixture("mesen2_sa1.mss")).kept;
    return kept;
}

struct Seed {
    const char* name;
    Bytes (*original)();
    int rounds;
    Bytes (*wrap)(const Bytes&); // mutations inside the compression, when given
    int from = 0; // the rounds before it are another test's: the same mutants, split to run side by side
};

const Seed seeds[] = {
    {"Snes9xStream", [] { return fixture("snes9x_sa1.state"); }, 200, nullptr},
    {"Snes9xStreamLater", [] { return fixture("snes9x_sa1.state"); }, 400, nullptr, 200},
    {"RetroArch", [] { return fixture("retroarch_snes9x_sa1_uncompressed.state"); }, 300, nullptr},
    {"GzipFile", [] { return fixture("snes9x_sa1.000"); }, 150, nullptr},
    {"GzipFileLater", [] { return fixture("snes9x_sa1.000"); }, 300, nullptr, 150},
    {"RzipFile", [] { return fixture("retroarch_snes9x_sa1.state"); }, 300, nullptr},
    {"BsnesMercury", [] { return fixture("bsnes_mercury_balanced_sa1.state"); }, 100, nullptr},
    {"StreamInsideGzip", [] { return fixture("snes9x_sa1.state"); }, 60, [](const Bytes& b) { return gzipOf(b); }},
    {"RetroArchInsideRzip", [] { return fixture("retroarch_snes9x_sa1_uncompressed.state"); }, 60,
     [](const Bytes& b) { return rzipOf(b, 131072); }},
    {"Bsnes115", [] { return fixture("bsnes115_sa1.state"); }, 200, nullptr},
    {"RetroArchBsnesInsideRzip", [] { return fixture("retroarch_bsnes115_sa1_uncompressed.state"); }, 60,
     [](const Bytes& b) { return rzipOf(b, 131072); }},
    {"Mesen2File", [] { return fixture("mesen2_sa1.mss"); }, 200, nullptr},
    {"Mesen2Body", [] { return unmesen(fixture("mesen2_sa1.mss")).body; }, 100,
     [](const Bytes& b) { return mesenOf(mesenKept(), b); }},
};

void PrintTo(const Seed& seed, std::ostream* out) { *out << seed.name; }

class Mutations : public ::testing::TestWithParam<Seed> {};

TEST_P(Mutations, NoStateCrashesTheDecoders)
{
    // In memory where the system has it: the mutants test the decoders, not the disk, and
    // thousands of flushes to a busy disk would only make the run slow.
    TempFolder folder("/dev/shm");
    const fs::path path = folder.file("mutant");
    const Seed& seed = GetParam();
    const Bytes original = seed.original();
    std::mt19937 random(20261213);
    // One buffer for every mutant, room for the longest: under AddressSanitizer each buffer
    // of a state's size is fresh memory, whose pages cost more to touch than the round's work.
    Bytes mutant;
    mutant.reserve(original.size() + 64);
    for (int round = 0; round < seed.rounds; ++round) {
        mutant.assign(original.begin(), original.end());
        mutate(mutant, random);
        if (round < seed.from)
            continue;
        writeAll(path, seed.wrap ? seed.wrap(mutant) : mutant);
        SCOPED_TRACE(std::string(seed.name) + ", round " + std::to_string(round));
        exercise(path);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(EverySeed, Mutations, ::testing::ValuesIn(seeds),
                         [](const ::testing::TestParamInfo<Seed>& info) { return std::string(info.param.name); });

// Edges the random rounds rarely hit exactly.
TEST(MutationEdges, HeadersCutAtTheirEdgesAreRefused)
{
    TempFolder folder;
    const fs::path path = folder.file("finding");
    // A Snes9x stream whose only block header is cut after its name.
    writeAll(path, Bytes{'#', '!', 's', '9', 'x', 's', 'n', 'p', ':', '0', '0', '1', '2', '\n', 'R', 'A', 'M'});
    const auto snes9x = readFields(path, characterBlock(Character::Mario));
    ASSERT_FALSE(snes9x.ok());
    EXPECT_EQ(snes9x.failure().kind, Fault::Damaged);
    EXPECT_EQ(snes9x.error(), "The file \"" + path.string() +
                                  "\" is damaged: its Snes9x stream ends inside a block header.");
    // An RZIP header with a chunk size of zero.
    writeAll(path, Bytes{'#', 'R', 'Z', 'I', 'P', 'v', 1, '#', 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0});
    const auto rzip = readFields(path, characterBlock(Character::Mario));
    ASSERT_FALSE(rzip.ok());
    EXPECT_EQ(rzip.failure().kind, Fault::Damaged);
    EXPECT_EQ(rzip.error(), "The file \"" + path.string() + "\" is damaged: its RZIP header gives a chunk size of 0.");
}

} // namespace
