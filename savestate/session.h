#pragma once

#include "savestate/edit.h"
#include "savestate/faults/failure.h"
#include "savestate/game/fields.h"
#include "savestate/game/names.h"
#include "savestate/openstate.h"
#include "savestate/restore.h"
#include "savestate/textform.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velkarn::savestate {

// What a front end holds in one field now.
struct Held {
    FieldId field = {};
    std::string text = {};  // a box's text
    std::uint8_t id = 0;    // a slot's or a piece of gear's item
    bool typed = false;     // the person typed in the box since it last showed the file
};

class EditSession;

// One front end of a session: a window, the page, what shows some fields of the open file.
// It says what it holds and shows what the session answers; it decides nothing itself. What
// the session last showed in it is its own: two views of one field each rest on what their
// person saw.
class SessionView {
public:
    enum class Reads {
        EachField,   // a field that cannot be read shows none; the others show the file
        AllOrNothing // a field that cannot be read leaves every field without a value
    };

    SessionView() = default;
    SessionView(const SessionView&) = delete;
    SessionView& operator=(const SessionView&) = delete;
    virtual ~SessionView() = default;

    [[nodiscard]] virtual Reads reads() const { return Reads::EachField; }
    // How its person writes numbers: the notation of the language Velkarn speaks.
    [[nodiscard]] virtual Notation notation() const { return notationOf(words::language()); }
    // Every field it shows, with what it holds there now.
    [[nodiscard]] virtual std::vector<Held> held() const = 0;
    // Puts the file's value in the field's box, or none where the file gave none. Every field
    // the session does not show keeps what it holds.
    virtual void showValue(FieldId field, std::optional<int> value) = 0;
    // After the values of one showing: what depends on the file shown as a whole.
    virtual void valuesShown() {}

    // What the session last showed in this view, by field: what its next command rests on.
    [[nodiscard]] const Shown& showing() const { return shown_; }

protected:
    // A front end whose own write of the bytes a command answered failed afterwards (the
    // page's, through the browser) puts back what the view was shown before that command.
    void putBack(Shown shown) { shown_ = std::move(shown); }

private:
    friend class EditSession;
    Shown shown_;
};

// The changes a person made, as one command hands them over.
struct Submission {
    std::vector<std::pair<FieldId, std::string>> texts;                 // a number and the text typed
    std::vector<std::pair<inventory::Pocket, std::vector<std::uint8_t>>> pockets; // exactly these items, in order
    std::vector<std::pair<FieldId, std::uint8_t>> gear;                 // a piece of gear and the item worn
    std::vector<FieldId> restsOn;                                       // fields not written the change rests on
    // Every field the front end shows: each must fit the state. Without a view (the command
    // line), nothing was shown, and what the write's open finds stands for what was seen.
    std::vector<FieldId> showing;
    // How the texts are written: a view's person in the language's notation, a script plainly.
    Notation notation = plainNotation;

    [[nodiscard]] bool empty() const { return texts.empty() && pockets.empty() && gear.empty(); }
};

// How a command went, for its front end to tell (report() words it).
struct Answer {
    std::optional<Failure> failure = {}; // nothing was written, for this reason
    std::vector<Drift> drifted = {};     // nothing was written: the file changed behind the view
    std::optional<Failure> warning = {}; // written, but the person must hear this
    std::optional<FieldId> focus = {}; // the box to put the person back in
    bool nothingChanged = false;    // the command held no change: the file was only checked

    [[nodiscard]] bool written() const { return !failure && drifted.empty(); }
    [[nodiscard]] bool stale() const { return !drifted.empty(); }
};

// What a person reads of an answer, worded here for every front end: why nothing was written
// (a fault, or fields that changed on disk), a warning about a write that went through, that
// nothing was changed; for a write that simply went through, no text: each front end says
// its own word for success ("Cheated!", or nothing).
struct Report {
    enum class Kind { Refused, Stale, Warned, NothingChanged, Done };
    Kind kind;
    std::string text;

    // The command went through: written, or nothing to write.
    [[nodiscard]] bool ok() const { return kind == Kind::Warned || kind == Kind::Done || kind == Kind::NothingChanged; }
};
[[nodiscard]] Report report(const Answer& answer, const Naming& naming = {});

