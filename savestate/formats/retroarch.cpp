#include "retroarch.h"

#include "snes9x.h"

#include <array>

namespace velkarn::savestate::formats {

namespace {

constexpr std::string_view magic{"RASTATE\x01", 8};
constexpr std::int64_t blockHeaderSize = 8;

bool recognises(const ByteSource& stream, Span within) { return startsWithMagic(stream, within, magic); }

// Where the core's own state lies.
Result<Span> coreState(const ByteSource& stream, Span within)
{
    using R = Result<Span>;
    std::int64_t at = within.start + static_cast<std::int64_t>(magic.size());
    while (at < within.end()) {
        std::array<std::uint8_t, blockHeaderSize> header{};
        if (within.end() - at < blockHeaderSize || !stream.readAt(at, header))
            return R::failure("is damaged: its RetroArch state ends inside a block header");
        const std::string id = printable(std::span(header).first(4));
        const std::int64_t length = std::int64_t{header[4]} | (std::int64_t{header[5]} << 8) |
                                    (std::int64_t{header[6]} << 16) | (std::int64_t{header[7]} << 24);
        const std::int64_t data = at + blockHeaderSize;
        if (length > within.end() - data)
            return R::failure("is damaged: its RetroArch block \"" + id + "\" runs past the end of the file");
        if (id == "MEM ")
            return Span{data, length};
        if (id == "END ")
            break;
        // The padding after the last block may be cut; only a further header needs it.
        at = data + ((length + 7) / 8) * 8;
    }
    return R::failure("is damaged: its RetroArch state holds no core state (no \"MEM \" block)");
}

Result<Layout> locate(const ByteSource& stream, Span within)
{
    auto core = coreState(stream, within);
    if (!core)
        return Result<Layout>::failure(core.error());
    if (snes9x.recognises(stream, core.value()))
        return snes9x.locate(stream, core.value());
    std::array<std::uint8_t, 4> start{};
    const auto shown = std::min<std::int64_t>(core.value().length, 4);
    if (!stream.readAt(core.value().start, std::span(start).first(static_cast<std::size_t>(shown))))
        return Result<Layout>::failure("is damaged: its core state cannot be read");
    if (shown == 4 && printable(start) == "BST1")
        return Result<Layout>::failure("is a RetroArch state of a bsnes core (\"BST1\"), which Velkarn cannot edit: "
                                       "it edits RetroArch states of a Snes9x core");
    return Result<Layout>::failure("is a RetroArch state of a core Velkarn does not know (its state starts with \"" +
                                   printable(std::span(start).first(static_cast<std::size_t>(shown))) +
                                   "\"): it edits RetroArch states of a Snes9x core");
}

} // namespace

const StreamFormat retroArch{"RetroArch", recognises, locate};

} // namespace velkarn::savestate::formats
