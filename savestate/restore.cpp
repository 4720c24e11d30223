#include "restore.h"

#include "fieldfile.h"
#include "formats/format.h"
#include "newfile.h"
#include "state.h"
#include "wholefile.h"

namespace velkarn::savestate {

namespace {

// The bytes of the file open as file, whole.
Result<Bytes> bytesOf(const FieldFile& file)
{
    auto bytes = formats::readWhole(file);
    if (!bytes) {
        Failure failure = bytes.failure();
        failure.path = file.path().string();
        return failure;
    }
    return bytes;
}

} // namespace

Result<Bytes> wholeFile(const std::filesystem::path& path)
{
    auto file = FieldFile::open(path, FieldFile::Mode::Read);
    if (!file)
        return file.failure();
    return bytesOf(file.value());
}

Status restoreBackup(const std::filesystem::path& path, const Bytes& shown)
{
    const std::filesystem::path backup = backupPath(path);
    const std::string where = path.string();
    if (!std::filesystem::is_regular_file(backup))
        return Failure{Fault::NoBackup, backup.string()};
    // The backup must be a state this program edits; the file only what the window showed.
    if (auto state = State::open(backup, FieldFile::Mode::Read); !state)
        return state.failure();
    auto file = FieldFile::open(path, FieldFile::Mode::ReadWrite);
    if (!file)
        return file.failure();
    auto current = bytesOf(file.value());
    if (!current)
        return current.failure();
    if (current.value() != shown)
        return Failure{Fault::ChangedSinceShown, where};
    auto restored = wholeFile(backup);
    if (!restored)
        return restored.failure();
    const Bytes& fileBytes = current.value();
    const Bytes& backupBytes = restored.value();
    const auto failed = [&](int error) -> Status { return Failure{.kind = Fault::RestoreFailed, .path = where, .error = error}; };

    // 1. The file's bytes, flushed under a new name beside the backup.
    NewFile newBackup(backup);
    if (newBackup.error() != 0)
        return failed(newBackup.error());
    if (::fchmod(newBackup.descriptor(), file.value().identity().st_mode & 0666) != 0)
        return failed(errno);
    if (const int error = newBackup.append(fileBytes); error != 0)
        return failed(error);
    if (const int error = newBackup.finish(); error != 0)
        return failed(error);

    // 2. The backup's bytes into the file.
    const auto bare = State::open(path, FieldFile::Mode::Read);
    const bool inPlace = bare && !bare.value().compressed() && backupBytes.size() == fileBytes.size();
    // A link's target is replaced, never the link.
    std::error_code ignored;
    const std::filesystem::path target = std::filesystem::canonical(path, ignored);
    const std::filesystem::path written = ignored ? path : target;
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
                return Failure{.kind = Fault::RestoreHalfDone, .path = where, .error = error,
                               .detail = "The file " + inQuotes(where) + " may hold parts of both; its own bytes are "
                                         "unchanged in " + inQuotes(backup.string()) + "."};
            return failed(error);
        }
    } else if (auto replaced = replaceWhole(path, file.value().identity(), written, backupBytes); !replaced) {
        if (replaced.failure().kind == Fault::ChangedOnDisk)
            return Failure{Fault::ChangedSinceShown, where};
        return failed(replaced.failure().error);
    }

    // 3. The file's bytes take the backup's name.
    if (const int error = newBackup.takeName(backup); error != 0) {
        if (putBack() != 0) {
            newBackup.keep();
            return Failure{.kind = Fault::RestoreHalfDone, .path = where, .error = error,
                           .detail = "The file " + inQuotes(where) + " now holds the backup's bytes, " +
                                     inQuotes(backup.string()) + " still holds them too, and the file's own bytes are in " +
                                     inQuotes(newBackup.name()) + "."};
        }
        return failed(error);
    }
    (void)newBackup.flushFolder();
    return success();
}

} // namespace velkarn::savestate
