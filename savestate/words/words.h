#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// Every sentence and label a person reads is looked up here, by its English text, in the
// catalog of the person's language. The front end that knows the language sets the catalog;
// without one, or for a text the catalog lacks, the English text is the answer.
//
// The extractor finds texts by these names: tr("…"), trn("…", "…", n) and marked("…")
// for a text kept in a table and looked up where it is shown. Placeholders are named,
// {file}, so a translation may put them in any order.
namespace velkarn::savestate::words {

class Catalog {
public:
    Catalog() = default;
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;
    virtual ~Catalog() = default;
    // The translation, or empty when the catalog has none.
    [[nodiscard]] virtual std::string find(std::string_view text) const = 0;
    // The form for n of a counted text, by the language's own plural rule; empty when none.
    [[nodiscard]] virtual std::string findCounted(std::string_view one, std::string_view many, std::int64_t n) const = 0;
    // The catalog's language as gettext names it ("de", "pt_BR").
    [[nodiscard]] virtual std::string language() const { return {}; }
};

// The catalog every later lookup uses; nullptr goes back to English.
void use(std::shared_ptr<const Catalog> catalog);

// The language every later lookup speaks; empty for English, the texts' own.
[[nodiscard]] std::string language();

[[nodiscard]] std::string tr(const char* text);
[[nodiscard]] std::string tr(std::string_view text);
[[nodiscard]] std::string trn(const char* one, const char* many, std::int64_t n);

// Marks a text for the extractor where it is stored, not shown.
constexpr const char* marked(const char* text) { return text; }

struct Arg {
    std::string_view name;
    std::string value;
    Arg(std::string_view name, std::string value) : name(name), value(std::move(value)) {}
    Arg(std::string_view name, std::int64_t number) : name(name), value(std::to_string(number)) {}
    Arg(std::string_view name, int number) : name(name), value(std::to_string(number)) {}
};

// The pattern with each {name} replaced by its argument's value; "{{" and "}}" are braces.
[[nodiscard]] std::string fill(std::string_view pattern, std::span<const Arg> args);
[[nodiscard]] std::string fill(std::string_view pattern, std::initializer_list<Arg> args);

// Names in a list, as the language joins them: "A, B or C".
[[nodiscard]] std::string eitherOf(std::span<const std::string> names);
[[nodiscard]] std::string allOf(std::span<const std::string> names);

} // namespace velkarn::savestate::words
