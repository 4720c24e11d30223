#include "zsnes.h"

namespace velkarn::savestate::formats {

namespace {

bool recognises(const ByteSource& stream, Span within) { return startsWithMagic(stream, within, zsnesSignature); }

// The length is checked field by field when the fields are read, as a ZSNES state of any
// length has always been handled.
Result<Layout> locate(const ByteSource&, Span) { return zsnesLayout; }

} // namespace

const StreamFormat zsnes{"ZSNES", recognises, locate};

} // namespace velkarn::savestate::formats
