/*
 * Turns the bytes of a SWF file into its header fields and the background colour shown at each
 * frame. parse checks the 8-byte header, and open_body picks a body_stream by signature, which
 * copies or decompresses the body 64 KiB at a time into one window. read_body then decodes the
 * stage rectangle, the rate and the frame count, and read_tags walks the tags. Finally, finish
 * requires the rest of the body to be present and the packed data to end there.
 */
#include "platform/zvt_swfmovie.h"

#include "platform/zvt_regularfile.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

namespace {

// These are the signature (3 bytes), the version (1) and the little-endian total length (4) that
// parse reads first.
constexpr size_t file_header_bytes = 8;
// "ZWS": the compressed length (4 bytes) and the LZMA properties (5 bytes)
// follow the common header.
constexpr size_t lzma_header_bytes = 17;
constexpr size_t lzma_properties_bytes = 5;
constexpr uint64_t lzma_memory_limit = 128u << 20;
// Each refill produces at most this much, so no more decompressed data than this is held at once,
// whatever length the header claims.
constexpr size_t unpack_piece = 64 * 1024;
// Stage coordinates come in twentieths of a pixel.
constexpr int twips_per_pixel = 20;

constexpr int tag_end = 0;
constexpr int tag_show_frame = 1;
constexpr int tag_set_background_color = 9;

// Assembles count bytes starting at at, least significant first; the bytes 0x34 0x12 give 0x1234.
// The caller keeps at + count within bytes.
uint32_t little_endian(const std::string& bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

} // namespace

// The movie's bytes after the file header, read front to back. A packed
// movie is unpacked piece by piece as it is read, so the length a header
// claims costs only what is read of it, never that much memory at once.
class zvt_swfmovie::body_stream {
public:
    explicit body_stream(size_t length) : left(length) {}
    virtual ~body_stream() = default;
    body_stream(const body_stream&) = delete;
    body_stream& operator=(const body_stream&) = delete;

    uint64_t remaining() const { return (window.size() - at) + left; }
    // The next count bytes into out; false when the body ends first.
    bool read(size_t count, std::string& out) {
        out.clear();
        while (out.size() < count) {
            // The window is used up. refill fails at the end of the body or on damaged data, and
            // out then keeps only the bytes read so far.
            if (at == window.size() && !refill())
                return false;
            const size_t take = std::min(count - out.size(), window.size() - at);
            out.append(window, at, take);
            at += take;
        }
        return true;
    }
    bool skip(uint64_t count) {
        while (count > 0) {
            if (at == window.size() && !refill())
                return false;
            const size_t take = static_cast<size_t>(std::min<uint64_t>(count, window.size() - at));
            at += take;
            count -= take;
        }
        return true;
    }
    // Passes the rest of the body, which must be there whole and end the data.
    bool finish() { return skip(remaining()) && ends_cleanly(); }

protected:
    // The next room bytes of the body into piece; false when the data is
    // damaged or ends first.
    virtual bool unpack(size_t room, std::string& piece) = 0;
    // Asked once the whole body is out.
    virtual bool ends_cleanly() = 0;

private:
    // Replaces the window with the next min(left, 64 KiB) bytes; with 150000 left, the windows
    // hold 65536, 65536 and 18928. A short piece counts as damage, and left is not reduced.
    bool refill() {
        if (left == 0)
            return false;
        window.clear();
        at = 0;
        const size_t room = static_cast<size_t>(std::min<uint64_t>(left, unpack_piece));
        if (!unpack(room, window) || window.size() != room)
            return false;
        left -= room;
        return true;
    }

    std::string window;
    size_t at = 0;
    uint64_t left;
};

namespace {

class plain_body : public zvt_swfmovie::body_stream {
public:
    plain_body(const std::string& file, size_t length) : body_stream(length), file(file) {}

private:
    // Copies straight from the file; open_body has checked that the file holds the whole body.
    bool unpack(size_t room, std::string& piece) override {
        piece.assign(file, offset, room);
        offset += room;
        return true;
    }
    bool ends_cleanly() override { return true; }

    const std::string& file;
    size_t offset = file_header_bytes;
};

// A zlib stream of exactly the body's length: damaged, cut short or longer
// data is refused.
class zlib_body : public zvt_swfmovie::body_stream {
public:
    zlib_body(const std::string& file, size_t length) : body_stream(length) {
        ready = inflateInit(&stream) == Z_OK;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data() + file_header_bytes));
        stream.avail_in = static_cast<uInt>(file.size() - file_header_bytes);
    }
    ~zlib_body() override {
        if (ready)
            inflateEnd(&stream);
    }

private:
    bool unpack(size_t room, std::string& piece) override {
        if (!ready)
            return false;
        piece.resize(room);
        stream.next_out = reinterpret_cast<Bytef*>(&piece[0]);
        stream.avail_out = static_cast<uInt>(room);
        // Inflates until the piece is full or the status leaves Z_OK, for example Z_STREAM_END at
        // the end, an error on damaged data, or Z_BUF_ERROR when input runs out. A short piece
        // then fails.
        while (stream.avail_out > 0 && status == Z_OK)
            status = inflate(&stream, Z_NO_FLUSH);
        piece.resize(room - stream.avail_out);
        return piece.size() == room;
    }
    // One byte of room shows data beyond the body.
    bool ends_cleanly() override {
        Bytef extra = 0;
        stream.next_out = &extra;
        stream.avail_out = 1;
        // After the full body, a clean stream reports Z_STREAM_END without producing the spare
        // byte. A byte produced, or any other status, refuses the movie.
        while (status == Z_OK && stream.avail_out == 1)
            status = inflate(&stream, Z_NO_FLUSH);
        return status == Z_STREAM_END && stream.avail_out == 1;
    }

