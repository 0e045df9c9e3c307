/*
 * Turns numbers and a length-prefixed path into bytes and reads numbers back, lowest byte first
 * whatever the machine's own order.
 */
#include "platform/api/single_instance.h"

std::string EncodeHandOverReply(std::uint32_t reply) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((reply >> (8 * i)) & 0xFF);
    }
    return bytes;
}

std::string EncodeHandOver(std::string_view fullPath) {
    return EncodeHandOverReply(static_cast<std::uint32_t>(fullPath.size())) + std::string(fullPath);
}

std::optional<std::uint32_t> DecodeUint32(std::string_view bytes) {
    if (bytes.size() < 4) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    // Begins with the highest byte: 2C 01 00 00 gives 0x012C, which is 300.
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    }
    return value;
}
