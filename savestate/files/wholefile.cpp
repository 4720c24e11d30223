/*
 * Writes a backup or a replacement by building a complete new file beside the target and renaming
 * it into place. Both paths run in one order: create, set the mode, fill, finish, take the name,
 * flush the folder. A return before takeName succeeds lets NewFile's destructor remove the
 * unfinished file, so the error paths need no cleanup of their own.
 */
#include "savestate/files/wholefile.h"

#include "savestate/files/newfile.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace velkarn::savestate {

bool sameFile(const struct stat& then, const struct stat& now)
{
    // A file renamed over the old one shows in the inode, and a rewrite in place that keeps the
    // size shows in the modification time, compared down to nanoseconds.
    return then.st_dev == now.st_dev && then.st_ino == now.st_ino && then.st_size == now.st_size &&
           then.st_mtim.tv_sec == now.st_mtim.tv_sec && then.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
}

std::filesystem::path backupPath(const std::filesystem::path& path)
{
    auto copy = path;
    // Appends to the name itself, without a separator and keeping the extension: "a.state" becomes
    // "a.state.bak".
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
    // lstat looks at the name itself, so a link to a folder passes and is later replaced. A real
    // folder is refused early, since rename cannot put a file over it.
    if (::lstat(target.c_str(), &there) == 0 && S_ISDIR(there.st_mode))
        return refused(0, words::tr("a folder has that name"));

    NewFile copy(target);
    if (copy.error() != 0)
        return refused(copy.error());
    // mkostemp creates the file for its owner alone, so the mode is set explicitly. The mask drops
    // execute and set-id bits: 0755 becomes 0644.
    if (::fchmod(copy.descriptor(), permissions & 0666) != 0)
        return refused(errno);

    std::vector<std::uint8_t> buffer(1 << 16);
    // Copies in pieces of up to 65,536 bytes: a file of 300,983 takes four full ones and a last of
    // 38,839. An empty file skips the loop and gives an empty backup.
    for (std::int64_t offset = 0; offset < file.size();) {
        const auto take = static_cast<std::size_t>(std::min<std::int64_t>(file.size() - offset, buffer.size()));
        const auto chunk = std::span(buffer).first(take);
        // readAt reports only success or failure, so EIO stands for whatever went wrong.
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
                    const std::filesystem::path& target, std::span<const std::uint8_t> bytes, bool checkUnchanged)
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
    // Keeps the permission, set-id and sticky bits and strips the file type that st_mode also
    // carries.
    if (::fchmod(replacement.descriptor(), original.st_mode & 07777) != 0)
        return failed(errno);
    if (const int error = replacement.append(bytes); error != 0)
        return failed(error);
    if (const int error = replacement.finish(); error != 0)
        return failed(error);

    struct stat now{};
    // Checked after the slow writing and flushing, so that changes made meanwhile are noticed. A
    // target that can no longer be examined counts as changed.
    if (checkUnchanged && (::stat(target.c_str(), &now) != 0 || !sameFile(original, now)))
        return Failure{Fault::ChangedOnDisk, path.string()};
    if (const int error = replacement.takeName(target); error != 0)
        return failed(error);
    // The rename has already happened, so this has its own fault: the target holds the new bytes,
    // unlike after the failures above.
    if (const int error = replacement.flushFolder(); error != 0)
        return Failure{.kind = Fault::FolderNotFlushed, .path = path.string(), .error = error};
    return success();
}

} // namespace velkarn::savestate