    z_stream stream{};
    bool ready = false;
    int status = Z_OK;
};

// The SWF flavour of LZMA: properties and data without the size field of an
// .lzma file. The size is put back from the header, so data with or without
// an end marker decodes; decoding stops once the body is out.
class lzma_body : public zvt_swfmovie::body_stream {
public:
    lzma_body(const std::string& file, size_t length) : body_stream(length) {
        if (file.size() < lzma_header_bytes)
            return;
        const uint32_t data_bytes = little_endian(file, file_header_bytes, 4);
        if (data_bytes > file.size() - lzma_header_bytes)
            return;
        packed = file.substr(file_header_bytes + 4, lzma_properties_bytes);
        // Appends the body length as the 8-byte little-endian uncompressed size that an .lzma
        // header carries after its 5 property bytes, so the decoder knows where the data ends.
        for (int i = 0; i < 8; ++i)
            packed += static_cast<char>((static_cast<uint64_t>(length) >> (8 * i)) & 0xff);
        packed.append(file, lzma_header_bytes, data_bytes);
        ready = lzma_alone_decoder(&stream, lzma_memory_limit) == LZMA_OK;
        stream.next_in = reinterpret_cast<const uint8_t*>(packed.data());
        stream.avail_in = packed.size();
    }
    ~lzma_body() override { lzma_end(&stream); }

private:
    bool unpack(size_t room, std::string& piece) override {
        if (!ready)
            return false;
        piece.resize(room);
        stream.next_out = reinterpret_cast<uint8_t*>(&piece[0]);
        stream.avail_out = room;
        while (stream.avail_out > 0 && status == LZMA_OK)
            status = lzma_code(&stream, stream.avail_in ? LZMA_RUN : LZMA_FINISH);
        piece.resize(room - stream.avail_out);
        return piece.size() == room;
    }
    bool ends_cleanly() override { return status == LZMA_OK || status == LZMA_STREAM_END; }

    std::string packed;
    lzma_stream stream = LZMA_STREAM_INIT;
    bool ready = false;
    lzma_ret status = LZMA_OK;
};

// Null for a plain movie shorter than its header says.
std::unique_ptr<zvt_swfmovie::body_stream> open_body(const std::string& file, size_t length) {
    const std::string signature = file.substr(0, 3);
    if (signature == "CWS")
        return std::make_unique<zlib_body>(file, length);
    if (signature == "ZWS")
        return std::make_unique<lzma_body>(file, length);
    if (file.size() - file_header_bytes >= length)
        return std::make_unique<plain_body>(file, length);
    return nullptr;
}

// Reads the signed fields of a bit-packed rectangle, most significant bit first.
class bit_reader {
public:
    bit_reader(const std::string& bytes, size_t offset) : bytes(bytes), bit(offset * 8) {}

    // Fails without moving when fewer than count bits remain. Reading 5 bits from the byte 0x68
    // (01101000) gives 01101, which is 13.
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
        // This is sign extension: with count 5 and raw 10110 (22), the top bit is set, so the bits
        // above it become ones and value is -10.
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

// Gives the side in whole pixels, rounded toward zero; 0 to 11000 twips gives 550. A side that is
// 0, negative or above max_stage_side comes back as 0.
int stage_side(int32_t low_twips, int32_t high_twips) {
    const long long side = (static_cast<long long>(high_twips) - low_twips) / twips_per_pixel;
    return side > 0 && side <= zvt_swfmovie::max_stage_side ? static_cast<int>(side) : 0;
}

} // namespace

std::shared_ptr<const zvt_swfmovie> zvt_swfmovie::load(const std::string& path, std::string* why) {
    zvt_regularfile file(wxString(path.c_str(), wxConvFile));
    if (file.names_other_kind())
        return refuse(why, std::string(file.get_error().utf8_str()));
    std::string bytes;
    if (!file.read_all(bytes, max_movie_bytes))
        return refuse(why, "the file cannot be read");
    if (bytes.size() > max_movie_bytes)
        return refuse(why, "the file is no SWF movie of at most 256 MiB");
    return parse(bytes, why);
}

