/*
 * Reads and changes small fields in one existing regular file, and builds whole copies that are
 * renamed into place. open yields a FieldFile that owns the descriptor and keeps the fstat result
 * taken then; bounds checks, permissions and change detection all rely on that snapshot. write
 * saves the old bytes of every field before changing any, so a failure can be undone. makeBackup
 * and replaceWhole share NewFile, whose order matters: append, then finish, then takeName.
 */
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

// Each phrase stands in the middle of the sentence that open builds, so it brings its own article.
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
bool preadAll(int fd, void* data, std::size_t size, off_t offset)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, offset);
        // A signal arrived before any byte was read, so the same request is simply made again.
        if (got < 0 && errno == EINTR)
            continue;
        // 0 means the file ended early, so a field that is only partly there counts as a failure.
        if (got <= 0)
            return false;
        // A short read is normal: if 2 bytes were asked for and 1 came, the next round asks for 1
        // byte at offset + 1.
        bytes += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

// The writing twin of preadAll. On false, errno holds the reason, which write turns into its
// message.
bool writeAt(int fd, const void* data, std::size_t size, off_t offset)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = systemCalls().pwrite(fd, bytes, size, offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write of 0 bytes sets no errno, so without this the message would give the reason
            // of some earlier call.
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

std::string fieldName(const PlacedValue& value)
{
    return value.name.empty() ? "position " + std::to_string(value.place.position) : value.name;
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
    // A descriptor that is close-on-exec does not leak into child programs, and O_NOCTTY keeps a
    // terminal opened by mistake from becoming the controlling one.
    const int fd = ::open(path.c_str(), (mode == Mode::ReadWrite ? O_RDWR : O_RDONLY) | common);
    if (fd < 0) {
        // Kept at once, because the probe below and other library calls may overwrite errno.
        const int error = errno;
        if (error == ENOENT)
            return R::failure("The file " + quoted(path) + " does not exist.");
        // This error comes from asking to write to a folder. Opened for reading only, a folder
        // opens without complaint and is caught by the S_ISREG check instead.
        if (error == EISDIR)
            return R::failure(quoted(path) + " is a folder, not a state file.");
        if (error == EACCES || error == EPERM || error == EROFS) {
            // Say which permission is missing: a file that may not even be read is not
            // merely write-protected.
            const int probe = mode == Mode::ReadWrite ? ::open(path.c_str(), O_RDONLY | common) : -1;
            // Reading works, so only writing is refused, and the error of the first attempt is the
            // one to report. In Read mode there is no probe, since the failed open has already
            // answered the question.
            if (probe >= 0) {
                ::close(probe);
                return R::failure("The file " + quoted(path) + " cannot be opened for writing: " + reasonFor(error) +
                                  ".");
            }
            return R::failure("The file " + quoted(path) + " is not readable: " + reasonFor(errno) + ".");
        }
        return R::failure("The file " + quoted(path) + " cannot be opened: " + reasonFor(error) + ".");
    }

    // Asked of the descriptor, not the path, so the answer describes the file really opened even
    // if the path has been renamed since.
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
    // From here the FieldFile owns the descriptor; the failing branches above had to close it
    // themselves.
    return FieldFile(fd, path, info);
}

FieldFile::FieldFile(int fd, std::filesystem::path path, const struct stat& info)
    : fd_(fd), path_(std::move(path)), info_(info)
{
}

// The source is left with -1, so its destructor does not close a descriptor that now belongs to
// this object.
FieldFile::FieldFile(FieldFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), info_(other.info_)
{
}

FieldFile& FieldFile::operator=(FieldFile&& other) noexcept
{
    // Without this test, moving an object onto itself would close its own descriptor and lose it.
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

// A field may end exactly at the end of the file: with 100 bytes, an end() of 100 fits and 101 is
// refused. The size is the one seen at opening, not asked for again.
Status FieldFile::holds(const Place& field) const
{
    if (field.position < 1 || field.end() > size()) {
        return Status::failure("The file " + quoted(path_) + " is too short to be a state file: it has " +
                               std::to_string(size()) + " bytes, and position " + std::to_string(field.position) +
                               " needs " + std::to_string(field.end()) + ".");
    }
    return success();
}

// False also when the range runs past the end, in which case out may be partly filled.
bool FieldFile::readAt(std::int64_t offset, std::span<std::uint8_t> out) const
{
    return offset >= 0 && preadAll(fd_, out.data(), out.size(), static_cast<off_t>(offset));
}

Result<int> FieldFile::read(const Place& field) const
{
    if (auto fits = holds(field); !fits)
        return Result<int>::failure(fits.error());

    // Two bytes hold the widest field. A field of width 1 fills only the first, and fieldValue is
    // told the width.
    std::array<std::uint8_t, 2> bytes{};
    if (!readAt(field.offset(), std::span(bytes).first(static_cast<std::size_t>(field.width))))
        return Result<int>::failure("The file " + quoted(path_) + " could not be read at position " +
                                    std::to_string(field.position) + ".");
    return fieldValue(bytes, field.width);
}

// Works in three passes: check and save every field, write every field, then flush once. Only the
// last two can need undo.
Status FieldFile::write(std::span<const PlacedValue> values)
{
    // before[i] belongs to values[i]; undo relies on the matching index.
    std::vector<std::array<char, 2>> before(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto& [field, value, name] = values[i];
        // Returning from this loop needs no repair, because no byte has been changed yet.
        if (auto fits = holds(field); !fits)
            return fits;
        if (value < field.minimum() || value > field.maximum())
            return Status::failure(std::to_string(value) + " does not fit the field at position " +
                                   std::to_string(field.position) + ".");
        // What the file holds now, to put back should a later write fail.
        if (!preadAll(fd_, before[i].data(), static_cast<std::size_t>(field.width),
                                        field.offset()))
            return Status::failure("The file " + quoted(path_) + " could not be read at position " +
                                   std::to_string(field.position) + ". Nothing was written.");
    }

    // Everything up to and including the failing field is put back: a write that failed
    // half-way may have changed one of its two bytes.
    const auto undo = [&](std::size_t through, int error, const std::string& what) {
        // Names of the fields whose old bytes could not be written back.
        std::vector<std::string> stillNew;
        // With three fields and a failure at index 1, fields 0 and 1 are restored and 2 was never
        // touched. A failed flush passes 3, and the second condition then stops the loop after
        // index 2.
        for (std::size_t i = 0; i <= through && i < values.size(); ++i) {
            const auto& field = values[i].place;
            if (!writeAt(fd_, before[i].data(), static_cast<std::size_t>(field.width), field.offset()))
                stillNew.push_back(fieldName(values[i]));
        }
        // The restored bytes must reach the disk as well before the message may say the file is as
        // it was. The flush is skipped when a restore has already failed.
        if (stillNew.empty() && systemCalls().fsync(fd_) == 0)
            return Status::failure(what + quoted(path_) + " failed: " + reasonFor(error) +
                                   ". The values already written were put back; the file is as it was.");
        std::string names;
        for (const auto& name : stillNew) {
            if (!names.empty())
                names += ", ";
            names += name;
        }
        // No names here means each restore succeeded but the flush did not, so any of the fields
        // may be affected.
        if (names.empty())
            names = "every field written";
        return Status::failure(what + quoted(path_) + " failed: " + reasonFor(error) +
                               ". Putting back the earlier values failed too, so these may now hold new values: " +
                               names + ".");
    };

    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto& field = values[i].place;
        const auto bytes = fieldBytes(values[i].value);
        if (!writeAt(fd_, bytes.data(), static_cast<std::size_t>(field.width), field.offset()))
            return undo(i, errno, "Writing " + fieldName(values[i]) + " to the file ");
    }
    // A successful pwrite may have reached only the system's cache, so a disk error can first show
    // up here. By then all fields are written, hence the index one past the last.
    if (systemCalls().fsync(fd_) != 0)
        return undo(values.size(), errno, "Flushing the file ");
    return success();
}

std::filesystem::path backupPath(const std::filesystem::path& path)
{
    // += adds to the file name without a separator and keeps the extension: "game.sav" becomes
    // "game.sav.bak".
    auto copy = path;
    copy += ".bak";
    return copy;
}

namespace {

// A new file beside the one it will replace, under a name of its own that mkostemp creates
// exclusively (never through a link). Removed again unless it takes its final name.
class NewFile {
public:
    // The file is made in the target's own folder because rename cannot move a file from one file
    // system to another.
    explicit NewFile(const std::filesystem::path& target) : folder_(target.parent_path())
    {
        // A bare file name has no parent path, and takeName needs a folder it can open.
        if (folder_.empty())
            folder_ = ".";
        // For the target "a/game.sav" the template is "a/.game.sav.XXXXXX"; mkostemp replaces the
        // six X's.
        std::string hidden(1, '.');
        hidden += target.filename().string();
        hidden += ".XXXXXX";
        name_ = (folder_ / hidden).string();
        // mkostemp writes the chosen name back into name_, which rename and unlink use later. The
        // file starts out readable and writable by its owner alone, so callers set the mode they
        // want.
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
        error_ = fd_ < 0 ? errno : 0;
    }
    // A copy would close the same descriptor and remove the same file a second time.
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile()
    {
        // Still open only if finish was not reached or its flush failed.
        if (fd_ >= 0)
            ::close(fd_);
        if (!named_)
            ::unlink(name_.c_str());
    }

    // 0 when the file exists, otherwise why it could not be made.
    [[nodiscard]] int error() const { return error_; }
    [[nodiscard]] int descriptor() const { return fd_; }

    // errno of the first failure, or 0.
    [[nodiscard]] int append(const std::uint8_t* data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t put = systemCalls().write(fd_, data, size);
            if (put < 0 && errno == EINTR)
                continue;
            // As in writeAt, 0 bytes written gives no errno, so EIO stands in for it.
            if (put <= 0)
                return put == 0 ? EIO : errno;
            data += put;
            size -= static_cast<std::size_t>(put);
        }
        return 0;
    }

    // Flushes and closes the file: its bytes are on disk before any name points at them.
    [[nodiscard]] int finish()
    {
        if (systemCalls().fsync(fd_) != 0)
            return errno;
        const int closed = ::close(fd_);
        // Cleared even when close reports an error: the descriptor may be released already, and
        // closing its number again could hit a file opened since.
        fd_ = -1;
        return closed == 0 ? 0 : errno;
    }

    // Call it after finish has returned 0. rename swaps the target in one step, so others see
    // either the old file or the complete new one.
    [[nodiscard]] int takeName(const std::filesystem::path& target)
    {
        if (systemCalls().rename(name_.c_str(), target.c_str()) != 0)
            return errno;
        // The temporary name is gone now, so the destructor must not unlink it.
        named_ = true;
        // The new name itself must survive a crash too.
        if (const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        // The target holds the new content once rename succeeds, so the folder flush does not
        // alter the result; callers take an error to mean that nothing was changed.
        return 0;
    }

private:
    std::filesystem::path folder_;
    std::string name_;
    int fd_ = -1;
    int error_ = 0;
    bool named_ = false;
};

// Device and inode reveal a file that was swapped for another; size and modification time, down to
// the nanosecond, reveal one edited in place.
bool sameFile(const struct stat& then, const struct stat& now)
{
    return then.st_dev == now.st_dev && then.st_ino == now.st_ino && then.st_size == now.st_size &&
           then.st_mtim.tv_sec == now.st_mtim.tv_sec && then.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
}

} // namespace

Status makeBackup(const FieldFile& file)
{
    const auto target = backupPath(file.path());
    // Usable at each step up to the rename, as the target is untouched until then. A non-empty why
    // replaces the system's reason.
    const auto refused = [&](int error, const std::string& why = {}) {
        return Status::failure("The backup copy " + quoted(target) + " could not be written: " +
                               (why.empty() ? reasonFor(error) : why) + ". Nothing was changed.");
    };

    // lstat looks at the name itself, so a link to a folder passes here and is then replaced by
    // the rename.
    struct stat there{};
    if (::lstat(target.c_str(), &there) == 0 && S_ISDIR(there.st_mode))
        return refused(0, "a folder has that name");

    NewFile copy(target);
    if (copy.error() != 0)
        return refused(copy.error());
    // The backup drops execute and set-id bits: 0755 becomes 0644, and 0600 stays as it is.
    if (::fchmod(copy.descriptor(), file.permissions() & 0666) != 0)
        return refused(errno);

    std::vector<std::uint8_t> buffer(1 << 16);
    // pread takes its own offset, so copying does not depend on the descriptor's file position or
    // move it.
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(file.descriptor(), buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refused(errno);
        // The copy runs to the real end of the file, not to the size noted at opening.
        if (got == 0)
            break;
        offset += got;
        if (const int error = copy.append(buffer.data(), static_cast<std::size_t>(got)); error != 0)
            return refused(error);
    }
    if (const int error = copy.finish(); error != 0)
        return refused(error);
    if (const int error = copy.takeName(target); error != 0)
        return refused(error);
    return success();
}

Status replaceWhole(const FieldFile& file, const std::filesystem::path& target, std::span<const std::uint8_t> bytes)
{
    const auto failed = [&](int error) {
        return Status::failure("Writing the file " + quoted(file.path()) + " failed: " + reasonFor(error) +
                               ". Nothing was written; the file is as it was.");
    };
    NewFile replacement(target);
    if (replacement.error() != 0)
        return failed(replacement.error());
    // Owner and mode come from the moment of opening, the same snapshot that sameFile compares
    // below.
    const struct stat& original = file.identity();
    // The owner first: changing it may clear the mode's set-id bits, which fchmod then restores.
    // Only root may give a file away; anyone else keeps the file as their own.
    if (::fchown(replacement.descriptor(), original.st_uid, original.st_gid) != 0)
        (void)::fchown(replacement.descriptor(), static_cast<uid_t>(-1), original.st_gid);
    // Unlike the backup, the replacement keeps all permission bits, because it takes the
    // original's place.
    if (::fchmod(replacement.descriptor(), file.permissions()) != 0)
        return failed(errno);
    if (const int error = replacement.append(bytes.data(), bytes.size()); error != 0)
        return failed(error);
    if (const int error = replacement.finish(); error != 0)
        return failed(error);

    // Checked after the slow writing and flushing, just before the rename, so that a change made
    // in the meantime is noticed. On a mismatch the destructor removes the new file.
    struct stat now{};
    if (::stat(target.c_str(), &now) != 0 || !sameFile(original, now))
        return Status::failure("The file " + quoted(file.path()) +
                               " changed on disk while it was being written. Nothing was written; press the "
                               "button again to see what it holds now.");
    if (const int error = replacement.takeName(target); error != 0)
        return failed(error);
    return success();
}

} // namespace velkarn::savestate
