/*
 * Turns the program's arguments into either a finished run with an exit code or the path of a file
 * to carry on with. readCommandLine() declares the options, refuses combinations that do not fit
 * together, and then passes the work to script::show(), script::set() or writeThumbnail(). Those
 * runs and the usage errors put an exit code in the first member of Start; when none of the three
 * is asked for, that member is empty and the second holds the file. What the script commands
 * return as text reaches the terminal through finish(), while usageError() prints the complaints
 * found here.
 */
#include "options.h"

#include "savestate/faults/failure.h"
#include "savestate/game/fields.h"
#include "savestate/game/names.h"
#include "savestate/game/party.h"
#include "scriptcommands.h"
#include "toolkit/paths.h"
#include "toolkit/words.h"

#include "toolkit/pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QCommandLineOption>
#include <QFile>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace velkarn::commandline {

namespace {

// Builds the field part of the help from the core's own tables, so a field added there shows up
// here. The first character stands for all of them: if its command name is mario, the prefix is
// "mario." and the key mario.level is listed as level. Keys with another character's prefix match
// neither branch and are left out, so a field that only such a character had would not be listed.
QString fieldList()
{
    QStringList party;
    QStringList perCharacter;
    QStringList characters;
    for (const savestate::CharacterInfo& character : savestate::party)
        characters << toolkit::fromCore(character.commandName);
    // first() needs at least one entry, so the party table must not be empty.
    const QString first = characters.first() + QLatin1Char('.');
    for (const savestate::Field& named : savestate::numberFields()) {
        const QString name = toolkit::fromCore(named.key);
        if (!name.contains(QLatin1Char('.')))
            party << name;
        else if (name.startsWith(first))
            perCharacter << (named.writable ? name.mid(first.size())
                                            : toolkit::tr("%1 (shown, never written)").arg(name.mid(first.size())));
    }
    // All three lists go in with one arg() call, which fills the places by number in a single
    // pass: %3 may stand before %2, and a percent sign inside a name is not taken for another
    // place.
    return toolkit::tr("Fields: %1; and for each of %3 (as in mario.level): %2.\n"
                          "The inventory: items, special-items, equipment (NAME,NAME,... in slot order; empty for "
                          "none), and for each character weapon, armor, accessory (a NAME, or none), as in "
                          "mario.weapon=Hammer. Item names are the game's, case-blind (\"Lazy Shell Weapon\", "
                          "\"Lazy Shell Armor\"); an ID Velkarn does not know reads unknown-0x85.")
        .arg(party.join(QLatin1String(", ")), perCharacter.join(QLatin1String(", ")),
             characters.join(QLatin1String(", ")));
}

// Returns the code as well as printing, so a check can refuse in a single return statement.
int usageError(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return savestate::exitcode::badUsage;
}

// Adds no line end of its own: the text in Output must already carry it, as the refusal built in
// writeThumbnail() does.
int finish(const script::Output& output)
{
    std::fputs(output.out.c_str(), stdout);
    std::fputs(output.err.c_str(), stderr);
    return output.code;
}

// The file manager's thumbnailer: reads FILE alone and writes OUTPUT alone, all at once from
// memory, so a refusal writes nothing and nothing else is touched (GNOME runs it in a sandbox
// that holds only those two).
int writeThumbnail(const QString& file, const QString& output, int longest, const std::string& slot)
{
    const script::Thumbnail found = script::thumbnail(toolkit::localPath(file), slot);
    // Returns before OUTPUT is opened, so a picture already there stays as it was.
    if (!found.picture)
        return finish(found.refusal);
    const QImage image = toolkit::fittedInto(
        toolkit::imageOf(found.picture->width, found.picture->height, found.picture->rgb), longest);
    QByteArray png;
    // The buffer writes into png and does not own it, so png has to outlive it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Every failure after the picture was found ends here, with the same fault and exit code; only
    // the detail differs. The callers pass 0 as the error number and give the reason in words.
    const auto refused = [&](int error, const std::string& detail) {
        return finish({savestate::exitcode::writeFailed, {},
                       savestate::describe(savestate::Failure{.kind = savestate::Fault::PictureNotWritten,
                                                              .path = output.toStdString(),
                                                              .error = error,
                                                              .detail = detail}) +
                           "\n"});
    };
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return refused(0, toolkit::tr("the picture could not be made a PNG").toStdString());
    QFile out(output);
    // From here an earlier OUTPUT is emptied, which is why the PNG is complete in memory first.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return refused(0, out.errorString().toStdString());
    // QFile buffers what it is given, so a full disk may show only at flush(); the count from
    // write() alone would not prove success.
    if (out.write(png) != png.size() || !out.flush()) {
        // Taken before close() and remove(), which reset the file's error.
        const std::string reason = out.errorString().toStdString();
        out.close();
        // Leaves no half-written PNG behind to be mistaken for a picture.
        out.remove();
        return refused(0, reason);
    }
    return savestate::exitcode::done;
}

} // namespace

