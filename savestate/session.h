#pragma once

#include "savestate/edit.h"
#include "savestate/faults/failure.h"
#include "savestate/game/keys.h"
#include "savestate/openstate.h"
#include "savestate/restore.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velkarn::savestate {

// What a front end holds in one field now, named by its key.
struct Held {
    std::string key = {};
    std::string text = {};  // a box's text
    std::uint8_t id = 0;    // a slot's or a piece of gear's item
    bool typed = false;     // the person typed in the box since it last showed the file
};

// A value to show in a field: none where the file gave none.
using ShownValue = std::pair<std::string, std::optional<int>>;

// One front end of a session: a window, the page, what shows some fields of the open file.
// It says what it holds and shows what the session answers; it decides nothing itself.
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
    // Every field it shows, with what it holds there now.
    [[nodiscard]] virtual std::vector<Held> held() const = 0;
    // Puts the file's values in those fields; every other field keeps what it holds.
    virtual void display(const std::vector<ShownValue>& values) = 0;
};

// The changes a person made, named by field key, as one command hands them over.
struct Submission {
    std::vector<std::pair<std::string, std::string>> texts;             // a number's key and the text typed
    std::vector<std::pair<inventory::Pocket, std::vector<std::uint8_t>>> pockets; // exactly these items, in order
    std::vector<std::pair<std::string, std::uint8_t>> gear;             // "mario.weapon" and the item worn
    std::vector<std::string> restsOn;                                   // fields not written the change rests on
    // Every field the front end shows: each must fit the state. Without a view (the command
    // line), nothing was shown, and what the write's open finds stands for what was seen.
    std::vector<std::string> showing;

    [[nodiscard]] bool empty() const { return texts.empty() && pockets.empty() && gear.empty(); }
};

// How a command went, for its front end to tell.
struct Answer {
    std::optional<Failure> failure; // nothing was written, for this reason
    std::vector<Drift> drifted;     // nothing was written: the file changed behind the view
    std::optional<Failure> warning; // written, but the person must hear this
    std::optional<std::string> focus; // the box to put the person back in

    [[nodiscard]] bool written() const { return !failure && drifted.empty(); }
    [[nodiscard]] bool stale() const { return !drifted.empty(); }
};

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
    // typed and not written is dropped. The failure as asking reads it, when it cannot.
    std::optional<Failure> load(std::filesystem::path path, std::string chosen, SessionView* asking = nullptr);
    // A view opens on the file: read once; it shows the file, the others catch up.
    std::optional<Failure> reopen(SessionView& opening);
    // Back from another program: read once; every view catches up, keeping what was typed
    // and what it showed beside it, so the next command still sees the file moved under it.
    void refresh();

    // Why the view cannot show every one of its fields from the state, or nothing.
    [[nodiscard]] std::optional<Failure> failureFor(const SessionView& view) const;
    // Whether the field holds a change of the person's.
    [[nodiscard]] bool changed(const Held& held) const;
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

    // Max HP/FP, which fields it fills and with what: HP the maximum HP shown, the party's FP
    // and available FP 99.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> maxHpFpFills(Character character) const;
    // On the desktop it writes at once, resting on the maximum shown.
    Answer maxHpFp(Character character, SessionView& view);
    // In the page it fills the boxes; the next submission rests on the maximum while every
    // filled box still holds what it was filled with.
    std::vector<std::pair<std::string, std::string>> fillMaxHpFp(Character character);

    // Swaps the file and its ".bak", when the file still holds the bytes this session last
    // opened or wrote; every view then shows what the file holds.
    RestoreOutcome restoreBackup();

    struct Fill {
        Character character;
        std::vector<std::pair<std::string, std::string>> texts;
    };
    // What the session remembers of what its views showed: a front end whose own write of the
    // answered bytes failed afterwards (the page's, through the browser) puts it back, and
    // the session reads the file again as it is.
    struct Memory {
        Shown shown;
        std::optional<Fill> filled;
    };
    [[nodiscard]] Memory memory() const { return {shown_, filled_}; }
    void recall(Memory memory);

private:
    enum class Keep { Nothing, Remember, Forget };
    // Shows the state in the view: each field the view has not changed takes the file's
    // value; a changed one keeps its text and (Remember) what it showed or (Forget) learns
    // what the file holds. The failure of the first field that could not be read.
    std::optional<Failure> showIn(SessionView& view, Keep keep);
    void showInOthers(const SessionView* except, Keep keep);
    [[nodiscard]] Shown shownFor(const std::vector<std::string>& keys) const;

    std::filesystem::path path_;
    std::string chosen_;
    OpenState state_;
    bool backup_ = false;
    std::vector<SessionView*> views_;
    Shown shown_; // what the views showed, by field
    std::optional<Fill> filled_;
};

} // namespace velkarn::savestate
