// Every sentence the core gives a person is made here: from a failure's kind and facts, and
// for a file that changed on disk.
#include "savestate/faults/failure.h"

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace velkarn::savestate {

namespace {

std::string file(const Failure& f) { return "The file " + inQuotes(f.path); }

std::string rangeText(const std::optional<SaveField>& field)
{
    const int width = field ? field->width : 1;
    return "Enter a whole number from " + std::to_string(minimumOf(width)) + " to " +
           std::to_string(maximumOf(width)) + ".";
}

std::string joined(const std::vector<std::string>& names)
{
    std::string list;
    for (const auto& name : names) {
        if (!list.empty())
            list += ", ";
        list += name;
    }
    return list;
}

// A field by the caller's name for it, or by its place in the file.
std::string fieldName(const std::optional<SaveField>& field, std::int64_t position, const Naming& naming)
{
    std::string name = field ? nameOf(*field, naming) : std::string();
    return name.empty() ? "position " + std::to_string(position) : name;
}

std::vector<std::string> fieldNames(const Failure& f, const Naming& naming)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < f.fields.size(); ++i)
        names.push_back(fieldName(f.fields[i], i < f.positions.size() ? f.positions[i] : 0, naming));
    return names;
}

std::string regionName(Region region) { return region == Region::WorkRam ? "work RAM" : "cartridge RAM"; }

std::string emulatorList(const std::vector<std::string>& names)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            list += i + 1 == names.size() ? " or " : ", ";
        list += names[i];
    }
    return list;
}

// What became of the fields after a write failed part-way.
std::string aftermath(const Failure& f, const Naming& naming)
{
    const std::vector<std::string> names = fieldNames(f, naming);
    if (names.empty())
        return " The values already written were put back; the file is as it was.";
    if (f.secondError != 0)
        return " The earlier values were put back, but flushing them to disk failed too (" + reasonFor(f.secondError) +
               "), so should the system stop now these may hold new values: " + joined(names) + ".";
    return " Putting back the earlier values failed too, so these may now hold new values: " + joined(names) + ".";
}

std::string boxPrefix(const Failure& f, const Naming& naming)
{
    const std::string name = f.field ? nameOf(*f.field, naming) : std::string();
    return name.empty() ? std::string() : name + ": ";
}

// The item a fault is about, by the table's name, or as the command line writes an ID not in it.
std::string itemName(const Failure& f)
{
    if (const inventory::Item* item = inventory::byId(static_cast<std::uint8_t>(f.value)))
        return std::string(item->name);
    char text[16];
    std::snprintf(text, sizeof text, "unknown-0x%02X", static_cast<unsigned>(f.value & 0xFF));
    return text;
}

std::string pocketName(const Failure& f) { return f.pocket ? std::string(inventory::pocketLabel(*f.pocket)) : std::string(); }

} // namespace

std::string inQuotes(std::string_view text, std::size_t longest)
{
    std::string result(1, '"');
    result.append(text.substr(0, longest));
    if (text.size() > longest)
        result.append("...");
    result.push_back('"');
    return result;
}

// "Slot 1", "Slot 2" and "Undo Last Save"
std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : ", ") + inQuotes(names[i]);
    return text;
}

std::string reasonFor(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return "the disk is full";
    return std::strerror(error);
}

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
    case Fault::OutOfMemory: return Category::Content;
    case Fault::BoxEmpty:
    case Fault::NotANumber:
    case Fault::OutOfRange:
    case Fault::ValueDoesNotFit:
    case Fault::NotInPocket:
    case Fault::WasteBasketKept:
    case Fault::TooManyItems:
    case Fault::CannotWear:
    case Fault::UnknownItem:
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
    case Fault::FolderNotFlushed: return Category::Write;
    case Fault::NoBackup:
    case Fault::ChangedSinceShown:
    case Fault::RestoreFailed:
    case Fault::RestoreHalfDoneInPlace:
    case Fault::RestoreHalfDoneRenamed: return Category::Restore;
    }
    return Category::File;
}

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

