// Writes the ZSNES seed, a state made as the tests make one, for libFuzzer's corpus.
#include "support/statefile.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkarn_fuzz_seed FILE\n");
        return 2;
    }
    velkarn::testing::writeAll(argv[1], velkarn::testing::makeState(3));
    return 0;
}
