#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QFileDialog;
class QWidget;

namespace velkarn::toolkit {

// A folder for the prompt's side bar, under a name of its own.
struct Shortcut {
    QString label;
    QString folder;
    bool operator==(const Shortcut&) const = default;
};

// What the open-file prompt is asked to show.
struct OpenRequest {
    QString folder;
    QString fileName;        // preselected when not empty
    QStringList nameFilters; // Qt form: "Label (patterns)"
    QString selectedFilter;
    QList<Shortcut> shortcuts; // added to the side bar, labelled for eyes and screen readers
};

// The modal prompt itself, replaced by a fake in tests.
class FilePrompt {
public:
    FilePrompt() = default;
    FilePrompt(const FilePrompt&) = delete;
    FilePrompt& operator=(const FilePrompt&) = delete;
    virtual ~FilePrompt() = default;

    // The chosen file's full path, or nothing when the user cancels.
    virtual std::optional<QString> choose(QWidget* parent, const OpenRequest& request) = 0;
};

class QtFilePrompt final : public FilePrompt {
public:
    std::optional<QString> choose(QWidget* parent, const OpenRequest& request) override;
    static void configure(QFileDialog& dialog, const OpenRequest& request);
};

// The open-file dialog the main window keeps: an initial folder, a filter list written as
// "label|pattern|label|pattern", and the file name, which a cancel leaves as it was.
class OpenFileDialog {
public:
    explicit OpenFileDialog(FilePrompt& prompt) : prompt_(prompt) {}

    void setStartFolder(const QString& folder) { startFolder_ = folder; }
    void setFilter(const QString& filter) { filter_ = filter; }
    void setShortcuts(QList<Shortcut> shortcuts) { shortcuts_ = std::move(shortcuts); }
    void setFileName(const QString& fileName) { fileName_ = fileName; }
    [[nodiscard]] const QString& fileName() const { return fileName_; }

    // Modal. Returns whether a file was picked; cancelling is not an error.
    bool showOpen(QWidget* parent);

    [[nodiscard]] OpenRequest request() const;

private:
    FilePrompt& prompt_;
    QString startFolder_;
    QString filter_;
    QList<Shortcut> shortcuts_;
    QString fileName_;
};

} // namespace velkarn::toolkit
