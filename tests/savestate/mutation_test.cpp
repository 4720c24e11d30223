// Seeded mutations of the emulators' states, run under AddressSanitizer and
// UndefinedBehaviorSanitizer: whatever the bytes, opening, reading and writing a state
// either works or says what is wrong, never crashes, hangs or reads out of bounds.
#include "savestate/commands.h"
#include "savestate/state.h"
#include "support/emulatorfiles.h"
#include "support/statefile.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using namespace velkarn::savestate;
using namespace velkarn::testing;
namespace fs = std::filesystem;

Bytes gzipOf(const Bytes& stream)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&z, stream.size()));
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes rzipOf(const Bytes& stream, std::uint32_t chunk)
{
    Bytes out{'#', 'R', 'Z', 'I', 'P', 'v', 1, '#'};
    auto little = [&](std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    little(chunk, 4);
    little(stream.size(), 8);
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        const std::size_t size = std::min<std::size_t>(chunk, stream.size() - at);
        uLongf packedSize = compressBound(size);
        Bytes packed(packedSize);
        compress2(packed.data(), &packedSize, stream.data() + at, size, Z_BEST_SPEED);
        little(packedSize, 4);
        out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    }
    return out;
}

// One random change of the kinds that break parsers: flipped bytes, a length field set to
// an extreme, a cut, a run of bytes removed.
Bytes mutate(Bytes bytes, std::mt19937& random)
{
    if (bytes.empty())
        return bytes;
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
    return bytes;
}

// Every command a window runs, on one file; only the outcome's shape is checked.
void exercise(const fs::path& path)
{
    const SaveField totals[] = {partyField(PartyField::Coins), partyField(PartyField::FrogCoins),
                                partyField(PartyField::CookiesStored)};
    const auto shown = readFields(path, totals);
    const auto mario = readFields(path, characterBlock(Character::Mario));
    if (shown) {
        ASSERT_EQ(shown.value().size(), 3u);
        const BoxEdit edit{"Coins", totals[0], shown.value()[0], "12"};
        const auto written = writeEdits(path, totals, {&edit, 1}, false);
        if (written) {
            EXPECT_EQ(readFields(path, totals).value()[0], 12);
        }
    } else {
        EXPECT_FALSE(shown.error().empty());
    }
    (void)mario;
}

TEST(Mutations, NoStateCrashesTheDecoders)
{
    TempFolder folder;
    const fs::path path = folder.file("mutant");
    const Bytes stream = readAll(emulatorFixture("snes9x_sa1.state"));
    const Bytes retroArch = readAll(emulatorFixture("retroarch_snes9x_sa1_uncompressed.state"));
    struct Seed {
        const char* name;
        Bytes bytes;
        int rounds;
        Bytes (*wrap)(const Bytes&); // mutations inside the compression, when given
    };
    const Seed seeds[] = {
        {"Snes9x stream", stream, 400, nullptr},
        {"RetroArch", retroArch, 300, nullptr},
        {"gzip file", readAll(emulatorFixture("snes9x_sa1.000")), 300, nullptr},
        {"RZIP file", readAll(emulatorFixture("retroarch_snes9x_sa1.state")), 300, nullptr},
        {"bsnes", readAll(emulatorFixture("bsnes_mercury_balanced_sa1.state")), 100, nullptr},
        {"stream inside gzip", stream, 60, [](const Bytes& b) { return gzipOf(b); }},
        {"RetroArch inside RZIP", retroArch, 60, [](const Bytes& b) { return rzipOf(b, 131072); }},
    };
    for (const Seed& seed : seeds) {
        std::mt19937 random(20261213);
        for (int round = 0; round < seed.rounds; ++round) {
            Bytes mutant = mutate(seed.bytes, random);
            if (seed.wrap)
                mutant = seed.wrap(mutant);
            writeAll(path, mutant);
            SCOPED_TRACE(std::string(seed.name) + ", round " + std::to_string(round));
            exercise(path);
            if (HasFatalFailure())
                return;
        }
    }
}

// Edges the random rounds rarely hit exactly.
TEST(Mutations, HeadersCutAtTheirEdgesAreRefused)
{
    TempFolder folder;
    const fs::path path = folder.file("finding");
    // A Snes9x stream whose only block header is cut after its name.
    writeAll(path, Bytes{'#', '!', 's', '9', 'x', 's', 'n', 'p', ':', '0', '0', '1', '2', '\n', 'R', 'A', 'M'});
    EXPECT_FALSE(readFields(path, characterBlock(Character::Mario)).ok());
    // An RZIP header with a chunk size of zero.
    writeAll(path, Bytes{'#', 'R', 'Z', 'I', 'P', 'v', 1, '#', 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(readFields(path, characterBlock(Character::Mario)).ok());
}

} // namespace
