#pragma once
// The emulators' own states the format tests run on, one row each, with what each holds.
#include "savestate/faults/failure.h"
#include "savestate/files/layout.h"
#include "support/emulatorfiles.h"
#include "support/statefile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace velkarn::testing {

// The fields the format tests write and read.
inline const savestate::SaveField coins = savestate::partyField(savestate::PartyField::Coins);
inline const savestate::SaveField frogCoins = savestate::partyField(savestate::PartyField::FrogCoins);
inline const savestate::SaveField cookies = savestate::partyField(savestate::PartyField::CookiesStored);
inline const savestate::SaveField marioAttack =
    savestate::characterField(savestate::Character::Mario, savestate::CharacterField::Attack);
inline const savestate::SaveField totals[] = {coins, frogCoins, cookies};

enum class Wrapping { None, Gzip, Rzip, Mesen, BsnesArchive, BsnesQuickState };

// One contract for every format: the regions are found where the emulator keeps them, an
// edit changes exactly its bytes, the container stays as it was, and a cut-short file is
// refused for it.
struct Format {
    const char* name;
    const char* file; // an emulator's own state; none: a ZSNES state made here
    const char* kind;
    Wrapping wrapping;
    savestate::Span workRam; // in the decoded stream
    savestate::Span bwRam;
    std::int64_t attackAt; // 7F:F806 and BW-RAM 0x30D8 in the decoded stream, counted from 1
    std::int64_t cookiesAt;
    savestate::Fault cutShort;
    const char* dumps = nullptr; // the emulator's memory when it wrote the state: dumps + ".wram" / ".sram"
    int frogCoins = 0; // what its memory held there (the program behind the fixtures never set them)
    // A file made here around an emulator's own stream, as its container's layout says, where
    // no emulator's file of that kind is at hand; file then names the stream.
    Bytes (*made)() = nullptr;

    // The file the row is about, as the emulator (or, for a made row, the container) wrote it.
    [[nodiscard]] Bytes bytes() const { return made ? made() : readAll(emulatorFixture(file)); }
};

// RetroArch's RASTATE around a core's stream, from its layout: "RASTATE" 0x01, then blocks of
// a 4-character id, a u32 LE length and the data padded to 8 bytes: "MEM " and "END ".
inline Bytes raStateOf(const Bytes& stream)
{
    Bytes file{'R', 'A', 'S', 'T', 'A', 'T', 'E', 0x01};
    const auto block = [&](const char* id, const Bytes& data) {
        file.insert(file.end(), id, id + 4);
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<std::uint8_t>(data.size() >> (8 * i)));
        file.insert(file.end(), data.begin(), data.end());
        file.resize((file.size() + 7) / 8 * 8, 0);
    };
    block("MEM ", stream);
    block("END ", {});
    return file;
}

