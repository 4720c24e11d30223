#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace velkarn::savestate {

using Bytes = std::vector<std::uint8_t>;

// Bytes that can be read at any offset: an open file, or a stream decoded into memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    [[nodiscard]] virtual std::int64_t size() const = 0;
    // Fills out from offset; false when the bytes are not all there.
    [[nodiscard]] virtual bool readAt(std::int64_t offset, std::span<std::uint8_t> out) const = 0;

    // Whether the bytes at offset are exactly these.
    [[nodiscard]] bool startsWith(std::int64_t offset, std::string_view expected) const;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    [[nodiscard]] std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    [[nodiscard]] bool readAt(std::int64_t offset, std::span<std::uint8_t> out) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace velkarn::savestate
