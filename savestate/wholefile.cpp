#include "wholefile.h"

#include "io.h"
#include "systemcalls.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace velkarn::savestate {

namespace {

// A new file beside the one it will replace, under a name of its own that mkostemp creates
// exclusively (never through a link). Removed again unless it takes its final name.
class NewFile {
public:
    explicit NewFile(const std::filesystem::path& target) : folder_(target.parent_path())
    {
        if (folder_.empty())
            folder_ = ".";
        std::string hidden(1, '.');
        hidden += target.filename().string();
        hidden += ".XXXXXX";
        name_ = (folder_ / hidden).string();
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
        error_ = fd_ < 0 ? errno : 0;
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!named_)
            ::unlink(name_.c_str());
    }

    // 0 when the file exists, otherwise why it could not be made.
    [[nodiscard]] int error() const { return error_; }
    [[nodiscard]] int descriptor() const { return fd_; }

    // errno of the first failure, or 0.
    [[nodiscard]] int append(std::span<const std::uint8_t> bytes) { return io::writeAll(fd_, bytes); }

    // Flushes and closes the file: its bytes are on disk before any name points at them.
    [[nodiscard]] int finish()
    {
        if (systemCalls().fsync(fd_) != 0)
            return errno;
        const int closed = ::close(fd_);
        fd_ = -1;
        return closed == 0 ? 0 : errno;
    }

    // errno of a failed rename; once renamed, the file is named and stays whatever follows.
    [[nodiscard]] int takeName(const std::filesystem::path& target)
    {
        if (systemCalls().rename(name_.c_str(), target.c_str()) != 0)
            return errno;
        named_ = true;
        return 0;
    }

    // The new name itself must survive a crash too: errno of a failed flush of the folder, or 0.
    [[nodiscard]] int flushFolder() const
    {
        const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return errno;
        const int flushed = systemCalls().fsync(dir) == 0 ? 0 : errno;
        ::close(dir);
        return flushed;
    }

private:
    std::filesystem::path folder_;
    std::string name_;
    int fd_ = -1;
    int error_ = 0;
    bool named_ = false;
};

bool sameFile(const struct stat& then, const struct stat& now)
{
    return then.st_dev == now.st_dev && then.st_ino == now.st_ino && then.st_size == now.st_size &&
           then.st_mtim.tv_sec == now.st_mtim.tv_sec && then.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
}

} // namespace

std::filesystem::path backupPath(const std::filesystem::path& path)
{
    auto copy = path;
    copy += ".bak";
    return copy;
}

Status makeBackup(const ByteSource& file, const std::filesystem::path& path, mode_t permissions)
{
    const auto target = backupPath(path);
    const auto refused = [&](int error, std::string why = {}) -> Status {
        return Failure{.kind = Fault::BackupFailed, .path = target.string(), .error = error, .detail = std::move(why)};
    };

    struct stat there{};
    if (::lstat(target.c_str(), &there) == 0 && S_ISDIR(there.st_mode))
        return refused(0, "a folder has that name");

    NewFile copy(target);
    if (copy.error() != 0)
        return refused(copy.error());
    if (::fchmod(copy.descriptor(), permissions & 0666) != 0)
        return refused(errno);

    std::vector<std::uint8_t> buffer(1 << 16);
    for (std::int64_t offset = 0; offset < file.size();) {
        const auto take = static_cast<std::size_t>(std::min<std::int64_t>(file.size() - offset, buffer.size()));
        const auto chunk = std::span(buffer).first(take);
        if (!file.readAt(offset, chunk))
            return refused(EIO);
        if (const int error = copy.append(chunk); error != 0)
            return refused(error);
        offset += static_cast<std::int64_t>(take);
    }
    if (const int error = copy.finish(); error != 0)
        return refused(error);
    if (const int error = copy.takeName(target); error != 0)
        return refused(error);
    // A backup that may not survive a crash is no backup to write behind.
    if (const int error = copy.flushFolder(); error != 0)
        return refused(error);
    return success();
}

Status replaceWhole(const std::filesystem::path& path, const struct stat& original,
                    const std::filesystem::path& target, std::span<const std::uint8_t> bytes)
{
    const auto failed = [&](int error) -> Status {
        return Failure{.kind = Fault::ReplaceFailed, .path = path.string(), .error = error};
    };
    NewFile replacement(target);
    if (replacement.error() != 0)
        return failed(replacement.error());
    // The owner first: changing it may clear the mode's set-id bits, which fchmod then restores.
    // Only root may give a file away; anyone else keeps the file as their own.
    if (::fchown(replacement.descriptor(), original.st_uid, original.st_gid) != 0)
        (void)::fchown(replacement.descriptor(), static_cast<uid_t>(-1), original.st_gid);
    if (::fchmod(replacement.descriptor(), original.st_mode & 07777) != 0)
        return failed(errno);
    if (const int error = replacement.append(bytes); error != 0)
        return failed(error);
    if (const int error = replacement.finish(); error != 0)
        return failed(error);

    struct stat now{};
    if (::stat(target.c_str(), &now) != 0 || !sameFile(original, now))
        return Failure{Fault::ChangedOnDisk, path.string()};
    if (const int error = replacement.takeName(target); error != 0)
        return failed(error);
    if (const int error = replacement.flushFolder(); error != 0)
        return Failure{.kind = Fault::FolderNotFlushed, .path = path.string(), .error = error};
    return success();
}

} // namespace velkarn::savestate
