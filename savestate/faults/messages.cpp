// Every sentence the core gives a person is made here: from a failure's kind and facts, and
// for a file that changed on disk.
#include "savestate/faults/failure.h"

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace velkarn::savestate {

using words::Arg;
using words::fill;
using words::tr;

namespace {

// The facts every sentence may name, by the placeholders' names.
std::string quoted(const std::string& path) { return inQuotes(path); }

// The hint that ends the messages for an empty box, a non-number and a value out of range. The
// limits come from the field's width, so the range shown changes when a field's width does.
std::string rangeText(const std::optional<SaveField>& field)
{
    // Without a field the width counts as 1, so a failure raised before any field is known still
    // gets a complete sentence.
    const int width = field ? field->width : 1;
    return fill(tr("Enter a whole number from {min} to {max}."),
                {{"min", minimumOf(width)}, {"max", maximumOf(width)}});
}

// A field by the caller's name for it, or by its place in the file.
std::string fieldName(const std::optional<SaveField>& field, std::int64_t position, const Naming& naming)
{
    // An empty name stands for two cases at once: no field was given, or the caller's naming has
    // no name for it. Both fall through to the position.
    std::string name = field ? nameOf(*field, naming) : std::string();
    return name.empty() ? fill(tr("position {position}"), {{"position", position}}) : name;
}

// Turns the fields that may hold new values into names, in the order the failure lists them. An
// empty result has a meaning of its own to aftermath(), so the names must not be filtered here.
std::vector<std::string> fieldNames(const Failure& f, const Naming& naming)
{
    std::vector<std::string> names;
    // The two lists are paired by index and positions may be the shorter: with three fields and
    // one position, the second and third get 0, which shows only if such a field has no name.
    // Positions beyond the last field are left out, so a place without an entry in fields is never
    // reported.
    for (std::size_t i = 0; i < f.fields.size(); ++i)
        names.push_back(fieldName(f.fields[i], i < f.positions.size() ? f.positions[i] : 0, naming));
    return names;
}

// A sentence that follows another. (Appended rather than "lit" + a temporary, which GCC 12
// warns of wrongly.)
std::string following(std::string sentence) { return sentence.insert(0, 1, ' '); }

// What became of the fields after a write failed part-way: a sentence of its own.
std::string aftermath(const Failure& f, const Naming& naming)
{
    // Three outcomes are told apart by two facts. No fields: the old values are back. Fields and a
    // secondError: they were put back, but the flush after that failed. Fields and no secondError:
    // putting them back failed. A writer that leaves fields empty therefore promises the user an
    // unchanged file.
    const std::vector<std::string> names = fieldNames(f, naming);
    if (names.empty())
        return following(tr("The values already written were put back; the file is as it was."));
    // Tested after the empty list, so a secondError without fields is not reported at all.
    if (f.secondError != 0)
        return following(fill(tr("The earlier values were put back, but flushing them to disk failed too ({reason}), so "
                             "should the system stop now these may hold new values: {fields}."),
                              {{"reason", reasonFor(f.secondError)}, {"fields", words::allOf(names)}}));
    return following(fill(tr("Putting back the earlier values failed too, so these may now hold new values: {fields}."),
                          {{"fields", words::allOf(names)}}));
}

// A box's message begins with the box's name when the caller names it.
std::string inBox(const Failure& f, const Naming& naming, const std::string& message)
{
    // No fallback to a position here, unlike fieldName(): a message without a box name stands
    // alone, with no prefix.
    const std::string name = f.field ? nameOf(*f.field, naming) : std::string();
    return name.empty() ? message : fill(tr("{box}: {message}"), {{"box", name}, {"message", message}});
}

// The item a fault is about, by the table's name, or as the command line writes an ID not in it.
std::string itemName(const Failure& f) { return inventory::itemName(static_cast<std::uint8_t>(f.value & 0xFF)); }

// Empty when the failure carries no pocket, which would leave a gap in the sentence, so whoever
// raises a pocket fault has to set it.
std::string pocketName(const Failure& f) { return f.pocket ? inventory::pocketLabel(*f.pocket) : std::string(); }

// The system's reason in the person's language where Velkarn knows the error; glibc's English
// words otherwise.
std::string systemReason(int error)
{
    // A full disk or quota does not appear among these cases because reasonFor() answers both
    // before it calls this.
    switch (error) {
    case EACCES: return tr("Permission denied");
    case EPERM: return tr("Operation not permitted");
    case ENOENT: return tr("No such file or directory");
    case EROFS: return tr("Read-only file system");
    case EIO: return tr("Input/output error");
    case EISDIR: return tr("Is a directory");
    case ENOTDIR: return tr("Not a directory");
    case EBUSY: return tr("Device or resource busy");
    case ENAMETOOLONG: return tr("File name too long");
    case ETXTBSY: return tr("Text file busy");
    // The returned std::string copies the text at once, which matters because a later strerror()
    // call may overwrite the buffer it points to.
    default: return std::strerror(error);
    }
}

} // namespace

// The length is counted in bytes of text, without the quotes and the dots. With a longest of 24, a
// text of 30 bytes becomes 24 bytes and "..." inside quotes, 29 in all, while one of exactly 24 is
// shown whole. An empty text gives a bare pair of quotes.
std::string inQuotes(std::string_view text, std::size_t longest)
{
    std::string result(1, '"');
    // Starting at 0 is valid even for an empty text, and substr() stops at the end by itself, so
    // the default npos takes everything and the test below is then never true.
    result.append(text.substr(0, longest));
    if (text.size() > longest)
        result.append("...");
    result.push_back('"');
    return result;
}

// "Slot 1", "Slot 2" and "Undo Last Save"
std::string listed(const std::vector<std::string>& names)
{
    std::vector<std::string> quoted;
    // Names of states are quoted whole, without a limit, since the user has to be able to repeat
    // one exactly to choose it.
    for (const std::string& name : names)
        quoted.push_back(inQuotes(name));
    return words::allOf(quoted);
}

// Returns a fragment without a full stop; the sentences in describe() put their own punctuation
// after {reason}.
std::string reasonFor(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return tr("the disk is full");
    return systemReason(error);
}

// The one place that sorts faults: exitCodeOf() and refusedByContent() both derive from it, so
// moving a kind to another group also changes the exit code or how callers treat the file. The
// switch has no default, which lets a compiler warn when a new Fault is not sorted here.
Category categoryOf(Fault kind)
{
    switch (kind) {
    case Fault::NoFileChosen:
    case Fault::Missing:
    case Fault::IsFolder:
    case Fault::NotRegular:
    case Fault::NotReadable:
    case Fault::NotWritable:
    case Fault::CannotOpen:
    case Fault::CannotStat:
    case Fault::ReadFailed:
    // TooShort belongs with the file faults, so refusedByContent() is false for it, although its
    // exit code is the same as for refused content.
    case Fault::TooShort: return Category::File;
    case Fault::ReadCutShort:
    case Fault::ReadNotToEnd:
    case Fault::NotAState:
    case Fault::OtherEmulator:
    case Fault::UnknownLayout:
    case Fault::Damaged:
    case Fault::RegionTooShort:
    case Fault::DamagedOrTooNew:
    case Fault::TooLarge:
    case Fault::OutOfMemory:
    // Running out of memory and a missing picture count as content too, so refusedByContent() is
    // true for them even where the state itself may be sound.
    case Fault::NoPicture: return Category::Content;
    case Fault::BoxEmpty:
    case Fault::NotANumber:
    case Fault::OutOfRange:
    case Fault::ValueDoesNotFit:
    case Fault::NotInPocket:
    case Fault::WasteBasketKept:
    case Fault::TooManyItems:
    case Fault::CannotWear:
    case Fault::UnknownItem:
    // ShownOnly names a known field that takes no value, so it exits with badValue (2), while a
    // field name that does not exist is a usage fault and exits with badUsage (1).
    case Fault::ShownOnly: return Category::Typed;
    case Fault::NoSuchField:
    case Fault::SetTwice:
    case Fault::NoSuchState:
    case Fault::StateNotNamed: return Category::Usage;
    case Fault::WriteFailed:
    case Fault::FlushFailed:
    case Fault::BackupFailed:
    case Fault::ReplaceFailed:
    case Fault::ChangedOnDisk:
    case Fault::EncodeFailed:
    case Fault::FolderNotFlushed:
    case Fault::PictureNotWritten: return Category::Write;
    case Fault::NoBackup:
    case Fault::ChangedSinceShown:
    case Fault::RestoreFailed:
    case Fault::RestoreHalfDoneInPlace:
    case Fault::RestoreHalfDoneRenamed: return Category::Restore;
    }
    // Reached only by a number cast to Fault that matches no enumerator.
    return Category::File;
}

// Goes from kind to category to code: SetTwice is Usage and gives 1, OutOfRange is Typed and gives
// 2, NoBackup is Restore and gives 3, FlushFailed is Write and gives 4. No kind yields 0, so a
// failure can't pass for success in a script.
int exitCodeOf(Fault kind)
{
    switch (categoryOf(kind)) {
    case Category::Usage: return exitcode::badUsage;
    case Category::Typed: return exitcode::badValue;
    case Category::File:
    case Category::Content:
    case Category::Restore: return exitcode::fileRefused;
    case Category::Write: return exitcode::writeFailed;
    }
    return exitcode::fileRefused;
}

bool refusedByContent(Fault kind) { return categoryOf(kind) == Category::Content; }

// Picks the sentence by kind, unless the failure brings its own, and fills in the facts that kind
// uses. Facts a kind does not use are silently ignored, so a new fact in Failure shows up only
// once a case here names it.
std::string describe(const Failure& f, const Naming& naming)
{
    // Texts the user typed are cut short: a page pasted into a box keeps the message readable.
    constexpr std::size_t typedShown = 24;
    const std::string file = quoted(f.path);
    // A sentence of the failure's own wins over the switch whatever the kind, and so drops what a
    // case would add, such as the aftermath of a failed write. The facts are copied because f is
    // const and {file} has to join them.
    if (f.says) {
        std::vector<Arg> facts = f.facts;
        facts.emplace_back("file", file);
        return fill(tr(f.says), facts);
    }
    // A reason in words goes before the error number. Only the cases that call this lambda show a
    // detail as the reason; those that call reasonFor() directly, such as NotWritable, ignore it.
    const auto reason = [&] { return f.detail.empty() ? reasonFor(f.error) : f.detail; };
    switch (f.kind) {
    case Fault::NoFileChosen: return tr("No state file is chosen.");
    case Fault::Missing: return fill(tr("The file {file} does not exist."), {{"file", file}});
    case Fault::IsFolder: return fill(tr("{file} is a folder, not a state file."), {{"file", file}});
    case Fault::NotRegular: return fill(tr("{file} is not a regular file, not a state file."), {{"file", file}});
    case Fault::NotReadable: return fill(tr("The file {file} is not readable: {reason}."), {{"file", file}, {"reason", reason()}});
    case Fault::NotWritable:
        return fill(tr("The file {file} cannot be opened for writing: {reason}."),
                    {{"file", file}, {"reason", reasonFor(f.error)}});
    case Fault::CannotOpen:
        return fill(tr("The file {file} cannot be opened: {reason}."), {{"file", file}, {"reason", reasonFor(f.error)}});
    case Fault::CannotStat:
        return fill(tr("The file {file} cannot be read: {reason}."), {{"file", file}, {"reason", reasonFor(f.error)}});
    case Fault::ReadFailed:
        return fill(f.nothingWritten ? tr("The file {file} could not be read at position {position}. Nothing was written.")
                                     : tr("The file {file} could not be read at position {position}."),
                    {{"file", file}, {"position", f.position}});
    case Fault::ReadCutShort: return fill(tr("The file {file} could not be read."), {{"file", file}});
    case Fault::ReadNotToEnd: return fill(tr("The file {file} could not be read to its end."), {{"file", file}});
    // The singular or plural form is chosen by size alone; needs is a bare number in both forms.
    // Both must keep the same placeholders, as one list of values fills either.
    case Fault::TooShort:
        return fill(words::trn("The file {file} is too short to be a state file: it has {size} byte, and position "
                               "{position} needs {needs}.",
                               "The file {file} is too short to be a state file: it has {size} bytes, and position "
                               "{position} needs {needs}.",
                               f.size),
                    {{"file", file}, {"size", f.size}, {"position", f.position}, {"needs", f.needs}});
    case Fault::NotAState: {
        const std::string emulators = words::eitherOf(f.emulators);
        // The empty file has to be tested first: with no detail, either of the sentences below
        // would end in nothing.
        if (f.detail.empty())
            return fill(tr("The file {file} is not a save state Velkarn can edit: it does not start like a {emulators} "
                           "state (it is empty)."),
                        {{"file", file}, {"emulators", emulators}});
        // A nonzero value marks detail as bytes in hex, which are shown as they are. Otherwise
        // detail is text that already carries its quotes, so neither branch adds any.
        if (f.value != 0)
            return fill(tr("The file {file} is not a save state Velkarn can edit: it does not start like a {emulators} "
                           "state (it starts with the bytes {bytes})."),
                        {{"file", file}, {"emulators", emulators}, {"bytes", f.detail}});
        return fill(tr("The file {file} is not a save state Velkarn can edit: it does not start like a {emulators} "
                       "state (it starts with {text})."),
                    {{"file", file}, {"emulators", emulators}, {"text", f.detail}});
    }
    // Each format words these itself (says); a failure without its sentence still tells the kind.
    case Fault::OtherEmulator:
    // Used only when says is null, since a failure with its own sentence has returned above.
    case Fault::UnknownLayout: return fill(tr("The file {file} is not a state Velkarn can edit."), {{"file", file}});
    case Fault::Damaged:
    case Fault::DamagedOrTooNew: return fill(tr("The file {file} is damaged."), {{"file", file}});
    case Fault::EncodeFailed: return fill(tr("The file {file} was not written."), {{"file", file}});
    case Fault::RegionTooShort: {
        // A failure without a field is worded as work RAM with offset 0, and any region other than
        // WorkRam as cartridge RAM. A further region would need a sentence of its own here.
        const bool workRam = !f.field || f.field->region == Region::WorkRam;
        return fill(workRam ? words::trn("The file {file} is damaged: its work RAM holds {size} byte, too few for offset {offset}.",
                                         "The file {file} is damaged: its work RAM holds {size} bytes, too few for offset {offset}.",
                                         f.size)
                            : words::trn("The file {file} is damaged: its cartridge RAM holds {size} byte, too few for offset {offset}.",
                                         "The file {file} is damaged: its cartridge RAM holds {size} bytes, too few for offset {offset}.",
                                         f.size),
                    {{"file", file}, {"size", f.size}, {"offset", f.field ? f.field->offset : 0}});
    }
    case Fault::TooLarge:
        return fill(tr("The file {file} is too large to be a save state: it has {size} bytes."), {{"file", file}, {"size", f.size}});
    case Fault::OutOfMemory:
        return fill(tr("The file {file} was left as it was: there was not enough memory to work on it."), {{"file", file}});
    case Fault::BoxEmpty: return inBox(f, naming, tr("The box is empty.") + " " + rangeText(f.field));
    // Built in a fixed order: the box's name, the typed text, the notation hint if there are
    // facts, then the range. Facts are read here as {thousand} and {fraction}, because says is
    // null by now.
    case Fault::NotANumber: {
        std::string said = fill(tr("{text} is not a number."), {{"text", inQuotes(f.detail, typedShown)}});
        // Typed in a language's notation: how that language writes numbers.
        if (!f.facts.empty())
            said += " " + fill(tr("Write numbers as in {thousand} or {fraction}."), f.facts);
        return inBox(f, naming, said + " " + rangeText(f.field));
    }
    case Fault::OutOfRange:
        return inBox(f, naming,
                     fill(tr("{text} is out of range."), {{"text", inQuotes(f.detail, typedShown)}}) + " " + rangeText(f.field));
    case Fault::ValueDoesNotFit:
        // The position is the fallback also when a field is set but the naming gives it no name,
        // so raise this fault with both filled in.
        if (f.field && !nameOf(*f.field, naming).empty())
            return fill(tr("{value} does not fit {field}."), {{"value", f.value}, {"field", nameOf(*f.field, naming)}});
        return fill(tr("{value} does not fit the field at position {position}."), {{"value", f.value}, {"position", f.position}});
    case Fault::NoPicture:
        return fill(tr("The file {file} holds no picture of the screen that Velkarn can show: its emulator kept none with "
                       "the state, or it is damaged."),
                    {{"file", file}});
    case Fault::PictureNotWritten:
        return fill(tr("The picture {file} could not be written: {reason}."), {{"file", file}, {"reason", reason()}});
    case Fault::WriteFailed: {
        // Chooses between name and position as fieldName() does, but with two whole sentences,
        // since "position" is worded differently in each.
        const std::string name = f.field ? nameOf(*f.field, naming) : std::string();
        const std::string sentence =
            name.empty() ? fill(tr("Writing position {position} to the file {file} failed: {reason}."),
                                {{"position", f.position}, {"file", file}, {"reason", reasonFor(f.error)}})
                         : fill(tr("Writing {field} to the file {file} failed: {reason}."),
                                {{"field", name}, {"file", file}, {"reason", reasonFor(f.error)}});
        // The aftermath brings its own leading space. With no fields listed, the user reads the
        // failure, then that the values already written were put back.
        return sentence + aftermath(f, naming);
    }
    case Fault::FlushFailed:
        return fill(tr("Flushing the file {file} failed: {reason}."), {{"file", file}, {"reason", reasonFor(f.error)}}) +
               aftermath(f, naming);
    case Fault::BackupFailed:
        // The copy is named by f.path, not by f.backupPath, so path must hold the backup's own
        // name for this kind.
        return fill(tr("The backup copy {file} could not be written: {reason}. Nothing was changed."),
                    {{"file", file}, {"reason", reason()}});
    case Fault::ReplaceFailed:
        return fill(tr("Writing the file {file} failed: {reason}. Nothing was written; the file is as it was."),
                    {{"file", file}, {"reason", reason()}});
    case Fault::ChangedOnDisk:
        return fill(tr("The file {file} changed on disk while it was being written. Nothing was written; press the "
                       "button again to see what it holds now."),
                    {{"file", file}});
    case Fault::NotInPocket:
        // The item comes from the low byte of f.value, not from f.detail: a value of 0x105 would
        // be named as item 5.
        return fill(tr("{item} is not an item of {pocket}."), {{"item", inQuotes(itemName(f))}, {"pocket", pocketName(f)}});
    case Fault::WasteBasketKept:
        return fill(tr("The Waste Basket stays where it is in {pocket}; leave it out of the list."), {{"pocket", pocketName(f)}});
    case Fault::TooManyItems:
        // With needs 20 and size 23 the message says at most 20 items, and 23 in the list.
        // Swapping the two would still read as a sentence, so take care which is which.
        return fill(tr("{pocket} holds at most {most} items here; the list has {count}."),
                    {{"pocket", pocketName(f)}, {"most", f.needs}, {"count", f.size}});
    case Fault::CannotWear:
        return inBox(f, naming, fill(tr("{item} cannot be worn there."), {{"item", inQuotes(itemName(f))}}));
    case Fault::UnknownItem:
        return fill(tr("There is no item {name}; velkarn --help says where the names are."), {{"name", inQuotes(f.detail)}});
    case Fault::NoSuchField:
        return fill(tr("There is no field {name}; velkarn --help lists them."), {{"name", "\"" + f.detail + "\""}});
    case Fault::SetTwice: return fill(tr("The field {name} is set twice."), {{"name", f.detail}});
    case Fault::NoSuchState:
        // No names means that the file holds a single unnamed state, not that the names are
        // unknown, so a file with several states must pass them on.
        if (f.stateNames.empty())
            return fill(tr("The file {file} holds one state, which has no name to choose it by."), {{"file", file}});
        return fill(tr("The file {file} holds no state named {name}; it holds: {states}."),
                    {{"file", file}, {"name", inQuotes(f.detail)}, {"states", listed(f.stateNames)}});
    case Fault::StateNotNamed:
        return fill(tr("The file {file} holds several states; name the one to change with --slot: {states}."),
                    {{"file", file}, {"states", listed(f.stateNames)}});
    case Fault::ShownOnly:
        return fill(tr("{field} is shown, never written."), {{"field", f.field ? nameOf(*f.field, naming) : std::string()}});
    case Fault::NoBackup: return fill(tr("There is no backup copy {file} to put back."), {{"file", file}});
    case Fault::ChangedSinceShown:
        return fill(tr("The file {file} changed on disk since Velkarn last showed it. Nothing was restored; the boxes "
                       "now show what it holds."),
                    {{"file", file}});
    case Fault::RestoreFailed:
        return fill(tr("Putting back the backup of {file} failed: {reason}. Both files are as they were."),
                    {{"file", file}, {"reason", reasonFor(f.error)}});
    case Fault::RestoreHalfDoneInPlace:
        // Only backupPath is read here, and it holds the file's own bytes. In the renamed kind
        // below, backupPath holds the backup's bytes and keptPath the file's own, so mixing up the
        // two kinds would send the user to the wrong copy.
        return fill(tr("Putting back the backup of {file} failed: {reason}, and so did undoing it. The file {file} may "
                       "hold parts of both; its own bytes are unchanged in {backup}."),
                    {{"file", file}, {"reason", reasonFor(f.error)}, {"backup", quoted(f.backupPath)}});
    case Fault::RestoreHalfDoneRenamed:
        return fill(tr("Putting back the backup of {file} failed: {reason}, and so did undoing it. The file {file} now "
                       "holds the backup's bytes, {backup} still holds them too, and the file's own bytes are in {kept}."),
                    {{"file", file}, {"reason", reasonFor(f.error)}, {"backup", quoted(f.backupPath)},
                     {"kept", quoted(f.keptPath)}});
    case Fault::FolderNotFlushed:
        // The file has its new bytes already, yet the fault counts as Write and exits with 4,
        // because a crash could still undo the change.
        return fill(tr("The file {file} was written, but its folder could not be flushed to disk: {reason}. Should the "
                       "system stop now, the file may come back as it was."),
                    {{"file", file}, {"reason", reasonFor(f.error)}});
    }
    return tr("Something went wrong.");
}

// Makes one clause per drifted field and joins them into a single sentence. Call it only when
// something drifted: an empty span still claims that the file changed.
std::string driftMessage(std::span<const Drift> drifted, const Naming& naming)
{
    std::vector<std::string> changes;
    for (const auto& drift : drifted) {
        // A slot or a piece of gear holds an item, named as its box shows it.
        const auto items = inventory::allFields();
        // Whether a field holds an item is decided by finding it in the inventory's own list, so a
        // field added there is shown by item name here with no further change.
        const bool holdsItem = std::find(items.begin(), items.end(), drift.field) != items.end();
        // A Drift carries no position, so unlike fieldName() there is nothing to fall back on if
        // the naming has no name for the field. A value of 12 in a plain field reads "is now 12";
        // in an item field, 12 is taken as an item's ID.
        changes.push_back(fill(tr("{field} is now {value}"),
                               {{"field", nameOf(drift.field, naming)},
                                {"value", holdsItem ? inventory::slotText(static_cast<std::uint8_t>(drift.now))
                                                    : std::to_string(drift.now)}}));
    }
    // The sentence makes promises for the caller: the write must have been refused, and the boxes
    // the user left alone must be refreshed from the file.
    return fill(tr("The file changed on disk since it was read: {changes}. Nothing was written. The boxes you did not "
                   "change now show what the file holds; press the button again to write your changes."),
                {{"changes", words::allOf(changes)}});
}

} // namespace velkarn::savestate
