#include "state.h"

#include "formats/foreign.h"
#include "formats/formats.h"
#include "wholefile.h"

#include <algorithm>
#include <array>

namespace velkarn::savestate {

namespace {

using formats::ContainerFormat;
using formats::Known;

struct Located {
    Layout layout;
    std::string_view name;
};

Result<Located> locateWith(const formats::StreamFormat& format, const ByteSource& stream)
{
    auto layout = format.locate(stream, {0, stream.size()});
    if (!layout)
        return layout.failure();
    return Located{layout.value(), format.name};
}

// head holds the stream's first bytes, which are all the formats look at to recognise
// themselves. The failure has no path yet.
Result<Located> locate(const ByteSource& stream, const ByteSource& head, bool packed,
                       const std::filesystem::path& path = {})
{
    for (const Known& known : formats::knownFormats()) {
        if ((packed ? known.packed : known.bare) && known.format->recognises(head, {0, head.size()}))
            return locateWith(*known.format, stream);
    }
    std::array<std::uint8_t, 16> start{};
    const auto first = std::span(start).first(static_cast<std::size_t>(std::min<std::int64_t>(stream.size(), 16)));
    if (!head.readAt(0, first))
        return Failure{Fault::ReadCutShort};
    if (auto foreign = formats::foreignState(first, formats::Found::Bare, path))
        return *foreign;
    return Failure{.kind = Fault::NotAState,
                   .detail = first.empty() ? "it is empty" : "it starts with " + formats::describeStart(first)};
}

std::string regionName(Region region) { return region == Region::WorkRam ? "work RAM" : "cartridge RAM"; }

} // namespace

State::State(FieldFile file, Layout layout, std::string kind, const ContainerFormat* container,
             formats::Decoded decoded)
    : file_(std::move(file)), layout_(layout), kind_(std::move(kind)), container_(container),
      decoded_(std::move(decoded))
{
}

Result<State> State::open(const std::filesystem::path& path, FieldFile::Mode mode)
{
    auto file = FieldFile::open(path, mode);
    if (!file)
        return file.failure();
    const auto refused = [&](Failure failure) {
        failure.path = path.string();
        return failure;
    };
    // One read serves every format's look at the first bytes.
    Bytes start(static_cast<std::size_t>(std::min<std::int64_t>(file.value().size(), 64)));
    if (!file.value().readAt(0, start))
        return refused(Failure{Fault::ReadCutShort});
    const MemorySource head(start);

    for (const ContainerFormat* container : formats::containers()) {
        if (!container->recognises(head))
            continue;
        auto decoded = container->decode(file.value());
        if (!decoded)
            return refused(decoded.failure());
        const MemorySource stream(decoded.value().stream);
        const formats::StreamFormat* inner = decoded.value().inner;
        // A container that knows its stream's format says so; otherwise the stream does.
        auto located = inner ? locateWith(*inner, stream) : locate(stream, stream, true);
        if (!located)
            return refused(located.failure());
        std::string kind = inner ? std::string(container->name)
                                 : std::string(located.value().name) + " (" + std::string(container->name) + ")";
        return State(std::move(file.value()), located.value().layout, std::move(kind), container,
                     std::move(decoded.value()));
    }
    auto located = locate(file.value(), head, false, path);
    if (!located)
        return refused(located.failure());
    return State(std::move(file.value()), located.value().layout, std::string(located.value().name), nullptr, {});
}

Failure State::tooFew(const SaveField& field) const
{
    return Failure{.kind = Fault::Damaged, .path = file_.path().string(), .field = field,
                   .detail = "its " + regionName(field.region) + " holds " +
                             std::to_string(layout_.span(field.region).length) + " bytes, too few for offset " +
                             std::to_string(field.offset)};
}

Status State::holdsAll(std::span<const SaveField> fields) const
{
    for (const auto& field : fields) {
        if (!layout_.holds(field))
            return tooFew(field);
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
        return tooFew(field);
    const Place place = layout_.place(field);
    if (!container_)
        return file_.read(place);
    // The layout lies inside the decoded stream: its formats found it there.
    return fieldValue(std::span(decoded_.stream).subspan(static_cast<std::size_t>(place.offset())), place.width);
}

Status State::write(std::span<const FieldValue> values, bool backup)
{
    // The one range check of a write, before anything is changed.
    for (const auto& value : values) {
        if (!layout_.holds(value.field))
            return tooFew(value.field);
        if (!value.field.takes(value.value))
            return Failure{.kind = Fault::ValueDoesNotFit, .path = file_.path().string(), .field = value.field,
                           .name = value.name.empty()
                                       ? "the field at position " + std::to_string(layout_.place(value.field).position)
                                       : value.name,
                           .value = value.value};
    }
    const auto backUp = [&]() -> Status {
        if (!backup)
            return success();
        return makeBackup(file_, file_.path(), file_.identity().st_mode & 07777);
    };
    if (!container_) {
        if (auto copied = backUp(); !copied)
            return copied;
        return file_.write(layout_, values);
    }

    // Only the fields change in the decoded stream; every other byte stays as it was. A
    // state serves one command, so its own copy of the stream takes the change.
    for (const auto& value : values) {
        const auto bytes = fieldBytes(value.value);
        std::copy_n(bytes.begin(), value.field.width, decoded_.stream.begin() + layout_.place(value.field).offset());
    }
    auto encoded = container_->encode(decoded_.stream, decoded_.packing);
    if (!encoded) {
        Failure failure = encoded.failure();
        failure.path = file_.path().string();
        return failure;
    }
    if (auto copied = backUp(); !copied)
        return copied;
    // The file to replace is a link's target, never the link. Should the link have moved
    // since the open, the target is not the file that was read, and the replacement says so.
    std::error_code error;
    auto target = std::filesystem::canonical(file_.path(), error);
    if (error)
        target = file_.path();
    return replaceWhole(file_.path(), file_.identity(), target, encoded.value());
}

} // namespace velkarn::savestate
