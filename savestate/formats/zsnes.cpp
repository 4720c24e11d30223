#include "savestate/formats/zsnes.h"

namespace velkarn::savestate::formats {

namespace {

constexpr std::string_view signature = "ZSNES Save State File";
constexpr Layout layout{{0xC13, workRamSize}, {0x41D34, bwRamSize}};

bool recognises(const ByteSource& stream, Span within) { return startsWithMagic(stream, within, signature); }

// The length is checked field by field when the fields are read, as a ZSNES state of any
// length has always been handled.
Result<Layout> locate(const ByteSource&, Span) { return layout; }

} // namespace

const StreamFormat zsnes{"ZSNES", recognises, locate, Family::Zsnes};

} // namespace velkarn::savestate::formats
