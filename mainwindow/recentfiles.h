#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace velkarn::mainwindow {

// The files last made current, newest first, no file twice, at most eight. Kept in
// recent.conf in the given folder (the user's configuration folder for a real run); with
// no folder, kept for this run only.
class RecentFiles {
public:
    static constexpr int most = 8;

    explicit RecentFiles(const QString& folder);
    ~RecentFiles();
    RecentFiles(const RecentFiles&) = delete;
    RecentFiles& operator=(const RecentFiles&) = delete;

    [[nodiscard]] QStringList files() const;
    void add(const QString& path);
    void remove(const QString& path);
    void clear();

private:
    void store(const QStringList& files);

    std::unique_ptr<QSettings> settings_;
    QStringList files_;
};

} // namespace velkarn::mainwindow