Start readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        toolkit::tr("Edit the coins, frog coins, cookies and party stats of a Super Mario RPG save state.\n\n"
                       "From a script: --show FILE prints every field; --set NAME=VALUE ... FILE writes them.\n%1\n"
                       "Exit codes: 0 done, 1 bad usage, 2 bad value, 3 file refused, 4 write failed.")
            .arg(fieldList()));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption show(QStringLiteral("show"), toolkit::tr("Print every field of FILE and exit."));
    const QCommandLineOption json(QStringLiteral("json"), toolkit::tr("With --show: print JSON."));
    const QCommandLineOption set(QStringLiteral("set"),
                                 toolkit::tr("Write VALUE to the field NAME of FILE (repeat for more) and exit. "
                                             "VALUE is written the same in every language, as scripts write "
                                             "it: digits, a dot before a fraction, no grouping (1000, 12.5)."),
                                 QStringLiteral("NAME=VALUE"));
    const QCommandLineOption backup(QStringLiteral("backup"), toolkit::tr("With --set: copy FILE to FILE.bak first."));
    const QCommandLineOption slot(QStringLiteral("slot"),
                                  toolkit::tr("With --show, --set or --thumbnail, of a file of several states (bsnes's Game.bsz): "
                                                 "the state, 1 to 9, undo, redo or a managed state's name."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption thumbnail(QStringLiteral("thumbnail"),
                                       toolkit::tr("Write the picture of the screen kept with the state FILE "
                                                   "--show shows to OUTPUT as a PNG, and exit (a file manager's "
                                                   "thumbnailer)."),
                                       QStringLiteral("OUTPUT"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  toolkit::tr("With --thumbnail: the picture's longer side at most N pixels, "
                                              "128, 256, 512 or 1024 (256 when not given); never enlarged."),
                                  QStringLiteral("N"));
    parser.addOptions({show, json, set, backup, slot, thumbnail, size});
    parser.addPositionalArgument(QStringLiteral("file"), toolkit::tr("The save state to open."),
                                 QStringLiteral("[FILE]"));
    // Does not return for --help, --version or an unknown option: Qt prints its text and ends the
    // process here.
    parser.process(arguments);

    const QStringList files = parser.positionalArguments();
    // One file is edited at a time; a second name is a mistake to point out, not to drop.
    if (files.size() > 1)
        return {usageError(toolkit::tr("Unexpected argument '%1': velkarn opens one FILE.").arg(files.at(1))), {}};
    const QString file = files.isEmpty() ? QString() : QFileInfo(files.first()).absoluteFilePath();

    // After the next two checks at most one of these three is true, and the code below relies on
    // that, both to name the option in its message and to pick the branch.
    const bool showing = parser.isSet(show);
    const bool setting = parser.isSet(set);
    const bool picturing = parser.isSet(thumbnail);
    if (showing && setting)
        return {usageError(toolkit::tr("--show and --set cannot go together.")), {}};
    if (picturing && (showing || setting))
        return {usageError(toolkit::tr("--thumbnail goes alone, without --show or --set.")), {}};
    if (parser.isSet(size) && !picturing)
        return {usageError(toolkit::tr("--size goes with --thumbnail.")), {}};
    if (parser.isSet(json) && !showing)
        return {usageError(toolkit::tr("--json goes with --show.")), {}};
    if (parser.isSet(backup) && !setting)
        return {usageError(toolkit::tr("--backup goes with --set.")), {}};
    if (parser.isSet(slot) && !showing && !setting && !picturing)
        return {usageError(toolkit::tr("--slot goes with --show, --set or --thumbnail.")), {}};
    const std::string slotName = parser.value(slot).toStdString();
    if ((showing || setting || picturing) && file.isEmpty())
        return {usageError(toolkit::tr("--%1 needs a FILE.")
                               .arg(showing   ? QStringLiteral("show")
                                    : setting ? QStringLiteral("set")
                                              : QStringLiteral("thumbnail"))),
                {}};
    if (picturing) {
        int longest = 256;
        if (parser.isSet(size)) {
            const QString given = parser.value(size);
            // Compared as text, so "0256" or "256px" is refused and toInt() below cannot fail.
            if (given != QLatin1String("128") && given != QLatin1String("256") && given != QLatin1String("512") &&
                given != QLatin1String("1024"))
                return {usageError(toolkit::tr("--size takes 128, 256, 512 or 1024, not '%1'.").arg(given)), {}};
            longest = given.toInt();
        }
        // Takes the path as it was typed, not the absolute one in file.
        return {writeThumbnail(QFileInfo(files.first()).filePath(), parser.value(thumbnail), longest, slotName), {}};
    }
    if (showing)
        return {finish(script::show(toolkit::localPath(file), parser.isSet(json), slotName)), {}};
    if (setting) {
        // Collected in full before script::set() is called once, so a malformed pair anywhere on
        // the line stops the run before the file is touched.
        std::vector<std::pair<std::string, std::string>> assignments;
        for (const QString& pair : parser.values(set)) {
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            // Covers both a missing sign (-1) and an empty name (0). Only the first sign splits:
            // in mario.level=12 it is at 11, giving mario.level and 12. An empty value passes, as
            // in equipment= for none.
            if (equals <= 0)
                return {usageError(toolkit::tr("--set takes NAME=VALUE, not '%1'.").arg(pair)), {}};
            assignments.emplace_back(pair.left(equals).toStdString(), pair.mid(equals + 1).toStdString());
        }
        return {finish(script::set(toolkit::localPath(file), assignments, parser.isSet(backup), slotName)), {}};
    }
    // No exit code means the caller goes on; file is empty when no FILE was named.
    return {std::nullopt, file};
}

} // namespace velkarn::commandline
