#include "platform/zvt_swfmovie.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>

namespace {

constexpr size_t file_header_bytes = 8;
// "ZWS": the compressed length (4 bytes) and the LZMA properties (5 bytes)
// follow the common header.
constexpr size_t lzma_header_bytes = 17;
constexpr size_t lzma_properties_bytes = 5;
constexpr uint64_t lzma_memory_limit = 128u << 20;
constexpr size_t inflate_chunk = 64 * 1024;
constexpr int twips_per_pixel = 20;

constexpr int tag_end = 0;
constexpr int tag_show_frame = 1;
constexpr int tag_set_background_color = 9;

uint32_t little_endian(const std::string& bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Inflates a whole zlib stream of exactly expected bytes; false when the
// stream is damaged, cut short or longer. One byte of room beyond expected
// shows an overlong stream.
bool inflate_exactly(const std::string& packed, size_t expected, std::string& body) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    while (status == Z_OK && body.size() <= expected) {
        const size_t start = body.size();
        body.resize(std::min(expected + 1, start + inflate_chunk));
        stream.next_out = reinterpret_cast<Bytef*>(&body[start]);
        stream.avail_out = static_cast<uInt>(body.size() - start);
        status = inflate(&stream, Z_NO_FLUSH);
        body.resize(body.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    return body.size() == expected && status == Z_STREAM_END;
}

// The SWF flavour of LZMA: properties and data without the size field of an
// .lzma file. The size is put back from the header, so data with or without
// an end marker decodes; decoding stops once the expected bytes are out.
bool unpack_lzma_exactly(const std::string& file, size_t expected, std::string& body) {
    if (file.size() < lzma_header_bytes)
        return false;
    const uint32_t data_bytes = little_endian(file, file_header_bytes, 4);
    if (data_bytes > file.size() - lzma_header_bytes)
        return false;
    std::string packed = file.substr(file_header_bytes + 4, lzma_properties_bytes);
    for (int i = 0; i < 8; ++i)
        packed += static_cast<char>((static_cast<uint64_t>(expected) >> (8 * i)) & 0xff);
    packed.append(file, lzma_header_bytes, data_bytes);

    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&stream, lzma_memory_limit) != LZMA_OK)
        return false;
    stream.next_in = reinterpret_cast<const uint8_t*>(packed.data());
    stream.avail_in = packed.size();
    lzma_ret status = LZMA_OK;
    while (status == LZMA_OK && body.size() < expected) {
        const size_t start = body.size();
        body.resize(std::min(expected, start + inflate_chunk));
        stream.next_out = reinterpret_cast<uint8_t*>(&body[start]);
        stream.avail_out = body.size() - start;
        status = lzma_code(&stream, stream.avail_in ? LZMA_RUN : LZMA_FINISH);
        body.resize(body.size() - stream.avail_out);
    }
    lzma_end(&stream);
    return body.size() == expected && (status == LZMA_OK || status == LZMA_STREAM_END);
}

// Reads the signed fields of a bit-packed rectangle, most significant bit first.
class bit_reader {
public:
    bit_reader(const std::string& bytes, size_t offset) : bytes(bytes), bit(offset * 8) {}

    bool read(int count, uint32_t& value) {
        value = 0;
        if (bit + static_cast<size_t>(count) > bytes.size() * 8)
            return false;
        for (int i = 0; i < count; ++i, ++bit) {
            const unsigned byte = static_cast<unsigned char>(bytes[bit / 8]);
            value = (value << 1) | ((byte >> (7 - bit % 8)) & 1u);
        }
        return true;
    }
    bool read_signed(int count, int32_t& value) {
        uint32_t raw = 0;
        if (!read(count, raw))
            return false;
        if (count > 0 && count < 32 && (raw & (1u << (count - 1))))
            raw |= ~0u << count;
        value = static_cast<int32_t>(raw);
        return true;
    }
    size_t next_byte() const { return (bit + 7) / 8; }

private:
    const std::string& bytes;
    size_t bit;
};

int stage_side(int32_t low_twips, int32_t high_twips) {
    const long long side = (static_cast<long long>(high_twips) - low_twips) / twips_per_pixel;
    return side > 0 && side <= zvt_swfmovie::max_stage_side ? static_cast<int>(side) : 0;
}

} // namespace

