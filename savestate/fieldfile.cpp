#include "fieldfile.h"

#include "systemcalls.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkarn::savestate {

namespace {

std::string kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Reads exactly size bytes at offset, or fails.
bool readAt(int fd, void* data, std::size_t size, off_t offset)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

bool writeAt(int fd, const void* data, std::size_t size, off_t offset)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = systemCalls().pwrite(fd, bytes, size, offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
        offset += put;
    }
    return true;
}

std::array<char, 2> encode(int value)
{
    const auto bits = static_cast<std::uint16_t>(value);
    return {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

std::string fieldName(const FieldValue& value)
{
    return value.name.empty() ? "position " + std::to_string(value.field.position) : value.name;
}

} // namespace

std::string quoted(const std::filesystem::path& path)
{
    std::string result(1, '"');
    result.append(path.string());
    result.push_back('"');
    return result;
}

std::string reasonFor(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return "the disk is full";
    return std::strerror(error);
}

Result<FieldFile> FieldFile::open(const std::filesystem::path& path, Mode mode)
{
    using R = Result<FieldFile>;
    if (path.empty())
        return R::failure("No state file is chosen.");

    // Non-blocking, so a named pipe cannot stall the program before the type check sees it.
    constexpr int common = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int fd = ::open(path.c_str(), (mode == Mode::ReadWrite ? O_RDWR : O_RDONLY) | common);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return R::failure("The file " + quoted(path) + " does not exist.");
        if (error == EISDIR)
            return R::failure(quoted(path) + " is a folder, not a state file.");
        if (error == EACCES || error == EPERM || error == EROFS) {
            // Say which permission is missing: a file that may not even be read is not
            // merely write-protected.
            const int probe = mode == Mode::ReadWrite ? ::open(path.c_str(), O_RDONLY | common) : -1;
            if (probe >= 0) {
                ::close(probe);
                return R::failure("The file " + quoted(path) + " cannot be opened for writing: " + reasonFor(error) +
                                  ".");
            }
            return R::failure("The file " + quoted(path) + " is not readable: " + reasonFor(errno) + ".");
        }
        return R::failure("The file " + quoted(path) + " cannot be opened: " + reasonFor(error) + ".");
    }

    struct stat info{};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return R::failure("The file " + quoted(path) + " cannot be read: " + reasonFor(error) + ".");
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return R::failure(quoted(path) + " is " + kindOf(info.st_mode) + ", not a state file.");
    }
    return FieldFile(fd, path, static_cast<std::int64_t>(info.st_size), info.st_mode & 07777);
}

FieldFile::FieldFile(int fd, std::filesystem::path path, std::int64_t size, mode_t permissions)
    : fd_(fd), path_(std::move(path)), size_(size), permissions_(permissions)
{
}

FieldFile::FieldFile(FieldFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), size_(other.size_),
      permissions_(other.permissions_)
{
}

FieldFile& FieldFile::operator=(FieldFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        size_ = other.size_;
        permissions_ = other.permissions_;
    }
    return *this;
}

FieldFile::~FieldFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Status FieldFile::holds(const SaveField& field) const
{
    if (field.position < 1 || field.end() > size_) {
        return Status::failure("The file " + quoted(path_) + " is too short to be a state file: it has " +
                               std::to_string(size_) + " bytes, and position " + std::to_string(field.position) +
                               " needs " + std::to_string(field.end()) + ".");
    }
    return success();
}

Status FieldFile::holdsAll(std::span<const SaveField> fields) const
{
    for (const auto& field : fields) {
        if (auto fits = holds(field); !fits)
            return fits;
    }
    return success();
}

Status FieldFile::isZsnesState() const
{
    std::array<char, zsnesSignature.size()> start{};
    if (size_ < static_cast<std::int64_t>(start.size()) || !readAt(fd_, start.data(), start.size(), 0) ||
        std::string_view(start.data(), start.size()) != zsnesSignature) {
        return Status::failure("The file " + quoted(path_) +
                               " is not a ZSNES save state: it does not start with \"ZSNES Save State File\". "
                               "Nothing was written.");
    }
    return success();
}

