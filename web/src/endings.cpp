// Prints the endings of the states' names the formats' table lists, as a JSON array, for the
// page's manifest: the build writes them into its file handlers.
#include "savestate/formats/formats.h"

#include <cstdio>
#include <string>
#include <string_view>

int main()
{
    std::string list;
    for (const auto& emulator : velkarn::savestate::formats::emulators()) {
        std::string_view rest = emulator.endings;
        while (!rest.empty()) {
            const std::size_t space = rest.find(' ');
            const std::string_view ending = rest.substr(0, space);
            if (!ending.empty())
                list += (list.empty() ? "\"" : ", \"") + std::string(ending) + "\"";
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
    }
    std::printf("[%s]\n", list.c_str());
    return 0;
}
