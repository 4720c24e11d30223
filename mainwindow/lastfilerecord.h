#pragma once

#include <QString>

namespace velkarn::mainwindow {

// lastfile.cfg: one line, the path current at the last close, ended by CR LF. It lives
// beside the executable; where that folder cannot be written (an installed copy), it
// lives in the fallback folder, the user's configuration folder.
class LastFileRecord {
public:
    LastFileRecord(QString folder, QString fallbackFolder)
        : folder_(std::move(folder)), fallbackFolder_(std::move(fallbackFolder))
    {
    }

    [[nodiscard]] QString filePath() const;
    [[nodiscard]] QString fallbackFilePath() const;
    // The first line without its line ending, from the record beside the executable when
    // there is one; empty when there is no readable record.
    [[nodiscard]] QString read() const;
    // Creates or replaces the record; a failure is skipped, as the close must go on.
    bool write(const QString& path) const;

private:
    QString folder_;
    QString fallbackFolder_;
};

} // namespace velkarn::mainwindow
