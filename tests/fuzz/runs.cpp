// bsnes's run-length code: the first byte picks the word size (a state's bytes or a
// preview's pixels), the rest is the code. What decodes stays within the limit, and encodes
// to a code that decodes to the same bytes.
#include "fuzz/fuzzsupport.h"
#include "savestate/formats/bst.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velkarn::savestate;
    if (size < 1)
        return 0;
    const int word = data[0] % 2 + 1;
    const std::span<const std::uint8_t> code(data + 1, size - 1);
    auto decoded = formats::decodeRuns(code, word, formats::maxDecoded);
    if (!decoded) {
        velkarn::fuzz::require(decoded.failure().kind == Fault::Damaged, "a bad code is damage");
        return 0;
    }
    velkarn::fuzz::require(static_cast<std::int64_t>(decoded.value().size()) <= formats::maxDecoded,
                           "nothing decodes past the limit");
    if (decoded.value().size() % static_cast<std::size_t>(word) != 0)
        return 0; // words are whole in every file bsnes writes; encoding needs them whole
    const Bytes encoded = formats::encodeRuns(decoded.value(), word);
    auto again = formats::decodeRuns(encoded, word, formats::maxDecoded);
    velkarn::fuzz::require(again.ok() && again.value() == decoded.value(), "encode, decode gives the same bytes");
    return 0;
}