std::shared_ptr<const zvt_swfmovie> zvt_swfmovie::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0 || static_cast<uint64_t>(length) > max_movie_bytes)
        return nullptr;
    in.seekg(0);
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!in.read(&bytes[0], length))
        return nullptr;
    return parse(bytes);
}

std::shared_ptr<const zvt_swfmovie> zvt_swfmovie::parse(const std::string& bytes) {
    if (bytes.size() < file_header_bytes)
        return nullptr;
    const std::string signature = bytes.substr(0, 3);
    const uint32_t total = little_endian(bytes, 4, 4);
    if (total < file_header_bytes || total > max_movie_bytes)
        return nullptr;
    const size_t expected = total - file_header_bytes;
    std::string body;
    bool unpacked = false;
    if (signature == "FWS") {
        unpacked = bytes.size() >= total;
        if (unpacked)
            body = bytes.substr(file_header_bytes, expected);
    } else if (signature == "CWS") {
        unpacked = inflate_exactly(bytes.substr(file_header_bytes), expected, body);
    } else if (signature == "ZWS") {
        unpacked = unpack_lzma_exactly(bytes, expected, body);
    }
    std::shared_ptr<zvt_swfmovie> movie(new zvt_swfmovie);
    movie->header.version = static_cast<unsigned char>(bytes[3]);
    if (!unpacked || movie->header.version == 0 || !movie->read_body(body))
        return nullptr;
    return movie;
}

zvt_swfmovie::info zvt_swfmovie::get_movie_info(const std::string& path) {
    const std::shared_ptr<const zvt_swfmovie> movie = load(path);
    return movie ? movie->get_info() : info();
}

bool zvt_swfmovie::read_body(const std::string& body) {
    bit_reader bits(body, 0);
    uint32_t field_bits = 0;
    int32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    if (!bits.read(5, field_bits) || !bits.read_signed(field_bits, x_min) ||
        !bits.read_signed(field_bits, x_max) || !bits.read_signed(field_bits, y_min) ||
        !bits.read_signed(field_bits, y_max))
        return false;
    header.width = stage_side(x_min, x_max);
    header.height = stage_side(y_min, y_max);
    const size_t rate_at = bits.next_byte();
    if (header.width == 0 || header.height == 0 || body.size() < rate_at + 4)
        return false;
    header.frames_per_second = static_cast<float>(little_endian(body, rate_at, 2)) / 256.0f;
    header.frame_count = static_cast<int>(little_endian(body, rate_at + 2, 2));
    return read_tags(body, rate_at + 4);
}

bool zvt_swfmovie::read_tags(const std::string& body, size_t offset) {
    while (offset + 2 <= body.size()) {
        const uint32_t code_and_length = little_endian(body, offset, 2);
        offset += 2;
        const int code = static_cast<int>(code_and_length >> 6);
        uint32_t length = code_and_length & 0x3f;
        if (length == 0x3f) {
            if (offset + 4 > body.size())
                return false;
            length = little_endian(body, offset, 4);
            offset += 4;
        }
        if (length > body.size() - offset)
            return false;
        if (code == tag_end)
            return true;
        if (code == tag_set_background_color && length >= 3)
            last_background = little_endian(body, offset, 1) << 16 | little_endian(body, offset + 1, 1) << 8 |
                              little_endian(body, offset + 2, 1);
        if (code == tag_show_frame)
            frame_backgrounds.push_back(last_background);
        offset += length;
    }
    return offset == body.size();
}

uint32_t zvt_swfmovie::background_at(int frame) const {
    if (frame_backgrounds.empty())
        return last_background;
    return frame_backgrounds[std::clamp<size_t>(static_cast<size_t>(std::max(frame, 0)), 0,
                                                frame_backgrounds.size() - 1)];
}
