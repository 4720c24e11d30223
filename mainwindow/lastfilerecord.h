#pragma once

#include <QString>

namespace velkarn::mainwindow {

// lastfile.cfg: one line, the path current at the last close, ended by CR LF. It is read
// and written in one folder only, so the file a user last worked on is the one that
// comes back.
class LastFileRecord {
public:
    explicit LastFileRecord(QString folder) : folder_(std::move(folder)) {}

    [[nodiscard]] QString filePath() const;
    // The first line without its line ending; empty when there is no record, when it is
    // not a regular file, or when the line is longer than any path can be.
    [[nodiscard]] QString read() const;
    // Creates or replaces the record as a whole. A path that cannot be kept on one line
    // is not remembered: the record holds an empty line. Failures are skipped, as the
    // close must go on.
    bool write(const QString& path) const;

private:
    QString folder_;
};

// Where the record lives: beside the program for a copy run from its build or a portable
// folder; in the user's configuration folder for an installed copy (its program in the
// installed bin folder or a system one such as /usr/bin), so nothing is written into a system folder, and for a copy
// beside which the user cannot write.
[[nodiscard]] QString recordFolder(const QString& programFolder, const QString& installedBinFolder,
                                   const QString& configFolder);

} // namespace velkarn::mainwindow
