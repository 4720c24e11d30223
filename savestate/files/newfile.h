#pragma once

#include "savestate/files/io.h"
#include "savestate/files/systemcalls.h"

#include <cerrno>
#include <filesystem>
#include <span>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkarn::savestate {

// A new file beside the one it will replace, under a name of its own that mkostemp creates
// exclusively (never through a link). Removed again unless it takes its final name.
class NewFile final {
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

    // The new file's own name, until it takes another.
    [[nodiscard]] const std::string& name() const { return name_; }
    // Leaves the file where it is when this object goes: it holds bytes that must not be lost.
    void keep() { named_ = true; }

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

// Whether now is still the file then was: same file, size and modification time.
[[nodiscard]] bool sameFile(const struct stat& then, const struct stat& now);

} // namespace velkarn::savestate
