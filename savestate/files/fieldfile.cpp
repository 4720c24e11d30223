/*
 * Opens one existing regular file and changes it in place, reporting trouble as Failure values
 * that carry the fault, path, error number and positions instead of finished text. open takes the
 * fstat snapshot whose size holds and overwrite check against. write first plans the batch and
 * saves the old bytes, then writes and flushes, and rolls back if either fails. overwrite replaces
 * the whole content at equal length and keeps no old bytes.
 */
#include "savestate/files/fieldfile.h"

#include "savestate/files/io.h"
#include "savestate/files/systemcalls.h"

#include <array>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace velkarn::savestate {

namespace {

// What a path is instead of a file, in a sentence of its own for each.
const char* notAFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return words::marked("{file} is a folder, not a state file.");
    if (S_ISFIFO(mode))
        return words::marked("{file} is a named pipe, not a state file.");
    if (S_ISCHR(mode))
        return words::marked("{file} is a character device, not a state file.");
    if (S_ISBLK(mode))
        return words::marked("{file} is a block device, not a state file.");
    if (S_ISSOCK(mode))
        return words::marked("{file} is a socket, not a state file.");
    return words::marked("{file} is not a regular file, not a state file.");
}

// Cuts a two-byte array to the field's width, so that a one-byte field does not overwrite its
// neighbour.
std::span<const std::uint8_t> first(std::span<const std::uint8_t> bytes, int width)
{
    return bytes.first(static_cast<std::size_t>(width));
}

} // namespace

Result<FieldFile> FieldFile::open(const std::filesystem::path& path, Mode mode)
{
    if (path.empty())
        return Failure{Fault::NoFileChosen};

    // Non-blocking, so a named pipe cannot stall the program before the type check sees it.
    constexpr int common = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int fd = systemCalls().open(path.c_str(), (mode == Mode::ReadWrite ? O_RDWR : O_RDONLY) | common);
    if (fd < 0) {
        // Saved before the probe, whose own open may change errno.
        const int error = errno;
        if (error == ENOENT)
            return Failure{Fault::Missing, path.string()};
        // Seen when a folder is opened for writing; one opened for reading gets as far as the
        // S_ISREG check.
        if (error == EISDIR)
            return Failure{Fault::IsFolder, path.string()};
        if (error == EACCES || error == EPERM || error == EROFS) {
            // Say which permission is missing: a file that may not even be read is not
            // merely write-protected.
            const int probe = mode == Mode::ReadWrite ? systemCalls().open(path.c_str(), O_RDONLY | common) : -1;
            if (probe >= 0) {
                ::close(probe);
                return Failure{.kind = Fault::NotWritable, .path = path.string(), .error = error};
            }
            return Failure{.kind = Fault::NotReadable, .path = path.string(), .error = errno};
        }
        return Failure{.kind = Fault::CannotOpen, .path = path.string(), .error = error};
    }

    // Taken from the descriptor, so it describes the opened file even if the path now leads
    // elsewhere.
    struct stat info{};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return Failure{.kind = Fault::CannotStat, .path = path.string(), .error = error};
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Failure{.kind = Fault::NotRegular, .path = path.string(), .says = notAFile(info.st_mode)};
    }
    return FieldFile(fd, path, info);
}

FieldFile::FieldFile(int fd, std::filesystem::path path, const struct stat& info)
    : fd_(fd), path_(std::move(path)), info_(info)
{
}

// Leaves -1 behind, so that only one object closes the descriptor.
FieldFile::FieldFile(FieldFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), info_(other.info_)
{
}

FieldFile& FieldFile::operator=(FieldFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        info_ = other.info_;
    }
    return *this;
}

FieldFile::~FieldFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Returns 0 or an errno value; the caller has to build any Failure from it.
int FieldFile::overwrite(std::span<const std::uint8_t> bytes)
{
    if (static_cast<std::int64_t>(bytes.size()) != size())
        return EINVAL; // never truncated, never extended
    if (const int error = io::pwriteAll(fd_, bytes, 0); error != 0)
        return error;
    return systemCalls().fsync(fd_) == 0 ? 0 : errno;
}

