#pragma once

#include "savestate/edit.h"
#include "savestate/faults/result.h"
#include "savestate/files/bytesource.h"
#include "savestate/files/layout.h"
#include "savestate/formats/format.h"
#include "savestate/game/fieldmap.h"
#include "savestate/game/inventory.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkarn::savestate {

struct WriteOutcome;
class FieldFile;

// A save state as one command found it: the file's bytes as its one open read them, and
// the game's memory decoded from them (a ZSNES state, a Snes9x, bsnes or RetroArch state,
// bare or compressed, or a Mesen 2 state; the kind is decided by the content, never by the
// name). Windows and the command line read typed values from it. It never holds what a
// window showed, and a write never starts from its bytes: write() reads the file in an
// open of its own, and hands back the state as it left the file.
class OpenState {
public:
    // What a state name the file does not hold means: a refusal (a command named it), or the
    // state the file opens by default (the name was kept from before, and the file lost it).
    enum class Unheld { Refused, OpensDefault };

    // Opens the file once, read-only, and reads it whole. Never fails as an object: a file
    // that could not be read or holds no state this program edits answers every read with
    // the refusal, and keeps the bytes it could read (Restore Backup compares them). chosen
    // names the state of a file that holds several (an archive); empty: the one it opens by
    // default.
    [[nodiscard]] static OpenState open(const std::filesystem::path& path, std::string_view chosen = {},
                                        Unheld unheld = Unheld::Refused);
    // The state the bytes hold, as if read from path: a command that already holds a file's
    // bytes (Restore Backup's swap) reads them without another open.
    [[nodiscard]] static OpenState of(const std::filesystem::path& path, Bytes bytes, std::string_view chosen = {},
                                      Unheld unheld = Unheld::Refused);

    // No file at all.
    OpenState() : refusal_(Failure{Fault::NoFileChosen}) {}

    // The one write path. Opens the file for writing, once, and checks it as open() does;
    // every field the window showed must fit the state. Then, before anything is written:
    // each value must fit its field, each pocket its rules, each piece of gear its wearer,
    // and every field the edit writes or rests on must still hold what the window showed
    // (else nothing is written, and the outcome names the fields that moved). Only then is
    // the backup made (when asked, and when there is anything to write) and is the edit
    // written: in place for a bare state, the whole file replaced for a compressed one.
    [[nodiscard]] static Result<WriteOutcome> write(const std::filesystem::path& path, const Edit& edit,
                                                    const Shown& shown, bool backup, std::string_view chosen = {});

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Why no value can be read from it; nothing when it is a state this program edits.
    [[nodiscard]] const std::optional<Failure>& refusal() const { return refusal_; }
    [[nodiscard]] bool ok() const { return !refusal_; }
    // The file's bytes, when they could be read at all.
    [[nodiscard]] const std::optional<Bytes>& bytes() const { return bytes_; }

    // "ZSNES", "Snes9x (gzip)", "RetroArch (RZIP)", "Mesen 2", ...
    [[nodiscard]] const std::string& kind() const { return kind_; }
    // The same as data, for what depends on who wrote the file (where a player puts it back).
    [[nodiscard]] const formats::FileKind& fileKind() const { return fileKind_; }
    [[nodiscard]] const Layout& layout() const { return layout_; }
    // Kept in a compressed container, so a write replaces the whole file.
    [[nodiscard]] bool compressed() const { return container_ != nullptr; }
    // Every state the file holds, when it holds several (an archive), and the one read.
    [[nodiscard]] const std::vector<formats::StateChoice>& states() const { return states_; }
    [[nodiscard]] const std::string& chosen() const { return chosen_; }

    [[nodiscard]] Result<int> read(const SaveField& field) const;
    [[nodiscard]] Result<std::vector<int>> read(std::span<const SaveField> fields) const;
    // Whether the state is long enough for every field.
    [[nodiscard]] Status holdsAll(std::span<const SaveField> fields) const;
    // The three pockets and what each character wears.
    [[nodiscard]] Result<inventory::Contents> contents() const;
    // Whether the state looks saved in a battle or with a menu open, when the game works on a
    // copy and may undo an inventory edit as play resumes. A hint for a warning, not proof.
    [[nodiscard]] bool looksBusy() const;
    // The picture of the screen the emulator keeps with the named state (empty: the one read),
    // decoded now from the bytes held; none where it keeps none or it does not decode. Asking
    // never changes what the file is or how it opens.
    [[nodiscard]] std::optional<formats::Picture> picture(std::string_view state = {}) const;

private:
    // open(), of() and write() as they are, before running out of memory becomes a refusal.
    [[nodiscard]] static OpenState opened(const std::filesystem::path& path, std::string_view chosen, Unheld unheld);
    [[nodiscard]] static OpenState refused(const std::filesystem::path& path, Failure failure);
    [[nodiscard]] static OpenState decoded(const std::filesystem::path& path, Bytes bytes, std::string_view chosen);
    [[nodiscard]] static Result<WriteOutcome> written(const std::filesystem::path& path, const Edit& edit,
                                                      const Shown& shown, bool backup, std::string_view chosen);
    // written()'s steps, in order.
    [[nodiscard]] static Result<OpenState> openedToWrite(const FieldFile& file, std::string_view chosen);
    [[nodiscard]] Result<std::vector<FieldValue>> plan(const Edit& edit, const Shown& shown) const;
    [[nodiscard]] Result<std::vector<Drift>> driftFrom(const Shown& shown, const std::vector<FieldValue>& values,
                                                       const std::vector<SaveField>& restsOn) const;
    void apply(Bytes& into, const std::vector<FieldValue>& values) const;
    [[nodiscard]] Status changeInPlace(FieldFile& file, const std::vector<FieldValue>& values,
                                       const std::function<Status()>& backUp, std::optional<Failure>& warning);
    [[nodiscard]] Status replaceWhole(const FieldFile& file, const std::vector<FieldValue>& values,
                                      const std::function<Status()>& backUp, std::optional<Failure>& warning);

    // The decoded stream: the file's own bytes for a bare state.
    [[nodiscard]] std::span<const std::uint8_t> stream() const;

    std::filesystem::path path_;
    std::optional<Failure> refusal_;
    std::optional<Bytes> bytes_;
    std::string kind_;
    formats::FileKind fileKind_;
    Layout layout_{};
    const formats::ContainerFormat* container_ = nullptr;
    const formats::StreamFormat* streamFormat_ = nullptr; // the stream's own format, for its picture
    Span streamSpan_{};
    formats::Packing packing_;
    Bytes decoded_; // a compressed state's stream
    std::vector<formats::StateChoice> states_;
    std::string chosen_;
};

struct WriteOutcome {
    // The state as the file holds it now: what this write left there, or, when it wrote
    // nothing, what its open found. Windows refill from it without reading the file again.
    OpenState now;
    // Not empty: nothing was written, as the file changed behind the window.
    std::vector<Drift> drifted;
    // Written, but something the user must hear about (the change may not survive a crash).
    std::optional<Failure> warning;

    [[nodiscard]] bool stale() const { return !drifted.empty(); }
};

} // namespace velkarn::savestate
