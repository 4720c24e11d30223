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

    // A box's text and whether it was typed in, by key; a slot's or a piece of gear's item.
    void holdText(const std::string& key, std::string text, bool typed);
    void holdItem(const std::string& key, std::uint8_t id);
    // What the session showed since the last call.
    [[nodiscard]] std::vector<savestate::ShownValue> takeShown();

    [[nodiscard]] std::vector<savestate::Held> held() const override { return held_; }
    void display(const std::vector<savestate::ShownValue>& values) override;

private:
    friend class PageEdits;
    [[nodiscard]] savestate::Held* at(const std::string& key);

    std::vector<savestate::Held> held_;
    std::vector<savestate::ShownValue> shown_;
};

class PageEdits {
public:
    PageEdits();
    PageEdits(const PageEdits&) = delete;
    PageEdits& operator=(const PageEdits&) = delete;

    [[nodiscard]] savestate::EditSession& session() { return session_; }
    [[nodiscard]] PageView& view() { return view_; }

    // Max HP/FP of the character: the texts its boxes take, by key. The next Save rests on
    // the maximum shown while every filled box still holds what it was filled with.
    std::vector<std::pair<std::string, std::string>> fillMaxHpFp(savestate::Character character);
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
        std::vector<std::pair<std::string, std::string>> texts;
    };

    savestate::EditSession session_;
    PageView view_;
    std::optional<Fill> filled_;
    // Until the page has written the file the last Save answered: the view's and the fill's.
    std::optional<std::pair<savestate::Shown, std::optional<Fill>>> beforeSave_;
};

} // namespace velkarn::web
