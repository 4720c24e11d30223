// Every sentence the core gives a person is made here: from a failure's kind and facts, and
// for a file that changed on disk.
#include "commands.h"
#include "failure.h"
#include "textform.h"

#include <cerrno>
#include <cstring>

namespace velkarn::savestate {

namespace {

std::string file(const Failure& f) { return "The file " + inQuotes(f.path); }

// Without a field, the range given is that of a one-byte value.
std::string rangeText(const std::optional<SaveField>& field)
{
    // The width alone sets the limits, so a two-byte field gets a different range from a one-byte
    // one.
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

// What became of the fields after a write failed part-way.
std::string aftermath(const Failure& f)
{
    // The names are the fields that may still hold new values; with none left, the file is as
    // before. This is tested first, so secondError counts only when there are names.
    if (f.names.empty())
        return " The values already written were put back; the file is as it was.";
    // Here the old values were written back and only the flush after that failed, so the new
    // values matter only if the system stops.
    if (f.secondError != 0)
        return " The earlier values were put back, but flushing them to disk failed too (" + reasonFor(f.secondError) +
               "), so should the system stop now these may hold new values: " + joined(f.names) + ".";
    // Names without a second error mean that the writing back itself failed.
    return " Putting back the earlier values failed too, so these may now hold new values: " + joined(f.names) + ".";
}

// With the name "Coins" the message starts "Coins: The box is empty."; without a name it starts at
// the sentence itself.
std::string boxPrefix(const Failure& f) { return f.name.empty() ? std::string() : f.name + ": "; }

} // namespace

// The limit counts the bytes of the text, not the quotes or the dots. With a limit of 24, a text
// of 24 bytes is shown whole, and one of 30 becomes its first 24 and "..." inside the quotes.
std::string inQuotes(std::string_view text, std::size_t longest)
{
    std::string result(1, '"');
    result.append(text.substr(0, longest));
    if (text.size() > longest)
        result.append("...");
    result.push_back('"');
    return result;
}

std::string reasonFor(int error)
{
    // A full disk and a used-up quota get the same plain words; other errors take the system's own
    // text.
    if (error == ENOSPC || error == EDQUOT)
        return "the disk is full";
    return std::strerror(error);
}

// Tells refusals that come from what the file holds from those about reaching, opening or writing
// it. A kind newly added to Fault counts as false until it is listed here.
bool refusedByContent(Fault kind)
{
    switch (kind) {
    case Fault::ReadCutShort:
    case Fault::NotAState:
    case Fault::OtherEmulator:
    case Fault::UnknownLayout:
    case Fault::Damaged:
    case Fault::DamagedOrTooNew:
    case Fault::TooLarge:
        return true;
    default:
        return false;
    }
}

// Each kind reads its own few members of the failure, and the same member can mean different
// things: detail is a typed text for one kind and the end of a sentence for another. Whoever makes
// a failure must fill the members its case uses, in the form that sentence needs.
std::string describe(const Failure& f)
{
    // Texts the user typed are cut short: a page pasted into a box keeps the message readable.
    constexpr std::size_t typedShown = 24;
    // There is no default, so a compiler that warns about unhandled enumerators can point out a
    // kind without a sentence.
    switch (f.kind) {
    case Fault::NoFileChosen: return "No state file is chosen.";
    case Fault::Missing: return file(f) + " does not exist.";
    case Fault::IsFolder: return inQuotes(f.path) + " is a folder, not a state file.";
    case Fault::NotRegular: return inQuotes(f.path) + " is " + f.detail + ", not a state file.";
    case Fault::NotReadable: return file(f) + " is not readable: " + reasonFor(f.error) + ".";
    case Fault::NotWritable: return file(f) + " cannot be opened for writing: " + reasonFor(f.error) + ".";
    case Fault::CannotOpen: return file(f) + " cannot be opened: " + reasonFor(f.error) + ".";
    case Fault::CannotStat: return file(f) + " cannot be read: " + reasonFor(f.error) + ".";
    case Fault::ReadFailed:
        // The detail follows the full stop, so it has to bring its own leading space and
        // punctuation; in the next case it comes before the full stop instead.
        return file(f) + " could not be read at position " + std::to_string(f.position) + "." + f.detail;
    case Fault::ReadCutShort: return file(f) + " could not be read" + f.detail + ".";
    case Fault::TooShort:
        // Here size is the file's length and needs is the number of bytes wanted at the position.
        return file(f) + " is too short to be a state file: it has " + std::to_string(f.size) + " bytes, and position " +
               std::to_string(f.position) + " needs " + std::to_string(f.needs) + ".";
    case Fault::NotAState:
        return file(f) + " is not a save state Velkarn can edit: it does not start like a ZSNES, Snes9x, RetroArch, "
                         "bsnes or Mesen 2 state (" + f.detail + ").";
    case Fault::OtherEmulator:
    // The detail completes "The file ... is", so it must be a phrase that reads on from there,
    // without a full stop.
    case Fault::UnknownLayout: return file(f) + " is " + f.detail + ".";
    case Fault::Damaged: return file(f) + " is damaged: " + f.detail + ".";
    case Fault::DamagedOrTooNew: return file(f) + " is damaged or too new: " + f.detail + ".";
    case Fault::TooLarge:
        return file(f) + " is too large to be a save state: it has " + std::to_string(f.size) + " bytes.";
    case Fault::BoxEmpty: return boxPrefix(f) + "The box is empty. " + rangeText(f.field);
    // The name is optional for the three box messages, and the field decides which range the user
    // is told.
    case Fault::NotANumber:
        return boxPrefix(f) + inQuotes(f.detail, typedShown) + " is not a number. " + rangeText(f.field);
    case Fault::OutOfRange:
        return boxPrefix(f) + inQuotes(f.detail, typedShown) + " is out of range. " + rangeText(f.field);
    case Fault::ValueDoesNotFit: return std::to_string(f.value) + " does not fit " + f.name + ".";
    case Fault::WriteFailed:
        // The aftermath depends on names and secondError, so a failed write or flush must set both
        // to match what the file was left holding.
        return "Writing " + f.name + " to the file " + inQuotes(f.path) + " failed: " + reasonFor(f.error) + "." +
               aftermath(f);
    case Fault::FlushFailed:
        return "Flushing the file " + inQuotes(f.path) + " failed: " + reasonFor(f.error) + "." + aftermath(f);
    case Fault::BackupFailed:
        // A ready-made reason in detail goes before the system's error, which is used only when
        // detail is empty.
        return "The backup copy " + inQuotes(f.path) + " could not be written: " +
               (f.detail.empty() ? reasonFor(f.error) : f.detail) + ". Nothing was changed.";
    case Fault::ReplaceFailed:
        return "Writing the file " + inQuotes(f.path) + " failed: " + reasonFor(f.error) +
               ". Nothing was written; the file is as it was.";
    case Fault::ChangedOnDisk:
        return file(f) + " changed on disk while it was being written. Nothing was written; press the button again "
                         "to see what it holds now.";
    case Fault::EncodeFailed: return file(f) + " was not written: " + f.detail + ".";
    // The detail is the item and the name is the pocket.
    case Fault::NotInPocket: return inQuotes(f.detail) + " is not an item of " + f.name + ".";
    case Fault::WasteBasketKept:
        return "The Waste Basket stays where it is in " + f.name + "; leave it out of the list.";
    case Fault::TooManyItems:
        // Here needs is the pocket's limit and size the length of the list: 29 and 31 read "holds
        // at most 29 items here; the list has 31."
        return f.name + " holds at most " + std::to_string(f.needs) + " items here; the list has " +
               std::to_string(f.size) + ".";
    case Fault::CannotWear: return f.name + ": " + inQuotes(f.detail) + " cannot be worn there.";
    case Fault::UnknownItem: return "There is no item " + inQuotes(f.detail) + "; velkarn --help says where the names are.";
    case Fault::NoBackup: return "There is no backup copy " + inQuotes(f.path) + " to put back.";
    case Fault::ChangedSinceShown:
        return file(f) + " changed on disk since Velkarn last showed it. Nothing was restored; the boxes now show "
                         "what it holds.";
    case Fault::RestoreFailed:
        return "Putting back the backup of " + inQuotes(f.path) + " failed: " + reasonFor(f.error) +
               ". Both files are as they were.";
    case Fault::RestoreHalfDone:
        // The detail closes the message as a sentence of its own, so it carries its own full stop.
        return "Putting back the backup of " + inQuotes(f.path) + " failed: " + reasonFor(f.error) + ", and so did "
               "undoing it. " + f.detail;
    case Fault::FolderNotFlushed:
        return file(f) + " was written, but its folder could not be flushed to disk: " + reasonFor(f.error) +
               ". Should the system stop now, the file may come back as it was.";
    }
    // Reached only if kind holds a value with no case above.
    return "Something went wrong.";
}

// Expects at least one drift; an empty span would leave nothing after the colon. Two are joined as
// "Coins is now ..., FP is now ...".
std::string driftMessage(std::span<const Drift> drifted)
{
    std::string list;
    for (const auto& drift : drifted) {
        if (!list.empty())
            list += ", ";
        list += drift.name;
        list += " is now ";
        list += format(drift.now);
    }
    // Tells the user that nothing was written and that pressing again goes ahead, so a caller
    // should use it only when it has refused the write and refreshed the unchanged boxes.
    return "The file changed on disk since it was read: " + list +
           ". Nothing was written. The boxes you did not change now show what the file holds; "
           "press the button again to write your changes.";
}

} // namespace velkarn::savestate
