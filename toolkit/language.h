#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Which of the languages Velkarn has a catalog for the person reads, from the variables GNU
// programs read and in their order: LANGUAGE (a list, "de:fr"), then the first set of LC_ALL,
// LC_MESSAGES and LANG. Read here rather than through setlocale, which gives "C" on a machine
// where the locale was never generated (a fresh Debian has only C.UTF-8). As gettext does,
// LANGUAGE counts only where the locale is not C or POSIX.
namespace velkarn::toolkit {

// The catalog's name ("de", "pt_BR") among those offered; empty for English, the source.
[[nodiscard]] QString pickLanguage(const std::function<QString(const char*)>& variable, const QStringList& offered);

// The same from this process's environment.
[[nodiscard]] QString languageFromEnvironment(const QStringList& offered);

// The catalogs in a folder, by the names of their files ("velkarn_de.qm" offers "de").
[[nodiscard]] QStringList catalogsIn(const QString& folder);

} // namespace velkarn::toolkit
