#include "lastfilerecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <climits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkarn::mainwindow {

namespace {

const QString recordName = QStringLiteral("lastfile.cfg");

// Reads at most one path's worth (and its line ending) from a regular file. Non-blocking,
// so a record that names a pipe or a device cannot stall the start.
QByteArray boundedFirstLine(const QString& recordPath)
{
    const QByteArray name = QFile::encodeName(recordPath);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    constexpr qsizetype most = PATH_MAX + 2;
    QByteArray bytes = file.read(most);
    const qsizetype filled = bytes.size();
    const qsizetype end = bytes.indexOf('\n');
    if (end >= 0)
        bytes.truncate(end);
    else if (filled == most)
        return {}; // no line ending within a path's length: not a path
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    if (bytes.size() >= PATH_MAX)
        return {};
    return bytes;
}

} // namespace

QString LastFileRecord::filePath() const { return QDir(folder_).filePath(recordName); }

QString LastFileRecord::read() const
{
    if (folder_.isEmpty())
        return {};
    return QFile::decodeName(boundedFirstLine(filePath()));
}

bool LastFileRecord::write(const QString& path) const
{
    if (folder_.isEmpty() || !QDir().mkpath(folder_))
        return false;
    // A line break in the path would split it into another file's name at the next start.
    const bool fitsOneLine = !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r'));
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray line = (fitsOneLine ? QFile::encodeName(path) : QByteArray()) + "\r\n";
    if (file.write(line) != line.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString recordFolder(const QString& programFolder, const QString& installedBinFolder, const QString& configFolder)
{
    const QString program = QFileInfo(programFolder).canonicalFilePath();
    // A package installs into the system's folders whatever prefix the build was given.
    QStringList installedFolders{installedBinFolder, QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin"),
                                 QStringLiteral("/usr/games"), QStringLiteral("/bin")};
    for (const QString& folder : installedFolders) {
        const QString installed = QFileInfo(folder).canonicalFilePath();
        if (!program.isEmpty() && program == installed)
            return configFolder;
    }
    const QByteArray name = QFile::encodeName(programFolder);
    struct stat info{};
    const bool writable =
        ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(name.constData(), W_OK) == 0;
    return writable ? programFolder : configFolder;
}

} // namespace velkarn::mainwindow
