/*
 * Keeps the list in memory and, when a folder was given, mirrors it to a settings file. Each
 * change builds a new list and passes it to store, which replaces the memory copy before writing
 * and syncing.
 */
#include "recentfiles.h"

#include <QDir>
#include <QSettings>

namespace velkarn::mainwindow {

namespace {

const QString key = QStringLiteral("recent/files");

} // namespace

RecentFiles::RecentFiles(const QString& folder)
{
    if (folder.isEmpty())
        return;
    // QSettings writes its file whole under a new name and renames it, as every small file of ours.
    settings_ = std::make_unique<QSettings>(QDir(folder).filePath(QStringLiteral("recent.conf")), QSettings::IniFormat);
    // The file may hold anything, so the list's rules are applied again here; the cleaned list is
    // not written back until the next change.
    files_ = settings_->value(key).toStringList();
    files_.removeAll(QString());
    files_.removeDuplicates();
    while (files_.size() > most)
        files_.removeLast();
}

RecentFiles::~RecentFiles() = default;

QStringList RecentFiles::files() const { return files_; }

void RecentFiles::add(const QString& path)
{
    if (path.isEmpty())
        return;
    QStringList files = files_;
    // Taking the path out first moves a known one to the front. Paths compare exactly, so two
    // spellings of one file are two entries.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > most)
        files.removeLast();
    store(files);
}

void RecentFiles::remove(const QString& path)
{
    QStringList files = files_;
    files.removeAll(path);
    store(files);
}

void RecentFiles::clear() { store({}); }

void RecentFiles::store(const QStringList& files)
{
    files_ = files;
    if (!settings_)
        return;
    settings_->setValue(key, files_);
    settings_->sync();
}

} // namespace velkarn::mainwindow
