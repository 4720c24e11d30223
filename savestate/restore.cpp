/*
 * Checks everything it can before touching the disk, then swaps two files' contents in three steps
 * ordered so that a failure can be undone. The file's present bytes are first written to a new
 * file, then the backup's bytes go into the file, and last the new file takes the backup's name.
 * Until that last step the old backup stays in place. One open of the file serves the read, the
 * identity check and any in-place write.
 */
#include "savestate/restore.h"

#include "savestate/files/fieldfile.h"
#include "savestate/files/newfile.h"
#include "savestate/files/wholefile.h"
#include "savestate/formats/format.h"

namespace velkarn::savestate {

RestoreOutcome restoreBackup(const std::filesystem::path& path, const Bytes& shown, std::string_view chosen)
{
    const std::filesystem::path backup = backupPath(path);
    const std::string where = path.string();
    const auto refused = [](Failure failure) { return RestoreOutcome{std::move(failure), std::nullopt}; };
    if (!std::filesystem::is_regular_file(backup))
        return refused(Failure{Fault::NoBackup, backup.string()});
    // The backup must be a state this program edits; the file only what the window showed.
    OpenState saved = OpenState::open(backup);
    if (!saved.ok())
        return refused(*saved.refusal());
    auto file = FieldFile::open(path, FieldFile::Mode::ReadWrite);
    if (!file)
        return refused(file.failure());
    auto current = formats::readWhole(file.value());
    if (!current) {
        Failure failure = current.failure();
        failure.path = where;
        return refused(std::move(failure));
    }
    const Bytes& fileBytes = current.value();
    if (fileBytes != shown)
        return {Failure{Fault::ChangedSinceShown, where}, OpenState::of(path, fileBytes, chosen, OpenState::Unheld::OpensDefault)};
    // Dereferencing is sound because a state without a refusal has its bytes: decoded() stores
    // them before it looks at any format. The reference points into saved, which has to outlive
    // it.
    const Bytes& backupBytes = *saved.bytes();
    const auto failed = [&](int error) {
        return refused(Failure{.kind = Fault::RestoreFailed, .path = where, .error = error});
    };

    // 1. The file's bytes, flushed under a new name beside the backup.
    NewFile newBackup(backup);
    if (newBackup.error() != 0)
        return failed(newBackup.error());
    // Only read and write bits carry over, so a file of mode 0755 gives a backup of mode 0644.
    if (::fchmod(newBackup.descriptor(), file.value().identity().st_mode & 0666) != 0)
        return failed(errno);
    if (const int error = newBackup.append(fileBytes); error != 0)
        return failed(error);
    if (const int error = newBackup.finish(); error != 0)
        return failed(error);

    // 2. The backup's bytes into the file.
    const OpenState before = OpenState::of(path, fileBytes);
    // The test looks at the file, not the backup: bytes that form no state fail ok() and go
    // through replacement, as does any difference in length.
    const bool inPlace = before.ok() && !before.compressed() && backupBytes.size() == fileBytes.size();
    // A link's target is replaced, never the link.
    std::error_code ignored;
    const std::filesystem::path target = std::filesystem::canonical(path, ignored);
    // On an error canonical() returns an empty path, so the path as given is used.
    const std::filesystem::path written = ignored ? path : target;
    // Returns 0 on success; EIO stands in when a failure carries no error number, so that it
    // cannot pass for success.
    const auto putBack = [&]() -> int {
        // The file's own bytes again, from memory.
        if (inPlace) {
            auto again = FieldFile::open(path, FieldFile::Mode::ReadWrite);
            if (!again)
                return again.failure().error ? again.failure().error : EIO;
            return again.value().overwrite(fileBytes);
        }
        auto status = replaceWhole(path, file.value().identity(), written, fileBytes, false);
        return status ? 0 : (status.failure().error ? status.failure().error : EIO);
    };
    if (inPlace) {
        if (const int error = file.value().overwrite(backupBytes); error != 0) {
            if (file.value().overwrite(fileBytes) != 0)
                return refused(Failure{.kind = Fault::RestoreHalfDoneInPlace, .path = where, .error = error,
                                       .backupPath = backup.string()});
            return failed(error);
        }
    } else if (auto replaced = replaceWhole(path, file.value().identity(), written, backupBytes); !replaced) {
        if (replaced.failure().kind == Fault::ChangedOnDisk)
            return refused(Failure{Fault::ChangedSinceShown, where});
        return failed(replaced.failure().error);
    }

    // 3. The file's bytes take the backup's name.
    if (const int error = newBackup.takeName(backup); error != 0) {
        // By now the file holds the backup's bytes. If they cannot be undone, the new file still
        // has the old ones, so it is kept and named in the failure.
        if (putBack() != 0) {
            newBackup.keep();
            return refused(Failure{.kind = Fault::RestoreHalfDoneRenamed, .path = where, .error = error,
                                   .backupPath = backup.string(), .keptPath = newBackup.name()});
        }
        return failed(error);
    }
    (void)newBackup.flushFolder();
    return {std::nullopt, OpenState::of(path, backupBytes, chosen, OpenState::Unheld::OpensDefault)};
}

} // namespace velkarn::savestate