Result<int> FieldFile::read(const SaveField& field) const
{
    if (auto fits = holds(field); !fits)
        return Result<int>::failure(fits.error());

    std::array<unsigned char, 2> bytes{};
    if (!readAt(fd_, bytes.data(), static_cast<std::size_t>(field.width), field.offset()))
        return Result<int>::failure("The file " + quoted(path_) + " could not be read at position " +
                                    std::to_string(field.position) + ".");
    if (field.width == 1)
        return static_cast<int>(bytes[0]);
    return static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8))));
}

Status FieldFile::write(std::span<const FieldValue> values)
{
    std::vector<std::array<char, 2>> before(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto& [field, value, name] = values[i];
        if (auto fits = holds(field); !fits)
            return fits;
        if (value < field.minimum() || value > field.maximum())
            return Status::failure(std::to_string(value) + " does not fit the field at position " +
                                   std::to_string(field.position) + ".");
        // What the file holds now, to put back should a later write fail.
        if (!readAt(fd_, before[i].data(), static_cast<std::size_t>(field.width), field.offset()))
            return Status::failure("The file " + quoted(path_) + " could not be read at position " +
                                   std::to_string(field.position) + ". Nothing was written.");
    }

    // Everything up to and including the failing field is put back: a write that failed
    // half-way may have changed one of its two bytes.
    const auto undo = [&](std::size_t through, int error, const std::string& what) {
        std::vector<std::string> stillNew;
        for (std::size_t i = 0; i <= through && i < values.size(); ++i) {
            const auto& field = values[i].field;
            if (!writeAt(fd_, before[i].data(), static_cast<std::size_t>(field.width), field.offset()))
                stillNew.push_back(fieldName(values[i]));
        }
        if (stillNew.empty() && systemCalls().fsync(fd_) == 0)
            return Status::failure(what + quoted(path_) + " failed: " + reasonFor(error) +
                                   ". The values already written were put back; the file is as it was.");
        std::string names;
        for (const auto& name : stillNew) {
            if (!names.empty())
                names += ", ";
            names += name;
        }
        if (names.empty())
            names = "every field written";
        return Status::failure(what + quoted(path_) + " failed: " + reasonFor(error) +
                               ". Putting back the earlier values failed too, so these may now hold new values: " +
                               names + ".");
    };

    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto& field = values[i].field;
        const auto bytes = encode(values[i].value);
        if (!writeAt(fd_, bytes.data(), static_cast<std::size_t>(field.width), field.offset()))
            return undo(i, errno, "Writing " + fieldName(values[i]) + " to the file ");
    }
    if (systemCalls().fsync(fd_) != 0)
        return undo(values.size(), errno, "Flushing the file ");
    return success();
}

std::filesystem::path backupPath(const std::filesystem::path& path)
{
    auto copy = path;
    copy += ".bak";
    return copy;
}

Status makeBackup(const FieldFile& file)
{
    const auto target = backupPath(file.path());
    const auto refused = [&](const std::string& why) {
        return Status::failure("The backup copy " + quoted(target) + " could not be written: " + why +
                               ". Nothing was changed.");
    };

    struct stat there{};
    if (::lstat(target.c_str(), &there) == 0 && S_ISDIR(there.st_mode))
        return refused("a folder has that name");

    auto folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::string hidden(1, '.');
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string name = (folder / hidden).string();
    // mkostemp creates the name exclusively: it never opens through a link.
    const int out = ::mkostemp(name.data(), O_CLOEXEC);
    if (out < 0)
        return refused(reasonFor(errno));
    const auto fail = [&](int error) {
        ::close(out);
        ::unlink(name.c_str());
        return refused(reasonFor(error));
    };
    if (::fchmod(out, file.permissions() & 0666) != 0)
        return fail(errno);

    std::vector<char> buffer(1 << 16);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(file.descriptor(), buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(errno);
        if (got == 0)
            break;
        offset += got;
        const char* at = buffer.data();
        auto left = static_cast<std::size_t>(got);
        while (left > 0) {
            const ssize_t put = systemCalls().write(out, at, left);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return fail(put == 0 ? EIO : errno);
            at += put;
            left -= static_cast<std::size_t>(put);
        }
    }
    if (systemCalls().fsync(out) != 0)
        return fail(errno);
    if (::close(out) != 0) {
        const int error = errno;
        ::unlink(name.c_str());
        return refused(reasonFor(error));
    }
    if (systemCalls().rename(name.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(name.c_str());
        return refused(reasonFor(error));
    }
    // The new name itself must survive a crash too.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return success();
}

} // namespace velkarn::savestate
