#pragma once

#include <QCoreApplication>
#include <QString>

// The program's own words in the person's language. The program installs one translator at
// start that answers for the context "velkarn" from the catalog of that language; without
// one, or for a text the catalog lacks, the English text is the answer.
namespace velkarn::toolkit {

inline QString tr(const char* text) { return QCoreApplication::translate("velkarn", text); }

// Marks a text for the extractor where it is stored in a table and looked up where shown.
constexpr const char* marked(const char* text) { return text; }

} // namespace velkarn::toolkit
