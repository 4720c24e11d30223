// Replays inputs through a fuzz target without libFuzzer, so the committed corpus and the
// seeds run in the suite under any compiler: files and folders of files as arguments, and
// --zsnes-seed for a ZSNES state made as the tests make one.
#include "fuzz/fuzzsupport.h"
#include "support/statefile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int run(const velkarn::fuzz::Bytes& input, const std::string& name)
{
    std::printf("replaying %s (%zu bytes)\n", name.c_str(), input.size());
    std::fflush(stdout);
    return LLVMFuzzerTestOneInput(input.data(), input.size());
}

} // namespace

int main(int argc, char* argv[])
{
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--zsnes-seed") {
            run(velkarn::testing::makeState(3), "a ZSNES state");
            ++inputs;
            continue;
        }
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(argument)) {
            for (const auto& entry : std::filesystem::directory_iterator(argument)) {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(argument);
        }
        for (const auto& file : files) {
            run(velkarn::fuzz::readFile(file), file.string());
            ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    return inputs > 0 ? 0 : 1;
}
