// The core commands on compressed states, without windows, against floors measured in the
// same run on the same file: reading a window's fields against reading the file and
// inflating it bare; one edit against reading, inflating, deflating, writing a temporary
// file, fsync and rename done bare. Standalone bsnes's archive against the same emulator's
// bare stream, read and edited by Velkarn alike.
//   velkarn_bench_formats FIXTURE_FOLDER [ROUNDS]
#include "savestate/openstate.h"
#include "support/emulatorfiles.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace velkarn::savestate;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Bytes readFile(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info{};
    ::fstat(fd, &info);
    Bytes bytes(static_cast<std::size_t>(info.st_size));
    if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::perror("bare read");
    ::close(fd);
    return bytes;
}

// Inflates one stream whose size is known, as a program would that trusts its input.
void inflateKnown(const std::uint8_t* in, std::size_t size, int windowBits, std::uint8_t* out, std::size_t room)
{
    z_stream z{};
    inflateInit2(&z, windowBits);
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(room);
    inflate(&z, Z_FINISH);
    inflateEnd(&z);
}

Bytes deflateAll(const Bytes& in, int windowBits)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&z, in.size()));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::uint64_t little(const Bytes& b, std::size_t at, int width)
{
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

enum class Packing { Gzip, Rzip, Mesen };

// Where a Mesen 2 state's body begins: after the fixed header, the screenshot and the ROM's name.
std::size_t mesenBody(const Bytes& file)
{
    const std::size_t name = 35 + little(file, 31, 4);
    return name + 4 + little(file, name, 4);
}

Bytes bareDecode(const Bytes& file, Packing packing)
{
    if (packing == Packing::Mesen) {
        const std::size_t body = mesenBody(file);
        Bytes out(little(file, body + 1, 4));
        inflateKnown(file.data() + body + 9, little(file, body + 5, 4), MAX_WBITS, out.data(), out.size());
        return out;
    }
    if (packing == Packing::Gzip) {
        Bytes out(little(file, file.size() - 4, 4)); // gzip keeps the size in its last four bytes
        inflateKnown(file.data(), file.size(), 16 + MAX_WBITS, out.data(), out.size());
        return out;
    }
    const std::size_t chunk = little(file, 8, 4);
    Bytes out(little(file, 12, 8));
    std::size_t at = 20;
    for (std::size_t done = 0; done < out.size(); done += chunk) {
        const std::size_t length = little(file, at, 4);
        inflateKnown(file.data() + at + 4, length, MAX_WBITS, out.data() + done, std::min(chunk, out.size() - done));
        at += 4 + length;
    }
    return out;
}

Bytes bareEncode(const Bytes& stream, Packing packing, const Bytes& original)
{
    if (packing == Packing::Mesen) {
        const std::size_t body = mesenBody(original);
        Bytes out(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(body) + 1);
        const Bytes packed = deflateAll(stream, MAX_WBITS);
        for (const std::uint64_t v : {std::uint64_t{stream.size()}, std::uint64_t{packed.size()}}) {
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
        out.insert(out.end(), packed.begin(), packed.end());
        return out;
    }
    if (packing == Packing::Gzip)
        return deflateAll(stream, 16 + MAX_WBITS);
    Bytes out{'#', 'R', 'Z', 'I', 'P', 'v', 1, '#'};
    const auto put = [&](std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    constexpr std::size_t chunk = 131072;
    put(chunk, 4);
    put(stream.size(), 8);
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        const Bytes part(stream.begin() + static_cast<std::ptrdiff_t>(at),
                         stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + chunk)));
        const Bytes packed = deflateAll(part, MAX_WBITS);
        put(packed.size(), 4);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

void bareReplace(const fs::path& path, const Bytes& bytes)
{
    const std::string temporary = path.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        std::perror("bare write");
    ::close(fd);
    ::rename(temporary.c_str(), path.c_str());
}

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FIXTURE_FOLDER [ROUNDS]\n", argv[0]);
        return 2;
    }
    // Large buffers come from the heap and stay there, so neither side pays page faults
    // the other escapes by the order of its allocations.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    const fs::path fixtures = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    const fs::path work = fs::temp_directory_path() / ("velkarn-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);

    const CharacterBlock mario = characterBlock(Character::Mario);
    const SaveField attack = characterField(Character::Mario, CharacterField::Attack);
    std::printf("| state | command | Velkarn | floor | ratio |\n|---|---|---|---|---|\n");
    for (const auto& [name, label, packedAs] :
         {std::tuple{"snes9x_sa1.000", "Snes9x gzip (with screenshot)", Packing::Gzip},
          std::tuple{"retroarch_snes9x_sa1.state", "RetroArch RZIP", Packing::Rzip},
          std::tuple{"retroarch_bsnes115_sa1.state", "RetroArch RZIP (bsnes core)", Packing::Rzip},
          std::tuple{"mesen2_sa1.mss", "Mesen 2", Packing::Mesen}}) {
        const fs::path path = work / name;
        const Packing packing = packedAs; // a lambda may not capture a structured binding before C++20's fix
        fs::copy_file(fixtures / name, path, fs::copy_options::overwrite_existing);
        std::vector<double> reads, readFloors, edits, editFloors;
        int shown = OpenState::open(path).read(mario).value()[7];
        for (int round = 0; round < rounds; ++round) {
            // Alternate, so neither side always runs on a warmer cache.
            readFloors.push_back(millisecondsOf([&] { (void)bareDecode(readFile(path), packing); }));
            reads.push_back(millisecondsOf([&] {
                if (!OpenState::open(path).read(mario))
                    std::fprintf(stderr, "read failed\n");
            }));
            editFloors.push_back(millisecondsOf([&] {
                const Bytes file = readFile(path);
                Bytes stream = bareDecode(file, packing);
                bareReplace(path, bareEncode(stream, packing, file));
            }));
            const int next = shown == 15 ? 99 : 15;
            Edit edit;
            edit.values = {{attack, next}};
            Shown window;
            window.show(attack, shown);
            edits.push_back(millisecondsOf([&] {
                const auto outcome = OpenState::write(path, edit, window, false);
                if (!outcome || outcome.value().stale())
                    std::fprintf(stderr, "edit failed: %s\n", outcome ? "stale" : outcome.error().c_str());
            }));
            shown = next;
        }
        const double read = median(reads), readFloor = median(readFloors);
        const double edit = median(edits), editFloor = median(editFloors);
        std::printf("| %s | read Mario's fields | %.2f ms | %.2f ms | %.2f |\n", label, read, readFloor,
                    read / readFloor);
        std::printf("| %s | edit Mario's Attack | %.2f ms | %.2f ms | %.2f |\n", label, edit, editFloor,
                    edit / editFloor);
    }

    // Standalone bsnes's archive against the same emulator's bare stream: the same commands,
    // the bare stream's times the floor.
    {
        std::vector<double> times[4];
        const fs::path bare = work / "bsnes115_sa1.state";
        const fs::path archive = work / "bsnes115_sa1.bsz";
        fs::copy_file(fixtures / "bsnes115_sa1.state", bare, fs::copy_options::overwrite_existing);
        fs::copy_file(fixtures / "bsnes115_sa1.bsz", archive, fs::copy_options::overwrite_existing);
        const std::pair<fs::path, std::string> files[] = {{bare, ""}, {archive, "Slot 2"}};
        int shown[2] = {OpenState::open(bare).read(attack).value(), OpenState::open(archive, "Slot 2").read(attack).value()};
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t f = 0; f < 2; ++f) {
                const auto& [path, chosen] = files[f];
                times[f].push_back(millisecondsOf([&] {
                    if (!OpenState::open(path, chosen).read(mario))
                        std::fprintf(stderr, "read failed\n");
                }));
                const int next = shown[f] == 15 ? 99 : 15;
                Edit edit;
                edit.values = {{attack, next}};
                Shown window;
                window.show(attack, shown[f]);
                times[2 + f].push_back(millisecondsOf([&] {
                    const auto outcome = OpenState::write(path, edit, window, false, chosen);
                    if (!outcome || outcome.value().stale())
                        std::fprintf(stderr, "edit failed: %s\n", outcome ? "stale" : outcome.error().c_str());
                }));
                shown[f] = next;
            }
        }
        for (const auto& [command, at] : {std::pair{"read Mario's fields", 0}, std::pair{"edit Mario's Attack", 2}}) {
            const double stream = median(times[at]), inArchive = median(times[at + 1]);
            std::printf("| bsnes v115 archive (.bsz, Slot 2 of 2) | %s | %.2f ms | %.2f ms (the bare stream) | %.2f |\n",
                        command, inArchive, stream, inArchive / stream);
        }
    }

    // The worst damaged file we know: 170 MB of zeros packed into a gzip of some 170 KB
    // whose trailer claims 0 bytes. Only the time to refuse it is measured.
    {
        Bytes packed = deflateAll(Bytes(170'000'000, 0), 16 + MAX_WBITS);
        std::fill(packed.end() - 4, packed.end(), 0);
        const fs::path path = work / "hostile.000";
        bareReplace(path, packed);
        std::vector<double> refusals;
        for (int round = 0; round < rounds; ++round) {
            refusals.push_back(millisecondsOf([&] {
                if (OpenState::open(path).ok())
                    std::fprintf(stderr, "the hostile gzip was not refused\n");
            }));
        }
        std::printf("| hostile gzip (%zu bytes, unpacks to 170 MB, claims 0) | refuse it | %.2f ms | - | - |\n",
                    packed.size(), median(refusals));
    }
    // Standalone bsnes's archives a reader that believed them would pay for: 70 states whose
    // runs claim 16 MiB each (1.1 GiB in all, from 89 KB), and the most a sound archive may
    // make Velkarn unpack: 240 states, deflated, just under the 32 MiB it unpacks from one
    // archive. Both are opened, a state shown, and written; the hostile one refused.
    {
        using velkarn::testing::Hostile;
        const Bytes slot = readFile(fixtures / "bsnes115_sa1_slot1.bst");
        std::vector<velkarn::testing::ZipMade> managed;
        for (int i = 1; i <= 240; ++i)
            managed.push_back({"Managed/State " + std::to_string(i) + ".bst", slot});
        const std::pair<const char*, Bytes> archives[] = {
            {"hostile bsnes archive (70 states claiming 16 MiB each)", velkarn::testing::hostileArchive(Hostile::HugeClaims)},
            {"bsnes archive of 240 managed states, deflated", velkarn::testing::zipOf(managed, true, false)},
        };
        for (const auto& [label, bytes] : archives) {
            const fs::path path = work / "Game.bsz";
            bareReplace(path, bytes);
            Edit edit;
            edit.values = {{attack, 15}};
            const Shown window = Shown::asFound({&attack, 1});
            std::vector<double> opens, writes;
            for (int round = 0; round < rounds; ++round) {
                opens.push_back(millisecondsOf([&] { (void)OpenState::open(path, "State 1").read(mario); }));
                writes.push_back(millisecondsOf([&] { (void)OpenState::write(path, edit, window, false, "State 1"); }));
            }
            std::printf("| %s (%zu bytes) | open and show a state | %.2f ms | - | - |\n", label, bytes.size(),
                        median(opens));
            std::printf("| %s (%zu bytes) | edit Mario's Attack | %.2f ms | - | - |\n", label, bytes.size(),
                        median(writes));
        }
    }
    fs::remove_all(work);
    return 0;
}
