#include "zsnes.h"

namespace velkarn::savestate::formats {

namespace {

bool recognises(const ByteSource& stream, Span within)
{
    return within.length >= static_cast<std::int64_t>(zsnesSignature.size()) &&
           stream.startsWith(within.start, zsnesSignature);
}

// The length is checked field by field when the fields are read, as a ZSNES state of any
// length has always been handled.
Result<Layout> locate(const ByteSource&, Span) { return zsnesLayout; }

} // namespace

const StreamFormat zsnes{"ZSNES", recognises, locate};

} // namespace velkarn::savestate::formats
