#include "state.h"

#include "formats/gzip.h"
#include "formats/retroarch.h"
#include "formats/rzip.h"
#include "formats/snes9x.h"
#include "formats/zsnes.h"

#include <algorithm>
#include <array>

namespace velkarn::savestate {

namespace {

using formats::ContainerFormat;
using formats::StreamFormat;

// Tried in order on the first bytes. ZSNES never compresses its states.
const std::array<const StreamFormat*, 3> bareFormats{&formats::zsnes, &formats::retroArch, &formats::snes9x};
const std::array<const StreamFormat*, 2> wrappedFormats{&formats::retroArch, &formats::snes9x};
const std::array<const ContainerFormat*, 2> containers{&formats::gzip, &formats::rzip};

struct Located {
    Layout layout;
    const StreamFormat* format;
};

// The reason completes "The file "..." ". head holds the stream's first bytes, which are
// all the formats look at to recognise themselves.
Result<Located> locate(const ByteSource& stream, const ByteSource& head,
                       std::span<const StreamFormat* const> candidates)
{
    const Span all{0, stream.size()};
    for (const StreamFormat* format : candidates) {
        if (format->recognises(head, {0, head.size()})) {
            auto layout = format->locate(stream, all);
            if (!layout)
                return Result<Located>::failure(layout.error());
            return Located{layout.value(), format};
        }
    }
    std::array<std::uint8_t, 16> start{};
    const auto shown = static_cast<std::size_t>(std::min<std::int64_t>(stream.size(), start.size()));
    const auto first = std::span(start).first(shown);
    if (!head.readAt(0, first))
        return Result<Located>::failure("could not be read");
    if (formats::printable(first).starts_with("BST1"))
        return Result<Located>::failure("is a bsnes save state (\"BST1\"), which Velkarn cannot edit: it edits "
                                        "ZSNES and Snes9x states, and RetroArch states of a Snes9x core");
    const std::string found = shown == 0 ? "it is empty" : "it starts with " + formats::describeStart(first);
    return Result<Located>::failure("is not a save state Velkarn can edit: it does not start like a ZSNES, "
                                    "Snes9x or RetroArch state (" + found + ")");
}

std::string regionName(Region region) { return region == Region::WorkRam ? "work RAM" : "cartridge RAM"; }

} // namespace

State::State(FieldFile file, Layout layout, std::string kind, const formats::ContainerFormat* container,
             Bytes decoded)
    : file_(std::move(file)), layout_(layout), kind_(std::move(kind)), container_(container),
      decoded_(std::move(decoded))
{
}

Result<State> State::open(const std::filesystem::path& path, FieldFile::Mode mode, bool* refusedByContent)
{
    using R = Result<State>;
    if (refusedByContent)
        *refusedByContent = false;
    auto file = FieldFile::open(path, mode);
    if (!file)
        return R::failure(file.error());
    const auto refused = [&](const std::string& reason) {
        if (refusedByContent)
            *refusedByContent = true;
        return R::failure("The file " + quoted(path) + " " + reason + ".");
    };
    // One read serves every format's look at the first bytes.
    Bytes start(static_cast<std::size_t>(std::min<std::int64_t>(file.value().size(), 64)));
    if (!file.value().readAt(0, start))
        return R::failure("The file " + quoted(path) + " could not be read.");
    const MemorySource head(start);

    for (const ContainerFormat* container : containers) {
        if (!container->recognises(head))
            continue;
        auto decoded = container->decode(file.value());
        if (!decoded)
            return refused(decoded.error());
        const MemorySource stream(decoded.value());
        auto located = locate(stream, stream, wrappedFormats);
        if (!located)
            return refused(located.error());
        const std::string kind = std::string(located.value().format->name) + " (" + std::string(container->name) + ")";
        return State(std::move(file.value()), located.value().layout, kind, container, std::move(decoded.value()));
    }
    auto located = locate(file.value(), head, bareFormats);
    if (!located)
        return refused(located.error());
    return State(std::move(file.value()), located.value().layout, std::string(located.value().format->name), nullptr,
                 {});
}

Status State::damaged(const SaveField& field) const
{
    return Status::failure("The file " + quoted(file_.path()) + " is damaged: its " + regionName(field.region) +
                           " holds " + std::to_string(layout_.span(field.region).length) + " bytes, too few for offset " +
                           std::to_string(field.offset) + ".");
}

Status State::holdsAll(std::span<const SaveField> fields) const
{
    for (const auto& field : fields) {
        if (!layout_.holds(field))
            return damaged(field);
        if (!container_) {
            if (auto fits = file_.holds(layout_.place(field)); !fits)
                return fits;
        }
    }
    return success();
}

Result<int> State::read(const SaveField& field) const
{
    if (!layout_.holds(field))
        return Result<int>::failure(damaged(field).error());
    const Place place = layout_.place(field);
    if (!container_)
        return file_.read(place);
    // The layout lies inside the decoded stream: its formats found it there.
    return fieldValue(std::span(decoded_).subspan(static_cast<std::size_t>(place.offset())), place.width);
}

Status State::write(std::span<const FieldValue> values, bool backup)
{
    for (const auto& value : values) {
        if (!layout_.holds(value.field))
            return damaged(value.field);
    }
    if (!container_) {
        std::vector<PlacedValue> placed;
        placed.reserve(values.size());
        for (const auto& value : values)
            placed.push_back({layout_.place(value.field), value.value, value.name});
        if (backup) {
            if (auto copied = makeBackup(file_); !copied)
                return copied;
        }
        return file_.write(placed);
    }

    for (const auto& value : values) {
        if (value.value < value.field.minimum() || value.value > value.field.maximum())
            return Status::failure(std::to_string(value.value) + " does not fit " + value.name + ".");
    }
    // Only the fields change in the decoded stream; every other byte stays as it was. A
    // state serves one command, so its own copy of the stream takes the change.
    for (const auto& value : values) {
        const auto bytes = fieldBytes(value.value);
        std::copy_n(bytes.begin(), value.field.width, decoded_.begin() + layout_.place(value.field).offset());
    }
    auto encoded = container_->encode(decoded_, file_);
    if (!encoded)
        return Status::failure("The file " + quoted(file_.path()) + " was not written: " + encoded.error() + ".");
    if (backup) {
        if (auto copied = makeBackup(file_); !copied)
            return copied;
    }
    // The file to replace is a link's target, never the link. Should the link have moved
    // since the open, the target is not the file that was read, and the replacement says so.
    std::error_code error;
    auto target = std::filesystem::canonical(file_.path(), error);
    if (error)
        target = file_.path();
    return replaceWhole(file_, target, encoded.value());
}

} // namespace velkarn::savestate
