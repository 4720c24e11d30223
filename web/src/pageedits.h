#pragma once

#include "savestate/session.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The page's own steps around the core's edit session, in plain C++ (the glue moves them
// across to the scripts): its one view of every field, Max HP/FP filling the boxes for the
// next Save, and a Save the browser then could not write put back.
namespace velkarn::web {

// The page: every field of the core's layout, holding what the page's controls held when
// they were last handed over, and collecting what the session shows.
class PageView final : public savestate::SessionView {
public:
    PageView();

    // A box's text and whether it was typed in; a slot's or a piece of gear's item.
    void holdText(savestate::FieldId field, std::string text, bool typed);
    void holdItem(savestate::FieldId field, std::uint8_t id);
    // What the session showed since the last call, field by field (none where the file gave
    // none), for the page's controls.
    [[nodiscard]] std::vector<std::pair<savestate::FieldId, std::optional<int>>> takeShown();

    [[nodiscard]] std::vector<savestate::Held> held() const override { return held_; }
    void showValue(savestate::FieldId field, std::optional<int> value) override;

private:
    friend class PageEdits;

    std::vector<savestate::Held> held_; // every field, in the table's order
    std::vector<std::pair<savestate::FieldId, std::optional<int>>> shown_;
};

class PageEdits {
public:
    PageEdits();
    PageEdits(const PageEdits&) = delete;
    PageEdits& operator=(const PageEdits&) = delete;

    [[nodiscard]] savestate::EditSession& session() { return session_; }
    [[nodiscard]] PageView& view() { return view_; }

    // Max HP/FP of the character: the texts its boxes take. The next Save rests on the
    // maximum shown while every filled box still holds what it was filled with.
    std::vector<std::pair<savestate::FieldId, std::string>> fillMaxHpFp(savestate::Character character);
    // What the controls hold, as the session takes a person's changes.
    [[nodiscard]] savestate::Submission changes() const;
    // The Save: the session's one write of the changes. What the view was shown before it is
    // kept until the page has written the file or given up.
    savestate::Answer save();
    // The page could not write the bytes the last Save answered (the file holds what it held):
    // the view rests again on what it was shown before, and the session reads the file anew.
    void saveFailed();

private:
    struct Fill {
        savestate::Character character;
        std::vector<std::pair<savestate::FieldId, std::string>> texts;
    };

    savestate::EditSession session_;
    PageView view_;
    std::optional<Fill> filled_;
    // Until the page has written the file the last Save answered: the view's and the fill's.
    std::optional<std::pair<savestate::Shown, std::optional<Fill>>> beforeSave_;
};

} // namespace velkarn::web
