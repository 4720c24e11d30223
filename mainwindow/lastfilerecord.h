#pragma once

#include <QString>

namespace velkarn::mainwindow {

// lastfile.cfg: one line, the path current at the last close, ended by CR LF.
class LastFileRecord {
public:
    explicit LastFileRecord(QString folder) : folder_(std::move(folder)) {}

    [[nodiscard]] QString filePath() const;
    // The first line without its line ending; empty when there is no readable record.
    [[nodiscard]] QString read() const;
    // Creates or replaces the record; a failure is skipped, as the close must go on.
    bool write(const QString& path) const;

private:
    QString folder_;
};

} // namespace velkarn::mainwindow