std::string describe(const Failure& f, const Naming& naming)
{
    // Texts the user typed are cut short: a page pasted into a box keeps the message readable.
    constexpr std::size_t typedShown = 24;
    switch (f.kind) {
    case Fault::NoFileChosen: return "No state file is chosen.";
    case Fault::Missing: return file(f) + " does not exist.";
    case Fault::IsFolder: return inQuotes(f.path) + " is a folder, not a state file.";
    case Fault::NotRegular: return inQuotes(f.path) + " is " + f.detail + ", not a state file.";
    case Fault::NotReadable:
        return file(f) + " is not readable: " + (f.detail.empty() ? reasonFor(f.error) : f.detail) + ".";
    case Fault::NotWritable: return file(f) + " cannot be opened for writing: " + reasonFor(f.error) + ".";
    case Fault::CannotOpen: return file(f) + " cannot be opened: " + reasonFor(f.error) + ".";
    case Fault::CannotStat: return file(f) + " cannot be read: " + reasonFor(f.error) + ".";
    case Fault::ReadFailed:
        return file(f) + " could not be read at position " + std::to_string(f.position) + "." +
               (f.nothingWritten ? " Nothing was written." : "");
    case Fault::ReadCutShort: return file(f) + " could not be read.";
    case Fault::ReadNotToEnd: return file(f) + " could not be read to its end.";
    case Fault::TooShort:
        return file(f) + " is too short to be a state file: it has " + std::to_string(f.size) + " bytes, and position " +
               std::to_string(f.position) + " needs " + std::to_string(f.needs) + ".";
    case Fault::NotAState:
        return file(f) + " is not a save state Velkarn can edit: it does not start like a " +
               emulatorList(f.emulators) + " state (" + f.detail + ").";
    case Fault::OtherEmulator:
    case Fault::UnknownLayout: return file(f) + " is " + f.detail + ".";
    case Fault::Damaged: return file(f) + " is damaged: " + f.detail + ".";
    case Fault::RegionTooShort:
        return file(f) + " is damaged: its " + regionName(f.field ? f.field->region : Region::WorkRam) + " holds " +
               std::to_string(f.size) + " bytes, too few for offset " + std::to_string(f.field ? f.field->offset : 0) +
               ".";
    case Fault::DamagedOrTooNew: return file(f) + " is damaged or too new: " + f.detail + ".";
    case Fault::TooLarge:
        return file(f) + " is too large to be a save state: it has " + std::to_string(f.size) + " bytes.";
    case Fault::OutOfMemory:
        return file(f) + " was left as it was: there was not enough memory to work on it.";
    case Fault::BoxEmpty: return boxPrefix(f, naming) + "The box is empty. " + rangeText(f.field);
    case Fault::NotANumber:
        return boxPrefix(f, naming) + inQuotes(f.detail, typedShown) + " is not a number. " + rangeText(f.field);
    case Fault::OutOfRange:
        return boxPrefix(f, naming) + inQuotes(f.detail, typedShown) + " is out of range. " + rangeText(f.field);
    case Fault::ValueDoesNotFit:
        return std::to_string(f.value) + " does not fit " +
               (f.field && !nameOf(*f.field, naming).empty() ? nameOf(*f.field, naming)
                                                             : "the field at position " + std::to_string(f.position)) +
               ".";
    case Fault::WriteFailed:
        return "Writing " + fieldName(f.field, f.position, naming) + " to the file " + inQuotes(f.path) + " failed: " + reasonFor(f.error) + "." +
               aftermath(f, naming);
    case Fault::FlushFailed:
        return "Flushing the file " + inQuotes(f.path) + " failed: " + reasonFor(f.error) + "." + aftermath(f, naming);
    case Fault::BackupFailed:
        return "The backup copy " + inQuotes(f.path) + " could not be written: " +
               (f.detail.empty() ? reasonFor(f.error) : f.detail) + ". Nothing was changed.";
    case Fault::ReplaceFailed:
        return "Writing the file " + inQuotes(f.path) + " failed: " + (f.detail.empty() ? reasonFor(f.error) : f.detail) +
               ". Nothing was written; the file is as it was.";
    case Fault::ChangedOnDisk:
        return file(f) + " changed on disk while it was being written. Nothing was written; press the button again "
                         "to see what it holds now.";
    case Fault::EncodeFailed: return file(f) + " was not written: " + f.detail + ".";
    case Fault::NotInPocket: return inQuotes(itemName(f)) + " is not an item of " + pocketName(f) + ".";
    case Fault::WasteBasketKept:
        return "The Waste Basket stays where it is in " + pocketName(f) + "; leave it out of the list.";
    case Fault::TooManyItems:
        return pocketName(f) + " holds at most " + std::to_string(f.needs) + " items here; the list has " +
               std::to_string(f.size) + ".";
    case Fault::CannotWear: return boxPrefix(f, naming) + inQuotes(itemName(f)) + " cannot be worn there.";
    case Fault::UnknownItem: return "There is no item " + inQuotes(f.detail) + "; velkarn --help says where the names are.";
    case Fault::NoSuchField: return "There is no field \"" + f.detail + "\"; velkarn --help lists them.";
    case Fault::SetTwice: return "The field " + f.detail + " is set twice.";
    case Fault::NoSuchState:
        if (f.emulators.empty())
            return file(f) + " holds one state, which has no name to choose it by.";
        return file(f) + " holds no state named " + inQuotes(f.detail) + "; it holds: " + listed(f.emulators) + ".";
    case Fault::StateNotNamed:
        return file(f) + " holds several states; name the one to change with --slot: " + listed(f.emulators) + ".";
    case Fault::ShownOnly: return (f.field ? nameOf(*f.field, naming) : std::string()) + " is shown, never written.";
    case Fault::NoBackup: return "There is no backup copy " + inQuotes(f.path) + " to put back.";
    case Fault::ChangedSinceShown:
        return file(f) + " changed on disk since Velkarn last showed it. Nothing was restored; the boxes now show "
                         "what it holds.";
    case Fault::RestoreFailed:
        return "Putting back the backup of " + inQuotes(f.path) + " failed: " + reasonFor(f.error) +
               ". Both files are as they were.";
    case Fault::RestoreHalfDoneInPlace:
        return "Putting back the backup of " + inQuotes(f.path) + " failed: " + reasonFor(f.error) + ", and so did "
               "undoing it. The file " + inQuotes(f.path) + " may hold parts of both; its own bytes are unchanged in " +
               inQuotes(f.backupPath) + ".";
    case Fault::RestoreHalfDoneRenamed:
        return "Putting back the backup of " + inQuotes(f.path) + " failed: " + reasonFor(f.error) + ", and so did "
               "undoing it. The file " + inQuotes(f.path) + " now holds the backup's bytes, " + inQuotes(f.backupPath) +
               " still holds them too, and the file's own bytes are in " + inQuotes(f.keptPath) + ".";
    case Fault::FolderNotFlushed:
        return file(f) + " was written, but its folder could not be flushed to disk: " + reasonFor(f.error) +
               ". Should the system stop now, the file may come back as it was.";
    }
    return "Something went wrong.";
}

std::string driftMessage(std::span<const Drift> drifted, const Naming& naming)
{
    std::string list;
    for (const auto& drift : drifted) {
        if (!list.empty())
            list += ", ";
        list += nameOf(drift.field, naming);
        list += " is now ";
        // A slot or a piece of gear holds an item, named as its box shows it.
        const auto items = inventory::allFields();
        const bool holdsItem = std::find(items.begin(), items.end(), drift.field) != items.end();
        list += holdsItem ? inventory::slotText(static_cast<std::uint8_t>(drift.now)) : std::to_string(drift.now);
    }
    return "The file changed on disk since it was read: " + list +
           ". Nothing was written. The boxes you did not change now show what the file holds; "
           "press the button again to write your changes.";
}

} // namespace velkarn::savestate
