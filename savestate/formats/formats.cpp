#include "savestate/formats/formats.h"

#include "savestate/formats/ares.h"
#include "savestate/formats/bsnes.h"
#include "savestate/formats/bst.h"
#include "savestate/formats/bsz.h"
#include "savestate/formats/gzip.h"
#include "savestate/formats/mednafen.h"
#include "savestate/formats/mesen2.h"
#include "savestate/formats/retroarch.h"
#include "savestate/formats/rzip.h"
#include "savestate/formats/snes9x.h"
#include "savestate/formats/snes9x2005.h"
#include "savestate/formats/supafaust.h"
#include "savestate/formats/zsnes.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace velkarn::savestate::formats {

namespace {

// Tried in this order on the first bytes. ZSNES never compresses its states; ares, whose
// states start like bsnes's, neither, and it comes before bsnes. Mednafen's own states come
// in gzip. snes9x2005 has no signature, only what its reset leaves deep inside: it comes last.
const std::array<Known, 8> known{{
    {&zsnes, true, false, false},
    {&retroArch, true, true, false},
    {&snes9x, true, true, true},
    {&ares, true, false, false},
    {&bsnes, true, true, true},
    {&supafaust, true, true, true},
    {&mednafen, false, true, false},
    {&snes9x2005, true, true, true},
}};

// The length is written out: an entry added without raising it does not compile, and one removed
// without lowering it leaves a null pointer at the end. The same holds for the format pointers in
// known.
const std::array<const ContainerFormat*, 5> packers{&gzip, &rzip, &mesen2, &bsnesArchive, &quickState};

// In the order messages list them.
const std::array<Emulator, 9> families{{
    {"ZSNES", words::marked("ZSNes SaveState Files (*.zst)|*.zs*"), ".zst .zs1 .zs2 .zs3 .zs4 .zs5 .zs6 .zs7 .zs8 .zs9"},
    {"Snes9x", words::marked("Snes9x States (*.000-*.009, *.frz, *.s96)|*.00?;*.frz;*.s96"),
     ".000 .001 .002 .003 .004 .005 .006 .007 .008 .009 .frz .s96"},
    {"RetroArch", words::marked("RetroArch States (*.state, *.state1-*.state9)|*.state;*.state?;*.state.auto"),
     ".state .state1 .state2 .state3 .state4 .state5 .state6 .state7 .state8 .state9 .auto"},
    {"bsnes", words::marked("bsnes States (*.bsz, *.bst)|*.bsz;*.bst"), ".bsz .bst"},
    {"Mesen 2", words::marked("Mesen States (*.mss)|*.mss"), ".mss"},
    {"ares", words::marked("ares States (*.bs1-*.bs9)|*.bs1;*.bs2;*.bs3;*.bs4;*.bs5;*.bs6;*.bs7;*.bs8;*.bs9"),
     ".bs1 .bs2 .bs3 .bs4 .bs5 .bs6 .bs7 .bs8 .bs9"},
    // RetroArch keeps its states under RetroArch's names; MinUI's SUPA pak and frontend by
    // slot (Game.sfc.st0 to st9), which the last entry lists.
    {"Beetle Supafaust", "", ""},
    {"Mednafen", words::marked("Mednafen States (*.mc0-*.mc9)|*.mc0;*.mc1;*.mc2;*.mc3;*.mc4;*.mc5;*.mc6;*.mc7;*.mc8;*.mc9"),
     ".mc0 .mc1 .mc2 .mc3 .mc4 .mc5 .mc6 .mc7 .mc8 .mc9"},
    {"snes9x2005", words::marked("MinUI States (*.st0-*.st9)|*.st0;*.st1;*.st2;*.st3;*.st4;*.st5;*.st6;*.st7;*.st8;*.st9"),
     ".st0 .st1 .st2 .st3 .st4 .st5 .st6 .st7 .st8 .st9", false},
}};

// States of apps built on the formats above whose names no entry of theirs matches: Lemuroid's
// other slots (Game.slot1 to Game.slot4) and the State file inside OpenEmu's bundle.
constexpr std::array<std::string_view, 5> otherNames{"*.slot1", "*.slot2", "*.slot3", "*.slot4", "State"};

} // namespace

// The spans view constants that live as long as the program, so a caller may keep them.
std::span<const Emulator> emulators() { return families; }

std::string everyStateFilter()
{
    std::vector<std::string_view> patterns;
    const auto add = [&](std::string_view pattern) {
        if (!pattern.empty() && std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
            patterns.push_back(pattern);
    };
    for (const Emulator& emulator : families) {
        std::string_view rest = emulator.filter.substr(emulator.filter.find('|') + 1);
        while (!rest.empty()) {
            const std::size_t end = rest.find(';');
            add(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        }
    }
    for (std::string_view name : otherNames)
        add(name);
    std::string filter = words::tr("Save states") + "|";
    for (std::size_t i = 0; i < patterns.size(); ++i)
        filter.append(i == 0 ? "" : ";").append(patterns[i]);
    return filter;
}

// Callers receive the rows in table order, which is what puts ares ahead of bsnes.
std::span<const Known> knownFormats() { return known; }
std::span<const ContainerFormat* const> containers() { return packers; }

} // namespace velkarn::savestate::formats