Status FieldFile::holds(const Place& field) const
{
    // An end() equal to the size still fits. The failure carries both numbers, so the message can
    // show what was needed and what was there.
    if (field.position < 1 || field.end() > size())
        return Failure{.kind = Fault::TooShort, .path = path_.string(), .position = field.position, .size = size(),
                       .needs = field.end()};
    return success();
}

bool FieldFile::readAt(std::int64_t offset, std::span<std::uint8_t> out) const
{
    return offset >= 0 && io::preadAll(fd_, out, static_cast<off_t>(offset)) == 0;
}

Status FieldFile::write(const Layout& layout, std::span<const FieldValue> values)
{
    // One field of the batch: where it lies, which field it is, and its bytes before the change.
    struct Planned {
        Place place;
        SaveField field;
        std::array<std::uint8_t, 2> before;
    };
    std::vector<Planned> planned;
    planned.reserve(values.size());
    for (const auto& value : values) {
        const Place place = layout.place(value.field);
        // A refusal here leaves the file untouched, since writing starts only after the whole
        // batch is planned.
        if (auto fits = holds(place); !fits)
            return fits;
        Planned entry{place, value.field, {}};
        // What the file holds now, to put back should a later write fail.
        if (!readAt(place.offset(), std::span(entry.before).first(static_cast<std::size_t>(place.width))))
            return Failure{.kind = Fault::ReadFailed, .path = path_.string(), .position = place.position,
                           .nothingWritten = true};
        planned.push_back(std::move(entry));
    }

    // Everything up to and including the failing field is put back: a write that failed
    // half-way may have changed one of its two bytes.
    const auto undo = [&](std::size_t through, Failure failure) -> Status {
        // Fields restored so far, kept in case the flush below fails and they must be reported
        // after all.
        std::vector<SaveField> putBack;
        std::vector<std::int64_t> putBackPositions;
        // If index 1 of three fails, 0 and 1 are restored. A failed flush passes 3, so all three
        // are, and the second condition ends the loop.
        for (std::size_t i = 0; i <= through && i < planned.size(); ++i) {
            const Planned& entry = planned[i];
            if (io::pwriteAll(fd_, first(entry.before, entry.place.width), entry.place.offset()) != 0) {
                failure.fields.push_back(entry.field);
                failure.positions.push_back(entry.place.position);
            } else {
                putBack.push_back(entry.field);
                putBackPositions.push_back(entry.place.position);
            }
        }
        // An empty list means each restore succeeded; only then is a flush worth trying. If it
        // fails, the restored fields are listed as uncertain, with its error beside the original
        // one.
        if (failure.fields.empty() && systemCalls().fsync(fd_) != 0) {
            // Put back in the cache, but not known to be on disk.
            failure.secondError = errno;
            failure.fields = std::move(putBack);
            failure.positions = std::move(putBackPositions);
        }
        // Empty fields in the returned failure mean the old bytes are back and flushed.
        return failure;
    };

    // planned was filled in the order of values, so one index serves both.
    for (std::size_t i = 0; i < planned.size(); ++i) {
        const auto bytes = fieldBytes(values[i].value);
        if (const int error = io::pwriteAll(fd_, first(bytes, planned[i].place.width), planned[i].place.offset());
            error != 0)
            return undo(i, Failure{.kind = Fault::WriteFailed, .path = path_.string(), .field = values[i].field,
                                   .error = error, .position = planned[i].place.position});
    }
    // Disk errors held back by the cache can surface here, after every field was written, so the
    // whole batch is undone.
    if (systemCalls().fsync(fd_) != 0)
        return undo(planned.size(), Failure{.kind = Fault::FlushFailed, .path = path_.string(), .error = errno});
    return success();
}

} // namespace velkarn::savestate
