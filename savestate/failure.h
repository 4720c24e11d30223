#pragma once

#include "fieldmap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velkarn::savestate {

// What went wrong, as callers decide on it. The sentence a person reads is made from it
// by describe(), and only there.
enum class Fault {
    // The file itself.
    NoFileChosen,
    Missing,
    IsFolder,
    NotRegular,     // detail: what it is instead ("a named pipe")
    NotReadable,    // error
    NotWritable,    // error: it reads, but may not be opened for writing
    CannotOpen,     // error
    CannotStat,     // error
    ReadFailed,     // position; detail " Nothing was written." when a write was refused for it
    ReadCutShort,   // the file could not be read to its end (detail), or at all
    TooShort,       // size, position, needs
    // What it holds: refused by content.
    NotAState,      // detail: how it starts
    OtherEmulator,  // detail: whose state it is and what Velkarn edits
    UnknownLayout,  // detail: an emulator Velkarn knows, in a version or setting it has not measured
    Damaged,        // detail: what is wrong
    DamagedOrTooNew, // detail
    TooLarge,       // size
    // What the user typed.
    BoxEmpty,
    NotANumber,     // detail: the text
    OutOfRange,     // detail: the text
    ValueDoesNotFit, // value
    // Writing.
    WriteFailed,    // error, name: the field being written; names: fields that may hold new values
    FlushFailed,    // error; names as for WriteFailed
    BackupFailed,   // error, or detail for a reason of our own
    ReplaceFailed,  // error
    ChangedOnDisk,
    EncodeFailed,   // detail
    FolderNotFlushed, // error: the file took its new name, which may not survive a crash
    // The inventory. name: the pocket or the piece of gear; detail: the item's name.
    NotInPocket,
    WasteBasketKept,
    TooManyItems, // size: how many were given; needs: the most the pocket takes
    CannotWear,
    UnknownItem,  // detail: the name given
    // Restoring a backup.
    NoBackup,         // path: the ".bak" that is not there
    ChangedSinceShown, // the file's bytes are no longer those the window last showed
    RestoreFailed,    // error; both files as they were
    RestoreHalfDone,  // error; detail: which file now holds which bytes
};

struct Failure {
    Fault kind;
    std::string path = {};            // the file concerned, as the user named it
    std::optional<SaveField> field = {}; // the field (and so the box) concerned
    std::string name = {};            // that box's label, for the sentence
    int error = 0;                    // the system's error number
    int secondError = 0;
    std::int64_t position = 0;
    std::int64_t size = 0;
    std::int64_t needs = 0;
    int value = 0;
    std::string detail = {};
    std::vector<std::string> names = {};
};

// The sentence for the user.
[[nodiscard]] std::string describe(const Failure& failure);

// The file could be read but holds no state this program edits: another emulator's, or damaged.
[[nodiscard]] bool refusedByContent(Fault kind);

// "the disk is full" for a full disk or quota, otherwise the system's own words.
[[nodiscard]] std::string reasonFor(int error);

// Text in quotes as messages show it, cut short when long: a page pasted into a box stays readable.
[[nodiscard]] std::string inQuotes(std::string_view text, std::size_t longest = std::string::npos);

} // namespace velkarn::savestate
