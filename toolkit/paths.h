#pragma once

#include <QFile>
#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace velkarn::toolkit {

// File names go to the system in its own encoding, so a path the dialog gave us opens
// exactly that file whatever letters it holds.
[[nodiscard]] inline std::filesystem::path localPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// And back: a path the core holds, as the dialog would give it.
[[nodiscard]] inline QString pathText(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// The core's texts are UTF-8 (a path in a message among them, as Linux names files).
[[nodiscard]] inline QString fromCore(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace velkarn::toolkit