std::shared_ptr<const zvt_swfmovie> zvt_swfmovie::parse(const std::string& bytes, std::string* why) {
    const std::string signature = bytes.substr(0, 3);
    // Requires at least the 8 header bytes, a version other than 0 and one of the three
    // signatures. For a file under 3 bytes, substr gives a shorter signature, which matches none.
    if (bytes.size() < file_header_bytes || bytes[3] == 0 ||
        (signature != "FWS" && signature != "CWS" && signature != "ZWS"))
        return refuse(why, "the file is no SWF movie");
    const uint32_t total = little_endian(bytes, 4, 4);
    if (total < file_header_bytes || total > max_movie_bytes)
        return refuse(why, "the file is no SWF movie of at most 256 MiB");
    const std::unique_ptr<body_stream> body = open_body(bytes, total - file_header_bytes);
    std::shared_ptr<zvt_swfmovie> movie(new zvt_swfmovie);
    movie->header.version = static_cast<unsigned char>(bytes[3]);
    std::string reason = "the movie is damaged or cut short";
    // finish runs only after read_tags accepts. The bytes after an End tag must then be there in
    // full, and the stream must pass ends_cleanly.
    if (!body || !movie->read_body(*body, reason) || !body->finish())
        return refuse(why, reason);
    return movie;
}

std::shared_ptr<const zvt_swfmovie> zvt_swfmovie::refuse(std::string* why, const std::string& reason) {
    if (why)
        *why = reason;
    return nullptr;
}

zvt_swfmovie::info zvt_swfmovie::get_movie_info(const std::string& path) {
    const std::shared_ptr<const zvt_swfmovie> movie = load(path);
    return movie ? movie->get_info() : info();
}

bool zvt_swfmovie::read_body(body_stream& body, std::string& why) {
    // The stage rectangle: five bits give the width of its four fields.
    std::string rectangle, rest;
    if (!body.read(1, rectangle))
        return false;
    // The top five bits of the first byte give each field's width; 0x78 gives 15 bits.
    const size_t field_bits = static_cast<unsigned char>(rectangle[0]) >> 3;
    // This is the total rectangle bytes rounded up, minus the one already read. With 15-bit
    // fields, 5 + 60 = 65 bits make 9 bytes, so 8 more are read.
    if (!body.read((5 + 4 * field_bits + 7) / 8 - 1, rest))
        return false;
    rectangle += rest;
    bit_reader bits(rectangle, 0);
    uint32_t ignored = 0;
    int32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    if (!bits.read(5, ignored) || !bits.read_signed(field_bits, x_min) ||
        !bits.read_signed(field_bits, x_max) || !bits.read_signed(field_bits, y_min) ||
        !bits.read_signed(field_bits, y_max))
        return false;
    header.width = stage_side(x_min, x_max);
    header.height = stage_side(y_min, y_max);
    if (header.width == 0 || header.height == 0) {
        why = "the stage is empty or wider or higher than 8192 pixels";
        return false;
    }
    std::string rate_and_count;
    if (!body.read(4, rate_and_count))
        return false;
    // The frame rate is 8.8 fixed point, with the low byte as the fraction, so 0x1800 gives 24.0.
    header.frames_per_second = static_cast<float>(little_endian(rate_and_count, 0, 2)) / 256.0f;
    header.frame_count = static_cast<int>(little_endian(rate_and_count, 2, 2));
    return read_tags(body, why);
}

bool zvt_swfmovie::read_tags(body_stream& body, std::string& why) {
    std::string field;
    // Each tag needs at least its 2-byte code-and-length field. With fewer bytes left the loop
    // ends, and only an exact end with nothing left is accepted.
    while (body.remaining() >= 2) {
        if (!body.read(2, field))
            return false;
        const uint32_t code_and_length = little_endian(field, 0, 2);
        // The upper 10 bits are the code and the lower 6 the length, where 0x3f means a 4-byte
        // length follows. 0x0040 is code 1 with length 0.
        const int code = static_cast<int>(code_and_length >> 6);
        uint32_t length = code_and_length & 0x3f;
        if (length == 0x3f) {
            if (!body.read(4, field))
                return false;
            length = little_endian(field, 0, 4);
        }
        if (length > body.remaining())
            return false;
        if (code == tag_end)
            return true;
        uint32_t skipped = length;
        // Only a tag of at least 3 bytes sets the colour; its first three bytes are red, green and
        // blue, and any further bytes are skipped.
        if (code == tag_set_background_color && length >= 3) {
            if (!body.read(3, field))
                return false;
            last_background = little_endian(field, 0, 1) << 16 | little_endian(field, 1, 1) << 8 |
                              little_endian(field, 2, 1);
            skipped -= 3;
        }
        if (!body.skip(skipped))
            return false;
        if (code == tag_show_frame) {
            // The most a header can state: a movie showing more is no movie
            // this program keeps a colour per frame for.
            if (frame_backgrounds.size() == max_shown_frames) {
                why = "the movie shows more than 65535 frames";
                return false;
            }
            // Each shown frame keeps the colour set last before it, or 0 when none has been set.
            frame_backgrounds.push_back(last_background);
        }
    }
    return body.remaining() == 0;
}

uint32_t zvt_swfmovie::background_at(int frame) const {
    if (frame_backgrounds.empty())
        return last_background;
    // A negative frame reads the first colour, and a frame past the list reads the last.
    return frame_backgrounds[std::clamp<size_t>(static_cast<size_t>(std::max(frame, 0)), 0,
                                                frame_backgrounds.size() - 1)];
}
