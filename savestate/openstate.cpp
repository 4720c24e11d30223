#include "savestate/openstate.h"

#include "savestate/files/fieldfile.h"
#include "savestate/files/wholefile.h"
#include "savestate/formats/foreign.h"
#include "savestate/formats/formats.h"

#include <algorithm>
#include <array>
#include <functional>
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
    const StreamFormat* format; // the stream's own, inside RetroArch's wrapping
    Span within;
};

// The layout, and what the stream is: its family, and RetroArch's wrapping when there is one.
Result<Located> locateIn(const StreamFormat& format, const ByteSource& stream, Span within)
{
    if (!format.wrapped) {
        auto layout = format.locate(stream, within);
        if (!layout)
            return layout.failure();
        return Located{layout.value(), format.name, {format.family.value_or(formats::Family::Zsnes)}, &format, within};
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
        state.streamFormat_ = located.value().format;
        state.streamSpan_ = located.value().within;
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
    state.streamFormat_ = located.value().format;
    state.streamSpan_ = located.value().within;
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

std::optional<formats::Picture> OpenState::picture(std::string_view state) const
{
    if (refusal_ || !bytes_)
        return std::nullopt;
    const std::string_view name = state.empty() ? std::string_view(chosen_) : state;
    try {
        if (container_ && container_->picture)
            return container_->picture(*bytes_, name);
        // A picture in the stream is the decoded state's: another state of the file has none here.
        if (name != chosen_ || !streamFormat_ || !streamFormat_->picture)
            return std::nullopt;
        return streamFormat_->picture(MemorySource(stream()), streamSpan_);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

bool OpenState::looksBusy() const
{
    const auto hints = inventory::busyHints();
    const auto values = read(hints);
    return values && inventory::looksBusy(values.value());
}

// The write, in its steps. Each returns before anything is written when it refuses; only
// the last two touch a file, and the backup comes after the new bytes are ready.
Result<WriteOutcome> OpenState::written(const std::filesystem::path& path, const Edit& edit, const Shown& shown,
                                        bool backup, std::string_view chosen)
{
    auto file = FieldFile::open(path, FieldFile::Mode::ReadWrite);
    if (!file)
        return file.failure();
    auto opened = openedToWrite(file.value(), chosen);
    if (!opened)
        return opened.failure();
    OpenState& state = opened.value();
    // The one length check of the command: every field the window shows must fit.
    if (auto fits = state.holdsAll(shown.fields()); !fits)
        return fits.failure();
    auto planned = state.plan(edit, shown);
    if (!planned)
        return planned.failure();
    const std::vector<FieldValue>& values = planned.value();

    WriteOutcome outcome{.now = {}, .drifted = {}, .warning = {}};
    auto drifted = state.driftFrom(shown, values, edit.restsOn);
    if (!drifted)
        return drifted.failure();
    outcome.drifted = std::move(drifted.value());
    if (outcome.stale() || values.empty()) {
        outcome.now = std::move(state);
        return outcome;
    }

    const auto backUp = [&]() -> Status {
        if (!backup)
            return success();
        return makeBackup(MemorySource(*state.bytes_), path, file.value().identity().st_mode & 07777);
    };
    if (auto wrote = state.container_ ? state.replaceWhole(file.value(), values, backUp, outcome.warning)
                                      : state.changeInPlace(file.value(), values, backUp, outcome.warning);
        !wrote)
        return wrote.failure();
    outcome.now = std::move(state);
    return outcome;
}

// Opens and names the state: read once from the file opened for the write, refused as open()
// refuses it, and a file of several states must be told which one changes.
Result<OpenState> OpenState::openedToWrite(const FieldFile& file, std::string_view chosen)
{
    auto bytes = readAll(file);
    if (!bytes)
        return bytes.failure();
    OpenState state = of(file.path(), std::move(bytes.value()), chosen);
    if (state.refusal_)
        return *state.refusal_;
    if (chosen.empty() && state.states_.size() > 1) {
        Failure failure{.kind = Fault::StateNotNamed, .path = file.path().string()};
        for (const formats::StateChoice& choice : state.states_)
            failure.stateNames.push_back(choice.name);
        return failure;
    }
    return state;
}

// Plans the values: every field the edit writes with the value it takes, a pocket's slots as
// its rules lay them out, each piece of gear its wearer may wear. Nothing is read from the
// window: a pocket and a piece of gear start from what the window showed there.
Result<std::vector<FieldValue>> OpenState::plan(const Edit& edit, const Shown& shown) const
{
    // What the window showed where it showed it; what the file holds where it did not.
    const auto seen = [&](const SaveField& field) -> Result<int> {
        if (!shown.asFound() && shown.at(field))
            return *shown.at(field);
        return read(field);
    };

    std::vector<FieldValue> values;
    for (const FieldValue& value : edit.values) {
        if (auto fits = holdsAll({&value.field, 1}); !fits)
            return fits.failure();
        if (!value.field.takes(value.value))
            return Failure{.kind = Fault::ValueDoesNotFit, .path = path_.string(), .field = value.field,
                           .position = layout_.place(value.field).position, .value = value.value};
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
    return values;
}

// Checks what the user saw: only the fields written, and those the change rests on, must
// still hold what the window showed. The fields that moved, each once.
Result<std::vector<Drift>> OpenState::driftFrom(const Shown& shown, const std::vector<FieldValue>& values,
                                                const std::vector<SaveField>& restsOn) const
{
    std::vector<Drift> drifted;
    if (shown.asFound())
        return drifted;
    std::vector<SaveField> watched;
    for (const FieldValue& value : values)
        watched.push_back(value.field);
    watched.insert(watched.end(), restsOn.begin(), restsOn.end());
    for (const SaveField& field : watched) {
        if (!shown.lists(field))
            continue;
        auto now = read(field);
        if (!now)
            return now.failure();
        if (shown.at(field) != now.value() &&
            std::none_of(drifted.begin(), drifted.end(), [&](const Drift& d) { return d.field == field; }))
            drifted.push_back({field, now.value()});
    }
    return drifted;
}

// Puts the values into the bytes held, each over exactly its field's bytes.
void OpenState::apply(Bytes& into, const std::vector<FieldValue>& values) const
{
    for (const FieldValue& value : values) {
        const auto bytes = fieldBytes(value.value);
        std::copy_n(bytes.begin(), value.field.width, into.begin() + layout_.place(value.field).offset());
    }
}

// A bare state: backed up, then the few bytes written where they lie, and flushed.
Status OpenState::changeInPlace(FieldFile& file, const std::vector<FieldValue>& values,
                                const std::function<Status()>& backUp, std::optional<Failure>& warning)
{
    if (auto copied = backUp(); !copied)
        return copied;
    if (auto wrote = settle(file.write(layout_, values), warning); !wrote)
        return wrote;
    apply(*bytes_, values);
    return success();
}

// A compressed state: the new file encoded whole, backed up, then the file replaced.
Status OpenState::replaceWhole(const FieldFile& file, const std::vector<FieldValue>& values,
                               const std::function<Status()>& backUp, std::optional<Failure>& warning)
{
    // Only the fields change in the decoded stream; every other byte stays as it was.
    apply(decoded_, values);
    auto encoded = container_->encode(decoded_, packing_);
    if (!encoded)
        return withPath(encoded.failure(), path_);
    if (auto copied = backUp(); !copied)
        return copied;
    // The file to replace is a link's target, never the link. Should the link have moved
    // since the open, the target is not the file that was read, and the replacement says so.
    std::error_code error;
    auto target = std::filesystem::canonical(path_, error);
    if (error)
        target = path_;
    if (auto wrote = settle(savestate::replaceWhole(path_, file.identity(), target, encoded.value()), warning); !wrote)
        return wrote;
    bytes_ = std::move(encoded.value());
    // The states as written: an archive stamps the state it changes with the write's time,
    // which moves it in the newest-first list a chooser shows.
    if (!states_.empty()) {
        OpenState written = of(path_, *bytes_, chosen_);
        if (written.ok())
            *this = std::move(written);
    }
    return success();
}

} // namespace velkarn::savestate
