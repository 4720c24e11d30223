// A state's picture from any bytes: none, or one of a screen's size whose pixels are all there;
// asking for it changes nothing of the state. The decoders of the stored pixels too, on sizes
// taken from the input.
#include "fuzz/fuzzsupport.h"
#include "savestate/formats/picture.h"
#include "savestate/openstate.h"

namespace {

using velkarn::fuzz::require;
using velkarn::savestate::formats::Picture;

void sound(const std::optional<Picture>& picture)
{
    if (!picture)
        return;
    require(picture->width == 256 && picture->height > 0 && picture->height <= 240, "a picture is a screen as shown");
    require(picture->rgb.size() == static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 3,
            "a picture holds every pixel");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velkarn::savestate;
    const OpenState state = OpenState::of("slot", Bytes(data, data + size));
    const std::string kind = state.kind();
    sound(state.picture());
    for (const formats::StateChoice& choice : state.states())
        sound(state.picture(choice.name));
    require(state.kind() == kind, "asking for a picture leaves the state as it was");
    require(!state.ok() || state.picture() == state.picture(), "a picture decodes the same each time");

    // The stored pixels' decoders, their sizes from the first bytes.
    if (size >= 4) {
        const int width = (data[0] << 8 | data[1]) & 0x3FF;
        const int height = (data[2] << 8 | data[3]) & 0x1FF;
        const std::span<const std::uint8_t> pixels(data + 4, size - 4);
        sound(formats::fromWords(pixels, width, height, formats::Words::Rgb555));
        sound(formats::fromFiveBits(pixels, width, height));
        sound(formats::fromBytes(pixels, width, height));
    }
    return 0;
}
