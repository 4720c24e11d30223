#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velkarn::commandline {

// What the command line asks of a start: an exit code when it was a job done without
// windows (--help, --version, --show, --set, a usage error), otherwise the file to open
// (absolute; empty for none).
struct Start {
    std::optional<int> exitCode;
    QString file;
};

// Needs a QCoreApplication, and no display.
[[nodiscard]] Start readCommandLine(const QStringList& arguments);

} // namespace velkarn::commandline