inline const Format emulatorStates[] = {
    {"Zsnes", nullptr, "ZSNES", Wrapping::None, {0xC13, 0x20000}, {0x41D34, 0x8000}, 132122, 282125, savestate::Fault::TooShort},
    {"Snes9x", "snes9x_sa1.state", "Snes9x", Wrapping::None, {0x010B97, 0x20000}, {0x030BA2, 0x8000}, 197534, 212091,
     savestate::Fault::Damaged, "snes9x_sa1.state", 21845},
    {"Snes9xGzip", "snes9x_sa1.000", "Snes9x (gzip)", Wrapping::Gzip, {0x010B97, 0x20000}, {0x030BA2, 0x8000}, 197534,
     212091, savestate::Fault::Damaged, "snes9x_sa1.state", 21845},
    {"Snes9xGzipNoScreenshot", "snes9x_sa1_noshot.000", "Snes9x (gzip)", Wrapping::Gzip, {0x010B97, 0x20000},
     {0x030BA2, 0x8000}, 197534, 212091, savestate::Fault::Damaged, "snes9x_sa1.state", 21845},
    {"RetroArchRzip", "retroarch_snes9x_sa1.state", "RetroArch (RZIP)", Wrapping::Rzip, {0x010BA7, 0x20000},
     {0x030BB2, 0x8000}, 197550, 212107, savestate::Fault::Damaged, "snes9x_sa1.state", 21845},
    {"RetroArch", "retroarch_snes9x_sa1_uncompressed.state", "RetroArch", Wrapping::None, {0x010BA7, 0x20000},
     {0x030BB2, 0x8000}, 197550, 212107, savestate::Fault::Damaged, "snes9x_sa1.state", 21845},
    // bsnes v115 and bsnes-hd: work RAM at 0x284, BW-RAM 32,915 bytes before the end.
    {"Bsnes115", "bsnes115_sa1.state", "bsnes", Wrapping::None, {0x284, 0x20000}, {0x456B3, 0x8000}, 129675, 296844,
     savestate::Fault::Damaged, "bsnes115_sa1.state", -256},
    {"Bsnes115FastPpuOff", "bsnes115_fastppu_off_sa1.state", "bsnes", Wrapping::None, {0x284, 0x20000},
     {0x46BB8, 0x8000}, 129675, 302225, savestate::Fault::Damaged, nullptr, -162},
    {"Bsnes115AsReleased", "bsnes115_v115release_sa1.state", "bsnes", Wrapping::None, {0x284, 0x20000},
     {0x456B1, 0x8000}, 129675, 296842, savestate::Fault::Damaged, nullptr, -2551},
    {"Bsnes115From2021", "bsnes115_2021_2025_sa1.state", "bsnes", Wrapping::None, {0x284, 0x20000}, {0x456AF, 0x8000},
     129675, 296840, savestate::Fault::Damaged, nullptr, 255},
    {"BsnesHd", "bsneshd_sa1.state", "bsnes", Wrapping::None, {0x284, 0x20000}, {0x556B1, 0x8000}, 129675, 362378,
     savestate::Fault::Damaged, nullptr, 5495},
    // bsnes-mercury: work RAM at 0x2AA3, BW-RAM 34,963 bytes before the end.
    {"BsnesMercuryAccuracy", "bsnes_mercury_accuracy_sa1.state", "bsnes", Wrapping::None, {0x2AA3, 0x20000},
     {0x473C9, 0x8000}, 139946, 304290, savestate::Fault::UnknownLayout, nullptr, 17866},
    {"BsnesMercuryBalanced", "bsnes_mercury_balanced_sa1.state", "bsnes", Wrapping::None, {0x2AA3, 0x20000},
     {0x5C45D, 0x8000}, 139946, 390454, savestate::Fault::UnknownLayout, "bsnes_mercury_balanced_sa1.state", 17866},
    {"BsnesMercuryPerformance", "bsnes_mercury_performance_sa1.state", "bsnes", Wrapping::None, {0x2AA3, 0x20000},
     {0x4EDE2, 0x8000}, 139946, 335547, savestate::Fault::UnknownLayout, nullptr, 0},
    // Inside RetroArch's RASTATE, the core's stream starts 16 bytes in.
    {"RetroArchBsnes115Rzip", "retroarch_bsnes115_sa1.state", "RetroArch (RZIP)", Wrapping::Rzip, {0x294, 0x20000},
     {0x456C3, 0x8000}, 129691, 296860, savestate::Fault::Damaged, nullptr, 7140},
    {"RetroArchBsnes115", "retroarch_bsnes115_sa1_uncompressed.state", "RetroArch", Wrapping::None, {0x294, 0x20000},
     {0x456C3, 0x8000}, 129691, 296860, savestate::Fault::Damaged, nullptr, 255},
    {"RetroArchBsnesMercuryRzip", "retroarch_bsnes_balanced_sa1.state", "RetroArch (RZIP)", Wrapping::Rzip,
     {0x2AB3, 0x20000}, {0x5C46D, 0x8000}, 139962, 390470, savestate::Fault::Damaged, nullptr, -16255},
    // Standalone bsnes: the libretro core's stream in a .bst, alone or in the game's archive (its
    // newest state, Slot 2, opens by default).
    {"BsnesArchive", "bsnes115_sa1.bsz", "bsnes (.bsz)", Wrapping::BsnesArchive, {0x284, 0x20000}, {0x456B3, 0x8000},
     129675, 296844, savestate::Fault::Damaged, nullptr, -3061},
    {"BsnesArchiveAsReleased", "bsnes115_v115release_sa1.bsz", "bsnes (.bsz)", Wrapping::BsnesArchive,
     {0x284, 0x20000}, {0x456B1, 0x8000}, 129675, 296842, savestate::Fault::Damaged, nullptr, -13056},
    {"BsnesQuickState", "bsnes115_sa1_slot1.bst", "bsnes (.bst)", Wrapping::BsnesQuickState, {0x284, 0x20000},
     {0x456B3, 0x8000}, 129675, 296844, savestate::Fault::Damaged, nullptr, -3061},
    // Older Snes9x generations, found by their blocks' names: 1.43 in Snes9x EX (gzip; its
    // struct blocks as long as the build's structs, 64-bit and 32-bit ARM), 1.55 as Delta keeps
    // it, 1.62.3 as OpenEmu keeps it (both bare), and Lemuroid's gzip around the core's stream.
    {"Snes9x143", "snes9x143_sa1.000", "Snes9x (gzip)", Wrapping::Gzip, {0x010C78, 0x20000}, {0x030C83, 0x8000},
     197759, 212316, savestate::Fault::Damaged, "snes9x143_sa1.000", 21845},
    {"Snes9x143Arm32", "snes9x143_arm32_sa1.000", "Snes9x (gzip)", Wrapping::Gzip, {0x010C4C, 0x20000},
     {0x030C57, 0x8000}, 197715, 212272, savestate::Fault::Damaged, "snes9x143_sa1.000", 21845},
    {"Snes9x155Delta", "snes9x155_sa1.frz", "Snes9x", Wrapping::None, {0x010BAF, 0x20000}, {0x030BBA, 0x8000}, 197558,
     212115, savestate::Fault::Damaged, "snes9x155_sa1.frz", 21845},
    {"Snes9x1623OpenEmu", "snes9x1623_sa1.frz", "Snes9x", Wrapping::None, {0x010BB2, 0x20000}, {0x030BBD, 0x8000},
     197561, 212118, savestate::Fault::Damaged, "snes9x1623_sa1.frz", 21845},
    {"Lemuroid", "lemuroid_snes9x_sa1.state", "Snes9x (gzip)", Wrapping::Gzip, {0x010B97, 0x20000}, {0x030BA2, 0x8000},
     197534, 212091, savestate::Fault::Damaged, "snes9x_sa1.state", 21845},
    // ares: work RAM at 0x28B (v126) or 0x28C (v148), BW-RAM 32,915 bytes before the end; no
    // length field, so a state cut short is one of a length never measured.
    {"Ares126", "ares126_sa1.bs1", "ares", Wrapping::None, {0x28B, 0x20000}, {0x41724, 0x8000}, 129682, 280573,
     savestate::Fault::UnknownLayout, "ares126_sa1.bs1", -256},
    {"Ares148", "ares148_sa1.bs1", "ares", Wrapping::None, {0x28C, 0x20000}, {0x41729, 0x8000}, 129683, 280578,
     savestate::Fault::UnknownLayout, "ares148_sa1.bs1", -16066},
    {"Ares148PixelAccuracy", "ares148_pixelaccuracy_sa1.bs1", "ares", Wrapping::None, {0x28C, 0x20000},
     {0x42C49, 0x8000}, 129683, 285986, savestate::Fault::UnknownLayout, nullptr, -25444},
    // Mesen 2: the entries' values in the unpacked body.
    {"Mesen2", "mesen2_sa1.mss", "Mesen 2", Wrapping::Mesen, {580, 0x20000}, {244568, 0x8000}, 129611, 257073,
     savestate::Fault::Damaged, "mesen2_sa1.mss", -32516},
    // The cores handhelds run. snes9x2010 and snes9x2002: Snes9x streams, found by name.
    {"Snes9x2010", "snes9x2010_sa1.state", "Snes9x", Wrapping::None, {0x010B89, 0x20000}, {0x030B94, 0x8000}, 197520,
     212077, savestate::Fault::Damaged, "snes9x2010_sa1.state", 21845},
    {"Snes9x2002", "snes9x2002_sa1.state", "Snes9x", Wrapping::None, {0x010C64, 0x20000}, {0x030C6F, 0x8000}, 197739,
     212296, savestate::Fault::Damaged, "snes9x2002_sa1.state", 21845},
    // Beetle Supafaust: work RAM at 0x60, BW-RAM at 0x40C88, trusted at its one length (its
    // work RAM dump was cut from the state, so the stored markers stand for it).
    {"Supafaust", "supafaust_sa1.state", "Beetle Supafaust", Wrapping::None, {0x60, 0x20000}, {0x40C88, 0x8000},
     129127, 277857, savestate::Fault::UnknownLayout, nullptr, -12863},
    {"SupafaustRzipRastate", "supafaust_sa1.state", "RetroArch (RZIP)", Wrapping::Rzip, {0x70, 0x20000},
     {0x40C98, 0x8000}, 129143, 277873, savestate::Fault::Damaged, nullptr, -12863,
     [] { return rzipOf(raStateOf(readAll(emulatorFixture("supafaust_sa1.state"))), 131072); }},
    // snes9x2005: work RAM at 0x10C4C on 64-bit builds, 0x10C10 on 32-bit ARM; BW-RAM 128 KiB on.
    {"Snes9x2005", "snes9x2005_sa1.state", "snes9x2005", Wrapping::None, {0x10C4C, 0x20000}, {0x30C4C, 0x8000}, 197715,
     212261, savestate::Fault::NotAState, "snes9x2005_sa1.state", 21845},
    {"Snes9x2005Plus", "snes9x2005_plus_sa1.state", "snes9x2005", Wrapping::None, {0x10C4C, 0x20000},
     {0x30C4C, 0x8000}, 197715, 212261, savestate::Fault::NotAState, "snes9x2005_plus_sa1.state", 21845},
    {"Snes9x2005Arm32", "snes9x2005_arm32_sa1.state", "snes9x2005", Wrapping::None, {0x10C10, 0x20000},
     {0x30C10, 0x8000}, 197655, 212201, savestate::Fault::NotAState, "snes9x2005_arm32_sa1.state", 21845},
    {"Snes9x2005PlusArm32", "snes9x2005_plus_arm32_sa1.state", "snes9x2005", Wrapping::None, {0x10C10, 0x20000},
     {0x30C10, 0x8000}, 197655, 212201, savestate::Fault::NotAState, "snes9x2005_plus_arm32_sa1.state", 21845},
    {"Snes9x2005Arm64", "snes9x2005_arm64_sa1.state", "snes9x2005", Wrapping::None, {0x10C4C, 0x20000},
     {0x30C4C, 0x8000}, 197715, 212261, savestate::Fault::NotAState, "snes9x2005_arm64_sa1.state", 21845},
    {"Snes9x2005PlusArm64", "snes9x2005_plus_arm64_sa1.state", "snes9x2005", Wrapping::None, {0x10C4C, 0x20000},
     {0x30C4C, 0x8000}, 197715, 212261, savestate::Fault::NotAState, "snes9x2005_plus_arm64_sa1.state", 21845},
    // The 32-bit ARM plus stream in RetroArch's RASTATE: the stream's length is its block's.
    {"Snes9x2005PlusArm32Rastate", "snes9x2005_plus_arm32_sa1.state", "RetroArch", Wrapping::None, {0x10C20, 0x20000},
     {0x30C20, 0x8000}, 197671, 212217, savestate::Fault::Damaged, nullptr, 21845,
     [] { return raStateOf(readAll(emulatorFixture("snes9x2005_plus_arm32_sa1.state"))); }},
    // Mednafen's own, in gzip: snes_faust's entries by name, snes's bsnes stream (OmniCat) at
    // its measured length. Their dumps were cut from the files, so the markers stand for them.
    {"MednafenSnesFaust", "mednafen_snes_faust_sa1.mc0", "Mednafen (gzip)", Wrapping::Gzip, {0x2A0F9, 0x20000},
     {0x6BC57, 0x8000}, 301312, 453936, savestate::Fault::Damaged, nullptr, -12863},
    {"MednafenSnes", "mednafen_snes_sa1.mc0", "Mednafen (gzip)", Wrapping::Gzip, {0x2A308, 0x20000},
     {0x6A728, 0x8000}, 301839, 448513, savestate::Fault::Damaged, nullptr, 21845},
};


inline void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

// The decoded stream, as the emulator would read it.
inline Bytes decode(const Bytes& file, Wrapping wrapping)
{
    switch (wrapping) {
    case Wrapping::None: return file;
    case Wrapping::Gzip: return gunzip(file);
    case Wrapping::Rzip: return unrzip(file).stream;
    case Wrapping::Mesen: return unmesen(file).body;
    case Wrapping::BsnesArchive: return unbst(newestBst(file));
    case Wrapping::BsnesQuickState: return unbst(file);
    }
    return {};
}

// A folder of copies of the emulators' states, for the tests of one concern each.
class EmulatorStates : public ::testing::Test {
protected:
    std::filesystem::path copy(const std::string& name, const std::string& as = {})
    {
        const std::filesystem::path target = folder.path() / (as.empty() ? name : as);
        std::filesystem::copy_file(emulatorFixture(name), target);
        std::filesystem::permissions(target, std::filesystem::perms(0644));
        return target;
    }
    TempFolder folder;
    // Fields the fixture program never set hold what the emulator's memory held.
    const Bytes wram = readAll(emulatorFixture("snes9x_sa1.state.wram"));
};

} // namespace velkarn::testing
