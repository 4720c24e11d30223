#include "lastfilerecord.h"

#include <QDir>
#include <QFile>

namespace velkarn::mainwindow {

QString LastFileRecord::filePath() const { return QDir(folder_).filePath(QStringLiteral("lastfile.cfg")); }

QString LastFileRecord::read() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray line = file.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QFile::decodeName(line);
}

bool LastFileRecord::write(const QString& path) const
{
    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray line = QFile::encodeName(path) + "\r\n";
    return file.write(line) == line.size();
}

} // namespace velkarn::mainwindow
