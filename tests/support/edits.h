#pragma once

#include "savestate/openstate.h"
#include "savestate/session.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velkarn::testing {

// A front end for tests: the fields it shows, and what a person typed or chose in them.
class TestView final : public savestate::SessionView {
public:
    explicit TestView(std::span<const savestate::SaveField> fields, Reads reads = Reads::EachField);

    void type(const savestate::SaveField& field, const std::string& text);
    void choose(const savestate::SaveField& field, std::uint8_t id);
    [[nodiscard]] std::string text(const savestate::SaveField& field) const;

    [[nodiscard]] Reads reads() const override { return reads_; }
    [[nodiscard]] std::vector<savestate::Held> held() const override { return held_; }
    void showValue(savestate::FieldId field, std::optional<int> value) override;

private:
    [[nodiscard]] savestate::Held& at(const savestate::SaveField& field);

    Reads reads_;
    std::vector<savestate::Held> held_;
};

// A session on the file, the view attached and showing what the file holds now.
[[nodiscard]] std::unique_ptr<savestate::EditSession> openSession(const std::filesystem::path& path, TestView& view,
                                                                  bool backup = false);

struct Typed {
    savestate::SaveField field;
    std::string text;
};

// What one command left: the session's answer and the state it holds afterwards.
struct Submitted {
    savestate::Answer answer;
    savestate::OpenState now;
};

// A window over `window` opens the file, the person types, and presses Save.
[[nodiscard]] Submitted submitTyped(const std::filesystem::path& path, std::span<const savestate::SaveField> window,
                                    std::span<const Typed> typed, bool backup);

// What a window would say: the failure or the drift, as the window names its fields; empty
// when the write went through.
[[nodiscard]] std::string outcomeText(const savestate::Answer& answer, const savestate::Naming& naming = {});

// Why the state refuses every read, or nothing.
[[nodiscard]] std::string refusalText(const savestate::OpenState& state);

// Every value of the fields, read in one open.
[[nodiscard]] savestate::Result<std::vector<int>> readFields(const std::filesystem::path& path,
                                                             std::span<const savestate::SaveField> fields);

} // namespace velkarn::testing
