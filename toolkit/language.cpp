/*
 * Turns locale variables into the name of a translation catalog. The lookup is passed in as a
 * function, so the choice can be made from the real environment or from a table, and the catalogs
 * on offer can come from the files in a folder.
 */
#include "language.h"

#include <QDir>
#include <QRegularExpression>

namespace velkarn::toolkit {

namespace {

bool isCLocale(const QString& name) { return name == QLatin1String("C") || name == QLatin1String("POSIX"); }

// "de_DE.UTF-8@euro" is "de_DE": the encoding and the modifier do not choose a catalog.
QString bare(QString name)
{
    name = name.section(QLatin1Char('@'), 0, 0);
    return name.section(QLatin1Char('.'), 0, 0);
}

} // namespace

QString pickLanguage(const std::function<QString(const char*)>& variable, const QStringList& offered)
{
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = variable(name);
        if (!locale.isEmpty())
            break;
    }
    QStringList wanted;
    // Compared before the encoding is cut off, so "C.UTF-8" is not C here and LANGUAGE still
    // counts.
    if (!isCLocale(locale))
        wanted = variable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (!locale.isEmpty())
        wanted << locale;
    for (const QString& entry : std::as_const(wanted)) {
        const QString name = bare(entry);
        // English or C ends the search instead of moving on, so "en:de" gives the empty name and
        // not "de".
        if (isCLocale(name) || name == QLatin1String("en") || name.startsWith(QLatin1String("en_")))
            return {};
        if (offered.contains(name))
            return name;
        // A language without the country, or of another country: its one catalog ("pt" finds pt_BR).
        const QString language = name.section(QLatin1Char('_'), 0, 0);
        // With several catalogs for one language, the first in the offered order wins.
        for (const QString& catalog : offered) {
            if (catalog.section(QLatin1Char('_'), 0, 0) == language)
                return catalog;
        }
    }
    return {};
}

QString languageFromEnvironment(const QStringList& offered)
{
    return pickLanguage([](const char* name) { return qEnvironmentVariable(name); }, offered);
}

QStringList catalogsIn(const QString& folder)
{
    // The capture is the catalog's name: "velkarn_pt_BR.qm" gives "pt_BR". Names of another shape
    // are skipped.
    static const QRegularExpression file(QStringLiteral("^velkarn_([A-Za-z]+(?:_[A-Za-z]+)?)\\.qm$"));
    QStringList names;
    for (const QString& entry : QDir(folder).entryList({QStringLiteral("velkarn_*.qm")}, QDir::Files, QDir::Name)) {
        const auto match = file.match(entry);
        if (match.hasMatch())
            names << match.captured(1);
    }
    return names;
}

} // namespace velkarn::toolkit
