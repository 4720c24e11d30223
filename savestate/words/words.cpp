/*
 * Turns English texts into the reader's language through one shared catalog pointer and builds
 * sentences from named placeholders. A lookup returns a pattern with its placeholders still in it
 * and fill puts the values in afterwards, so a translation must keep the names unchanged. The list
 * joiners use both steps, one translated pattern for each further name. An empty answer from the
 * catalog counts as no translation.
 */
#include "savestate/words/words.h"

namespace velkarn::savestate::words {

namespace {

// Set at start, before any command runs; the core runs its commands on one thread.
std::shared_ptr<const Catalog>& current()
{
    static std::shared_ptr<const Catalog> catalog;
    return catalog;
}

} // namespace

void use(std::shared_ptr<const Catalog> catalog) { current() = std::move(catalog); }

std::string language()
{
    const auto& catalog = current();
    return catalog ? catalog->language() : std::string();
}

std::string tr(std::string_view text)
{
    if (const auto& catalog = current()) {
        std::string found = catalog->find(text);
        if (!found.empty())
            return found;
    }
    return std::string(text);
}

std::string tr(const char* text) { return tr(std::string_view(text)); }

// The number only chooses the form and is not inserted. In the English fallback 1 takes the first
// form, 0 and 5 the second.
std::string trn(const char* one, const char* many, std::int64_t n)
{
    if (const auto& catalog = current()) {
        std::string found = catalog->findCounted(one, many, n);
        if (!found.empty())
            return found;
    }
    return n == 1 ? one : many;
}

std::string fill(std::string_view pattern, std::initializer_list<Arg> args)
{
    return fill(pattern, std::span<const Arg>(args.begin(), args.size()));
}

std::string fill(std::string_view pattern, std::span<const Arg> args)
{
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out.push_back(c);
            ++i;
            continue;
        }
        if (c == '{') {
            const std::size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view name = pattern.substr(i + 1, close - i - 1);
                const Arg* match = nullptr;
                for (const Arg& arg : args)
                    if (arg.name == name)
                        match = &arg;
                if (match) {
                    // The value goes straight to the output and is not scanned again, so braces
                    // inside a file name stay as they are.
                    out += match->value;
                    i = close;
                    continue;
                }
            }
        }
        // A brace with no partner or with an unknown name lands here too: "{nam}" without such an
        // argument is printed as it stands.
        out.push_back(c);
    }
    return out;
}

namespace {

// Grows the list from the left: A, B, C gives "A, B", then "A, B or C" with the pattern of
// eitherOf.
std::string joined(std::span<const std::string> names, const char* last)
{
    if (names.empty())
        return {};
    std::string list = names.front();
    for (std::size_t i = 1; i < names.size(); ++i) {
        if (i + 1 == names.size())
            list = fill(tr(last), {{"list", list}, {"last", names[i]}});
        else
            list = fill(tr("{list}, {next}"), {{"list", list}, {"next", names[i]}});
    }
    return list;
}

} // namespace

std::string eitherOf(std::span<const std::string> names) { return joined(names, marked("{list} or {last}")); }

std::string allOf(std::span<const std::string> names) { return joined(names, marked("{list}, {last}")); }

} // namespace velkarn::savestate::words
