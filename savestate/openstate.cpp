#include "savestate/openstate.h"

#include "savestate/files/fieldfile.h"
#include "savestate/files/wholefile.h"
#include "savestate/formats/foreign.h"
#include "savestate/formats/formats.h"

#include <algorithm>
#include <array>
#include <new>

namespace velkarn::savestate {

namespace {

using formats::ContainerFormat;
using formats::Known;
using formats::StreamFormat;

struct Located {
    Layout layout;
    std::string_view name;
    formats::FileKind kind;
};

// The layout, and what the stream is: its family, and RetroArch's wrapping when there is one.
Result<Located> locateIn(const StreamFormat& format, const ByteSource& stream, Span within)
{
    if (!format.wrapped) {
        auto layout = format.locate(stream, within);
        if (!layout)
            return layout.failure();
        return Located{layout.value(), format.name, {format.family.value_or(formats::Family::Zsnes)}};
    }
    // RetroArch wraps a core's own state, which the formats that may stand there read.
    auto inner = format.wrapped(stream, within);
    if (!inner)
        return inner.failure();
    for (const Known& known : formats::knownFormats()) {
        if (known.retroArchCore && known.format->recognises(stream, inner.value())) {
            auto found = locateIn(*known.format, stream, inner.value());
            if (!found)
                return found.failure();
            found.value().name = format.name;
            auto& containers = found.value().kind.containers;
            containers.insert(containers.begin(), formats::Container::RetroArch);
            return found;
        }
    }
    std::array<std::uint8_t, 4> start{};
    const auto shown = std::span(start).first(static_cast<std::size_t>(std::min<std::int64_t>(inner.value().length, 4)));
    if (!stream.readAt(inner.value().start, shown))
        return formats::damaged(words::marked("The file {file} is damaged: its core state cannot be read."));
    return *formats::foreignState(shown, formats::Found::InRetroArch);
}

Result<Located> locateWith(const StreamFormat& format, const ByteSource& stream)
{
    return locateIn(format, stream, {0, stream.size()});
}

std::vector<std::string> emulatorNames()
{
    std::vector<std::string> names;
    for (const formats::Emulator& emulator : formats::emulators()) {
        if (emulator.toldByStart)
            names.emplace_back(emulator.name);
    }
    return names;
}

// What a file no format takes is, from its first bytes.
Failure unknownStart(std::span<const std::uint8_t> first)
{
    if (auto foreign = formats::foreignState(first, formats::Found::Bare))
        return *foreign;
    const formats::Start start = first.empty() ? formats::Start{"", false} : formats::describeStart(first);
    return Failure{.kind = Fault::NotAState, .value = start.bytes ? 1 : 0, .detail = start.text, .emulators = emulatorNames()};
}

// The failure has no path yet.
Result<Located> locate(const ByteSource& stream, bool packed)
{
    for (const Known& known : formats::knownFormats()) {
        if ((packed ? known.packed : known.bare) && known.format->recognises(stream, {0, stream.size()}))
            return locateWith(*known.format, stream);
    }
    std::array<std::uint8_t, 16> start{};
    const auto first = std::span(start).first(static_cast<std::size_t>(std::min<std::int64_t>(stream.size(), 16)));
    if (!stream.readAt(0, first))
        return Failure{Fault::ReadCutShort};
    return unknownStart(first);
}

Failure withPath(Failure failure, const std::filesystem::path& path)
{
    failure.path = path.string();
    return failure;
}

// Reads the whole file. One larger than any state is refused by its first bytes, as
// something else or as too large, without reading the rest.
Result<Bytes> readAll(const FieldFile& file)
{
    if (file.size() > formats::maxDecoded) {
        std::array<std::uint8_t, 16> start{};
        if (!file.readAt(0, start))
            return withPath(Failure{Fault::ReadCutShort}, file.path());
        const MemorySource head(start);
        const bool known = std::any_of(formats::containers().begin(), formats::containers().end(),
                                       [&](const ContainerFormat* c) { return c->recognises(head); }) ||
                           std::any_of(formats::knownFormats().begin(), formats::knownFormats().end(),
                                       [&](const Known& k) { return k.bare && k.format->recognises(head, {0, 16}); });
        if (!known)
            return withPath(unknownStart(start), file.path());
    }
    auto bytes = formats::readWhole(file);
    if (!bytes)
        return withPath(bytes.failure(), file.path());
    return bytes;
}

// A write whose file took its new name went through, even when its folder could not be
// flushed: the outcome says so beside the values written.
Status settle(Status written, std::optional<Failure>& warning)
{
    if (!written && written.failure().kind == Fault::FolderNotFlushed) {
        warning = written.failure();
        return success();
    }
    return written;
}

} // namespace

namespace {

// A file of any size is an answer, never an end of the program: whatever memory a command
// cannot get, it refuses with a sentence, as for a damaged file.
Failure outOfMemory(const std::filesystem::path& path) { return Failure{Fault::OutOfMemory, path.string()}; }

} // namespace

OpenState OpenState::refused(const std::filesystem::path& path, Failure failure)
{
    OpenState state;
    state.path_ = path;
    state.refusal_ = std::move(failure);
    return state;
}

OpenState OpenState::open(const std::filesystem::path& path, std::string_view chosen, Unheld unheld)
{
    try {
        return opened(path, chosen, unheld);
    } catch (const std::bad_alloc&) {
        return refused(path, outOfMemory(path));
    }
}

OpenState OpenState::of(const std::filesystem::path& path, Bytes bytes, std::string_view chosen, Unheld unheld)
{
    try {
        OpenState state = decoded(path, std::move(bytes), chosen);
        // The same bytes again, for the state they open by default: no second read.
        if (unheld == Unheld::OpensDefault && !chosen.empty() && state.refusal_ &&
            state.refusal_->kind == Fault::NoSuchState && state.bytes_)
            return decoded(path, std::move(*state.bytes_), {});
        return state;
    } catch (const std::bad_alloc&) {
        return refused(path, outOfMemory(path));
    }
}

Result<WriteOutcome> OpenState::write(const std::filesystem::path& path, const Edit& edit, const Shown& shown,
                                      bool backup, std::string_view chosen)
{
    try {
        return written(path, edit, shown, backup, chosen);
    } catch (const std::bad_alloc&) {
        return outOfMemory(path);
    }
}

OpenState OpenState::opened(const std::filesystem::path& path, std::string_view chosen, Unheld unheld)
{
    auto file = FieldFile::open(path, FieldFile::Mode::Read);
    if (!file)
        return refused(path, file.failure());
    // Too large or unreadable to the end: nothing to compare against, and nothing to show.
    auto bytes = readAll(file.value());
    if (!bytes)
        return refused(path, bytes.failure());
    return of(path, std::move(bytes.value()), chosen, unheld);
}

OpenState OpenState::decoded(const std::filesystem::path& path, Bytes bytes, std::string_view chosen)
{
    OpenState state;
    state.path_ = path;
    state.refusal_.reset();
    state.bytes_ = std::move(bytes);
    const MemorySource file(*state.bytes_);
    for (const ContainerFormat* container : formats::containers()) {
        if (!container->recognises(file))
            continue;
        auto decoded = container->decode(file, chosen);
        if (!decoded) {
            state.refusal_ = withPath(decoded.failure(), path);
            return state;
        }
        if (!chosen.empty() && decoded.value().states.empty()) {
            state.refusal_ = Failure{.kind = Fault::NoSuchState, .path = path.string(), .detail = std::string(chosen)};
            return state;
        }
        const MemorySource stream(decoded.value().stream);
        const StreamFormat* inner = decoded.value().inner;
        // A container that knows its stream's format says so; otherwise the stream does.
        auto located = inner ? locateWith(*inner, stream) : locate(stream, true);
        if (!located) {
            state.refusal_ = withPath(located.failure(), path);
            return state;
        }
        state.kind_ = inner ? std::string(container->name)
                            : std::string(located.value().name) + " (" + std::string(container->name) + ")";
        state.fileKind_ = std::move(located.value().kind);
        state.fileKind_.containers.insert(state.fileKind_.containers.begin(), container->container);
        state.layout_ = located.value().layout;
        state.container_ = container;
        state.packing_ = std::move(decoded.value().packing);
        state.decoded_ = std::move(decoded.value().stream);
        state.states_ = std::move(decoded.value().states);
        state.chosen_ = std::move(decoded.value().chosen);
        return state;
    }
    // A file of one state has nothing to choose by.
    if (!chosen.empty()) {
        state.refusal_ = Failure{.kind = Fault::NoSuchState, .path = path.string(), .detail = std::string(chosen)};
        return state;
    }
    auto located = locate(file, false);
    if (!located) {
        state.refusal_ = withPath(located.failure(), path);
        return state;
    }
    state.kind_ = std::string(located.value().name);
    state.fileKind_ = std::move(located.value().kind);
    state.layout_ = located.value().layout;
    return state;
}

std::span<const std::uint8_t> OpenState::stream() const
{
    if (container_)
        return decoded_;
    return bytes_ ? std::span<const std::uint8_t>(*bytes_) : std::span<const std::uint8_t>();
}

Status OpenState::holdsAll(std::span<const SaveField> fields) const
{
    if (refusal_)
        return *refusal_;
    for (const SaveField& field : fields) {
        if (!layout_.holds(field))
            return Failure{.kind = Fault::RegionTooShort, .path = path_.string(), .field = field,
                           .size = layout_.span(field.region).length};
        // The layout lies inside the decoded stream of a compressed state, where its formats
        // found it; a bare file may end before a field.
        const Place place = layout_.place(field);
        const auto size = static_cast<std::int64_t>(stream().size());
        if (place.position < 1 || place.end() > size)
            return Failure{.kind = Fault::TooShort, .path = path_.string(), .position = place.position, .size = size,
                           .needs = place.end()};
    }
    return success();
}

Result<int> OpenState::read(const SaveField& field) const
{
    if (auto fits = holdsAll({&field, 1}); !fits)
        return fits.failure();
    const Place place = layout_.place(field);
    return fieldValue(stream().subspan(static_cast<std::size_t>(place.offset())), place.width);
}

Result<std::vector<int>> OpenState::read(std::span<const SaveField> fields) const
{
    std::vector<int> values;
    values.reserve(fields.size());
    for (const SaveField& field : fields) {
        auto value = read(field);
        if (!value)
            return value.failure();
        values.push_back(value.value());
    }
    return values;
}

Result<inventory::Contents> OpenState::contents() const
{
    auto values = read(inventory::allFields());
    if (!values)
        return values.failure();
    return inventory::fromValues(values.value());
}

bool OpenState::looksBusy() const
{
    const auto hints = inventory::busyHints();
    const auto values = read(hints);
    return values && inventory::looksBusy(values.value());
}

Result<WriteOutcome> OpenState::written(const std::filesystem::path& path, const Edit& edit, const Shown& shown,
                                        bool backup, std::string_view chosen)
{
    auto file = FieldFile::open(path, FieldFile::Mode::ReadWrite);
    if (!file)
        return file.failure();
    auto bytes = readAll(file.value());
    if (!bytes)
        return bytes.failure();
    OpenState state = of(path, std::move(bytes.value()), chosen);
    if (state.refusal_)
        return *state.refusal_;
    // A write to a file of several states names the one it changes.
    if (chosen.empty() && state.states_.size() > 1) {
        Failure failure{.kind = Fault::StateNotNamed, .path = path.string()};
        for (const formats::StateChoice& choice : state.states_)
            failure.emulators.push_back(choice.name);
        return failure;
    }
    // The one length check of the command: every field the window shows must fit.
    if (auto fits = state.holdsAll(shown.fields()); !fits)
        return fits.failure();

    // What the window showed where it showed it; what the file holds where it did not.
    const auto seen = [&](const SaveField& field) -> Result<int> {
        if (!shown.asFound() && shown.at(field))
            return *shown.at(field);
        return state.read(field);
    };

    std::vector<FieldValue> values;
    for (const FieldValue& value : edit.values) {
        if (auto fits = state.holdsAll({&value.field, 1}); !fits)
            return fits.failure();
        if (!value.field.takes(value.value))
            return Failure{.kind = Fault::ValueDoesNotFit, .path = path.string(), .field = value.field,
                           .position = state.layout_.place(value.field).position, .value = value.value};
        values.push_back(value);
    }
    for (const inventory::Pocket pocket : inventory::pockets) {
        const auto& wanted = edit.pocket(pocket);
        if (!wanted)
            continue;
        std::vector<std::uint8_t> held;
        for (std::size_t slot = 0; slot < inventory::slotCount(pocket); ++slot) {
            auto id = seen(inventory::slotField(pocket, slot));
            if (!id)
                return id.failure();
            held.push_back(static_cast<std::uint8_t>(id.value()));
        }
        auto composed = compose(pocket, *wanted, held);
        if (!composed)
            return composed.failure();
        for (std::size_t slot = 0; slot < held.size(); ++slot)
            values.push_back({inventory::slotField(pocket, slot), composed.value()[slot]});
    }
    for (const Edit::Worn& piece : edit.worn) {
        const SaveField field = inventory::gearField(piece.character, piece.gear);
        auto was = seen(field);
        if (!was)
            return was.failure();
        if (piece.id != inventory::none && piece.id != was.value()) {
            const inventory::Item* item = inventory::byId(piece.id);
            if (!item || !inventory::canWear(*item, piece.character, piece.gear))
                return Failure{.kind = Fault::CannotWear, .field = field, .value = piece.id};
        }
        values.push_back({field, piece.id});
    }

    // Only the fields written, and those the change rests on, must hold what the user saw.
    WriteOutcome outcome{.now = {}, .drifted = {}, .warning = {}};
    std::vector<SaveField> watched;
    for (const FieldValue& value : values)
        watched.push_back(value.field);
    watched.insert(watched.end(), edit.restsOn.begin(), edit.restsOn.end());
    for (const SaveField& field : watched) {
        if (shown.asFound() || !shown.lists(field))
            continue;
        auto now = state.read(field);
        if (!now)
            return now.failure();
        if (shown.at(field) != now.value() &&
            std::none_of(outcome.drifted.begin(), outcome.drifted.end(), [&](const Drift& d) { return d.field == field; }))
            outcome.drifted.push_back({field, now.value()});
    }
    if (outcome.stale() || values.empty()) {
        outcome.now = std::move(state);
        return outcome;
    }

    const auto backUp = [&]() -> Status {
        if (!backup)
            return success();
        return makeBackup(MemorySource(*state.bytes_), path, file.value().identity().st_mode & 07777);
    };
    if (!state.container_) {
        if (auto copied = backUp(); !copied)
            return copied.failure();
        if (auto written = settle(file.value().write(state.layout_, values), outcome.warning); !written)
            return written.failure();
        for (const FieldValue& value : values) {
            const auto fieldBytes_ = fieldBytes(value.value);
            std::copy_n(fieldBytes_.begin(), value.field.width,
                        state.bytes_->begin() + state.layout_.place(value.field).offset());
        }
        outcome.now = std::move(state);
        return outcome;
    }

    // Only the fields change in the decoded stream; every other byte stays as it was.
    for (const FieldValue& value : values) {
        const auto fieldBytes_ = fieldBytes(value.value);
        std::copy_n(fieldBytes_.begin(), value.field.width,
                    state.decoded_.begin() + state.layout_.place(value.field).offset());
    }
    auto encoded = state.container_->encode(state.decoded_, state.packing_);
    if (!encoded)
        return withPath(encoded.failure(), path);
    if (auto copied = backUp(); !copied)
        return copied.failure();
    // The file to replace is a link's target, never the link. Should the link have moved
    // since the open, the target is not the file that was read, and the replacement says so.
    std::error_code error;
    auto target = std::filesystem::canonical(path, error);
    if (error)
        target = path;
    if (auto written = settle(replaceWhole(path, file.value().identity(), target, encoded.value()), outcome.warning);
        !written)
        return written.failure();
    state.bytes_ = std::move(encoded.value());
    // The states as written: an archive stamps the state it changes with the write's time,
    // which moves it in the newest-first list a chooser shows.
    if (!state.states_.empty()) {
        OpenState written = of(path, *state.bytes_, chosen);
        if (written.ok())
            state = std::move(written);
    }
    outcome.now = std::move(state);
    return outcome;
}

} // namespace velkarn::savestate
