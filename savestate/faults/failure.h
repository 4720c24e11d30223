#pragma once

#include "savestate/game/fieldmap.h"
#include "savestate/game/inventory.h"
#include "savestate/game/names.h"
#include "savestate/words/words.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velkarn::savestate {

// What went wrong, as callers decide on it. The sentence a person reads is made from it
// by describe(), and only there; so is whether it concerns the file, its content, what
// the user typed or a write (categoryOf).
enum class Fault {
    // The file itself.
    NoFileChosen,
    Missing,
    IsFolder,
    NotRegular,     // says: what it is instead ("a named pipe")
    NotReadable,    // error, or detail for a reason of the browser's
    NotWritable,    // error: it reads, but may not be opened for writing
    CannotOpen,     // error
    CannotStat,     // error
    ReadFailed,     // position; nothingWritten when a write was refused for it
    TooShort,       // size, position, needs
    // What it holds: refused by content.
    ReadCutShort,   // the file could not be read at all
    ReadNotToEnd,   // the file could not be read to its end
    NotAState,      // detail: how it starts, in quotes or (value 1) as bytes in hex; empty: it is empty
    OtherEmulator,  // says: whose state it is and what Velkarn edits
    UnknownLayout,  // says: an emulator Velkarn knows, in a version or setting it has not measured
    Damaged,        // says: what is wrong
    RegionTooShort, // field; size: how many bytes the region holds
    DamagedOrTooNew, // says
    TooLarge,       // size
    OutOfMemory,    // the system would not give the memory a command needed
    NoPicture,      // a state whose emulator kept no picture of the screen with it, or none that decodes
    // What the user typed.
    BoxEmpty,
    NotANumber,     // detail: the text
    OutOfRange,     // detail: the text
    ValueDoesNotFit, // value, field; position stands in for a field the program does not name
    NotInPocket,     // pocket; detail: the item's name
    WasteBasketKept, // pocket
    TooManyItems,    // pocket; size: how many were given; needs: the most the pocket takes
    CannotWear,      // field: the piece of gear; detail: the item's name
    UnknownItem,     // detail: the name given
    NoSuchField,     // detail: the name given
    SetTwice,        // detail: the name given
    ShownOnly,       // field: a field that is shown, never written
    NoSuchState,     // detail: the state named; stateNames: the states the file holds (none: it holds one)
    StateNotNamed,   // stateNames: the states the file holds, of which a command must name one
    // Writing.
    WriteFailed,    // error, field (position); fields: those that may hold new values
    FlushFailed,    // error; fields as for WriteFailed
    BackupFailed,   // error, or detail for a reason of our own or the browser's
    ReplaceFailed,  // error, or detail for a reason of the browser's
    ChangedOnDisk,
    EncodeFailed,   // says
    FolderNotFlushed, // error: the file took its new name, which may not survive a crash
    PictureNotWritten, // path: the picture's file; error, or detail for a reason of the image writer's
    // Restoring a backup.
    NoBackup,          // path: the ".bak" that is not there
    ChangedSinceShown, // the file's bytes are no longer those the window last showed
    RestoreFailed,     // error; both files as they were
    RestoreHalfDoneInPlace, // error; backupPath: still holds the file's own bytes
    RestoreHalfDoneRenamed, // error; backupPath, keptPath: where the file's own bytes are
};

// What a fault is about, which decides what a caller does with it.
enum class Category {
    File,    // the file could not be opened or read as a file
    Content, // it was read, but holds no state this program edits
    Typed,   // what the user typed or named
    Usage,   // a command line that makes no sense
    Write,   // the write itself failed
    Restore, // putting back a backup
};

struct Failure {
    Fault kind;
    std::string path = {};               // the file concerned, as the user named it
    std::optional<SaveField> field = {}; // the field (and so the box) concerned
    int error = 0;                       // the system's error number
    int secondError = 0;
    std::int64_t position = 0;
    std::int64_t size = 0;
    std::int64_t needs = 0;
    int value = 0;
    std::string detail = {};
    std::vector<SaveField> fields = {};  // fields that may hold new values after a failed write
    std::vector<std::int64_t> positions = {}; // their places, for fields the program does not name
    std::optional<inventory::Pocket> pocket = {};
    bool nothingWritten = false;
    std::string backupPath = {};
    std::string keptPath = {};
    std::vector<std::string> emulators = {};  // NotAState: whose states Velkarn edits
    std::vector<std::string> stateNames = {}; // NoSuchState, StateNotNamed: the states the file holds
    // A sentence of the failure's own, for what only a format can word: marked for the catalog,
    // with {file} and the facts' names as its placeholders. NotANumber's facts, {thousand} and
    // {fraction}, show how the language the person typed in writes numbers.
    const char* says = nullptr;
    std::vector<words::Arg> facts = {};
};

// A field that no longer holds what the window showed: the file changed on disk since.
struct Drift {
    SaveField field;
    int now;
};

[[nodiscard]] Category categoryOf(Fault kind);

// The command line's exit codes, as --help and the README list them.
namespace exitcode {
inline constexpr int done = 0;
inline constexpr int badUsage = 1;
inline constexpr int badValue = 2;
inline constexpr int fileRefused = 3;
inline constexpr int writeFailed = 4;
} // namespace exitcode
[[nodiscard]] int exitCodeOf(Fault kind);

// The sentence for the user, naming fields as the caller does.
[[nodiscard]] std::string describe(const Failure& failure, const Naming& naming = {});

// The sentence for a command refused because the file changed on disk.
[[nodiscard]] std::string driftMessage(std::span<const Drift> drifted, const Naming& naming = {});

// The file could be read but holds no state this program edits: another emulator's, or damaged.
[[nodiscard]] bool refusedByContent(Fault kind);

// "the disk is full" for a full disk or quota, otherwise the system's own words.
[[nodiscard]] std::string reasonFor(int error);

// Text in quotes as messages show it, cut short when long: a page pasted into a box stays readable.
[[nodiscard]] std::string inQuotes(std::string_view text, std::size_t longest = std::string::npos);

} // namespace velkarn::savestate
