#include "control/zvt_oscpacketcheck.h"

#include <cstdint>
#include <cstring>

namespace {

const char bundle_tag[8] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', '\0'};

// Bytes arrive big-endian.
std::int32_t read_int32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::int32_t>((std::uint32_t(u[0]) << 24) | (std::uint32_t(u[1]) << 16) |
                                     (std::uint32_t(u[2]) << 8) | std::uint32_t(u[3]));
}

} // namespace

bool zvt_oscpacketcheck::is_well_formed(const char* data, std::size_t size) {
    return data != nullptr && check_element(data, size, 0);
}

// oscpack takes anything that begins with '#' for a bundle.
bool zvt_oscpacketcheck::check_element(const char* data, std::size_t size, int depth) {
    if (size == 0 || size % 4 != 0)
        return false;
    if (data[0] == '#')
        return check_bundle(data, size, depth);
    return check_message(data, size);
}

bool zvt_oscpacketcheck::check_bundle(const char* data, std::size_t size, int depth) {
    if (depth >= max_depth || size < 16 || std::memcmp(data, bundle_tag, sizeof bundle_tag) != 0)
        return false;
    std::size_t offset = 16;
    while (offset < size) {
        if (size - offset < 4)
            return false;
        const std::int32_t element_size = read_int32(data + offset);
        offset += 4;
        if (element_size <= 0 || std::size_t(element_size) > size - offset ||
            !check_element(data + offset, std::size_t(element_size), depth + 1))
            return false;
        offset += std::size_t(element_size);
    }
    return true;
}

// A message without a type tag string carries no arguments. Arrays ("[",
// "]") are refused: nothing here reads them and oscpack throws on unbalanced
// ones only as it walks them. An address is a path from the root: one that
// is empty or does not begin with "/" names nothing.
bool zvt_oscpacketcheck::check_message(const char* data, std::size_t size) {
    if (data[0] != '/')
        return false;
    std::size_t offset = string_end(data, size, 0);
    if (offset == 0)
        return false;
    if (offset == size)
        return true;
    if (data[offset] != ',')
        return false;
    const std::size_t tags = offset + 1;
    std::size_t argument = string_end(data, size, offset);
    if (argument == 0)
        return false;
    for (std::size_t t = tags; data[t] != '\0'; ++t) {
        argument = argument_end(data[t], data, size, argument);
        if (argument == 0)
            return false;
    }
    return true;
}

// Every byte after the terminator up to the next multiple of 4 must be zero,
// so the end found here is the one oscpack finds.
std::size_t zvt_oscpacketcheck::string_end(const char* data, std::size_t size, std::size_t offset) {
    if (offset >= size)
        return 0;
    const void* terminator = std::memchr(data + offset, '\0', size - offset);
    if (terminator == nullptr)
        return 0;
    const std::size_t zero = std::size_t(static_cast<const char*>(terminator) - data);
    const std::size_t end = (zero / 4 + 1) * 4;
    if (end > size)
        return 0;
    for (std::size_t i = zero; i < end; ++i)
        if (data[i] != '\0')
            return 0;
    return end;
}

std::size_t zvt_oscpacketcheck::argument_end(char tag, const char* data, std::size_t size,
                                             std::size_t offset) {
    std::size_t length = 0;
    switch (tag) {
    case 'T':
    case 'F':
    case 'N':
    case 'I':
        return offset;
    case 'i':
    case 'f':
    case 'c':
    case 'r':
    case 'm':
        length = 4;
        break;
    case 'h':
    case 't':
    case 'd':
        length = 8;
        break;
    case 's':
    case 'S':
        return string_end(data, size, offset);
    case 'b': {
        if (offset > size || size - offset < 4)
            return 0;
        const std::int32_t blob_size = read_int32(data + offset);
        if (blob_size < 0)
            return 0;
        length = 4 + (std::size_t(blob_size) + 3) / 4 * 4;
        break;
    }
    default:
        return 0;
    }
    if (offset > size || size - offset < length)
        return 0;
    return offset + length;
}