// One open file being edited, by one person through any number of front ends: the file and
// the state chosen in it, the state as last opened or written, what the front ends showed
// of it and the backup choice. Every step from a change to a write and back to the values
// shown happens here, once, whichever front end asked.
class EditSession {
public:
    EditSession() = default;
    // chosen: the state chosen in a file that holds several; empty for a file of one state.
    explicit EditSession(std::filesystem::path path, std::string chosen = {});
    EditSession(const EditSession&) = delete;
    EditSession& operator=(const EditSession&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // The state chosen in a file that holds several; empty for a file of one state.
    [[nodiscard]] const std::string& chosen() const { return chosen_; }
    [[nodiscard]] bool hasFile() const { return !path_.empty(); }
    // The state as this session last opened or wrote it.
    [[nodiscard]] const OpenState& state() const { return state_; }
    [[nodiscard]] bool backup() const { return backup_; }
    void setBackup(bool backup) { backup_ = backup; }

    // A front end shows this session's file from now until it leaves.
    void attach(SessionView& view);
    void detach(SessionView& view);

    // Another file becomes the session's (Load): read once, and every view shows it; what was
    // typed and not written is dropped. The failure as asking reads it, when it cannot. With
    // no state chosen, the file already open keeps the state chosen in it while it holds one
    // of that name (Load cancelled, Open Recent, a drop); any other file opens its default.
    // An OpenEmu bundle (a folder holding State) stands for its State.
    std::optional<Failure> load(std::filesystem::path path, std::string chosen, SessionView* asking = nullptr);
    // A view opens on the file: read once; it shows the file, the others catch up.
    std::optional<Failure> reopen(SessionView& opening);
    // Back from another program: read once; every view catches up, keeping what was typed
    // and what it showed beside it, so the next command still sees the file moved under it.
    // A file that cannot be read now leaves everything as the views show it: the next
    // command tells why.
    void refresh();

    // Why the view cannot show every one of its fields from the state, or nothing.
    [[nodiscard]] std::optional<Failure> failureFor(const SessionView& view) const;
    // Whether the field holds a change of the view's person.
    [[nodiscard]] bool changed(const SessionView& view, const Held& held) const;
    // What the view's person changed, as a submission: the boxes changed, each pocket one of
    // whose slots changed (in slot order, without empty slots and the Waste Basket, which
    // stays where the game keeps it), the gear changed.
    [[nodiscard]] Submission changes(const SessionView& view) const;
    // The one step from a submission to a write: the texts parsed at their fields (a file
    // that cannot take the view's fields is the news before a mistyped value), the pockets
    // composed, only the changed fields written, each over what the view showed (nothing
    // shown: what the write's own open finds), a ".bak" first when the session asks for one.
    // Afterwards the view shows the fields written, or after a refusal because the file
    // changed, the file where the person changed nothing; the other views catch up.
    Answer submit(const Submission& submission, SessionView* from = nullptr);
    // submit(changes(view), &view).
    Answer submitChanges(SessionView& view);

    // Max HP/FP, which fields it fills and with what: HP the maximum HP the view shows, the
    // party's FP and available FP 99.
    [[nodiscard]] static std::vector<std::pair<FieldId, std::string>> maxHpFpFills(Character character,
                                                                                  const SessionView& view);
    // Writes them at once, resting on the maximum shown.
    Answer maxHpFp(Character character, SessionView& view);

    // Swaps the file and its ".bak", when the file still holds the bytes this session last
    // opened or wrote; every view then shows what the file holds, in the state chosen while
    // the file holds it.
    RestoreOutcome restoreBackup();

private:
    enum class Keep { Nothing, Remember, Forget };
    // Shows the state in the view: each field the view has not changed takes the file's
    // value; a changed one keeps its text and (Remember) what it showed or (Forget) learns
    // what the file holds. The failure of the first field that could not be read.
    std::optional<Failure> showIn(SessionView& view, Keep keep);
    void showInOthers(const SessionView* except, Keep keep);
    [[nodiscard]] static Shown shownFor(const SessionView& view, const std::vector<FieldId>& fields);

    std::filesystem::path path_;
    std::string chosen_;
    OpenState state_;
    bool backup_ = false;
    std::vector<SessionView*> views_;
};

} // namespace velkarn::savestate
