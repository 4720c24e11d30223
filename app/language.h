#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

// The person's language for the whole program: the program's catalog answers the windows
// (the context "velkarn") and the core (through its words seam), and Qt's own catalog its
// dialogs and buttons. English, the source, needs neither.
namespace velkarn::app {

class ProgramTranslator final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};

class Language {
public:
    // Loads the catalog named language ("de") from folder, and Qt's; an empty name is English.
    Language(const QString& folder, const QString& language);
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;
    ~Language();

    // Installs both in the application running now (the command line's, then the windows').
    void install() const;
    [[nodiscard]] QString name() const { return name_; }

private:
    QString name_;
    std::unique_ptr<ProgramTranslator> program_;
    std::unique_ptr<QTranslator> qt_;
};

// Where the catalogs are: share/velkarn/translations beside the program's bin folder, in the
// build tree as installed.
[[nodiscard]] QString catalogFolder();

} // namespace velkarn::app
