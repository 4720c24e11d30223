#pragma once

#include "fieldfile.h"
#include "fieldmap.h"
#include "formats/format.h"
#include "layout.h"
#include "result.h"

#include <filesystem>
#include <span>
#include <string>

namespace velkarn::savestate {

// An open save state of any kind this program edits, for one command: a ZSNES state, a
// Snes9x state (bare or gzip-compressed) or a RetroArch state of a Snes9x core (bare or
// RZIP-compressed). The kind is decided by the file's content, never by its name; a
// compressed state is decoded once, here. Anything else is refused with a failure that
// says what was found (see refusedByContent).
class State {
public:
    [[nodiscard]] static Result<State> open(const std::filesystem::path& path, FieldFile::Mode mode);

    [[nodiscard]] Result<int> read(const SaveField& field) const;

    // Whether the state is long enough for every field.
    [[nodiscard]] Status holdsAll(std::span<const SaveField> fields) const;

    // Writes the values (one out of its field's range refuses them all), after copying
    // the file to its ".bak" when asked. A bare state is changed in place at its fields; a
    // compressed one is decoded, changed at its fields, encoded and put in place of the
    // original.
    [[nodiscard]] Status write(std::span<const FieldValue> values, bool backup);

    // "ZSNES", "Snes9x", "Snes9x (gzip)", "RetroArch", "RetroArch (RZIP)".
    [[nodiscard]] const std::string& kind() const { return kind_; }
    [[nodiscard]] const Layout& layout() const { return layout_; }
    // Kept in a compressed container, so a write replaces the whole file.
    [[nodiscard]] bool compressed() const { return container_ != nullptr; }

private:
    State(FieldFile file, Layout layout, std::string kind, const formats::ContainerFormat* container,
          formats::Decoded decoded);

    [[nodiscard]] Failure tooFew(const SaveField& field) const;

    FieldFile file_;
    Layout layout_;
    std::string kind_;
    const formats::ContainerFormat* container_;
    formats::Decoded decoded_;
};

} // namespace velkarn::savestate
