#include "lastfilerecord.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace velkarn::mainwindow {

namespace {

const QString recordName = QStringLiteral("lastfile.cfg");

std::optional<QString> firstLine(const QString& recordPath)
{
    QFile file(recordPath);
    if (recordPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray line = file.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QFile::decodeName(line);
}

bool writeLine(const QString& recordPath, const QString& path)
{
    QFile file(recordPath);
    if (recordPath.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray line = QFile::encodeName(path) + "\r\n";
    return file.write(line) == line.size();
}

} // namespace

QString LastFileRecord::filePath() const { return QDir(folder_).filePath(recordName); }

QString LastFileRecord::fallbackFilePath() const
{
    return fallbackFolder_.isEmpty() ? QString() : QDir(fallbackFolder_).filePath(recordName);
}

QString LastFileRecord::read() const
{
    if (auto line = firstLine(filePath()))
        return *line;
    return firstLine(fallbackFilePath()).value_or(QString());
}

bool LastFileRecord::write(const QString& path) const
{
    if (writeLine(filePath(), path))
        return true;
    if (fallbackFolder_.isEmpty() || !QDir().mkpath(fallbackFolder_))
        return false;
    return writeLine(fallbackFilePath(), path);
}

} // namespace velkarn::mainwindow
