#pragma once

#include <QFile>
#include <QString>

#include <filesystem>
#include <string>

namespace velkarn::toolkit {

// File names go to the system in its own encoding, so a path the dialog gave us opens
// exactly that file whatever letters it holds.
[[nodiscard]] inline std::filesystem::path localPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

[[nodiscard]] inline QString fromCore(const std::string& text) { return QString::fromLocal8Bit(text); }

} // namespace velkarn::toolkit
