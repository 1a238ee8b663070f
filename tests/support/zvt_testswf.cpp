/*
 * Writes SWF movies byte by byte for tests. body() lays out the stage rectangle through
 * bit_writer, then the rate, frame count and tags through put_le and put_tag. bytes() puts the
 * signature, version and unpacked length in front and, depending on the signature, packs the body
 * with zlib or LZMA or leaves it plain. packed_show_frames streams a large zlib-packed movie a
 * piece at a time rather than building its whole body in memory.
 */
#include "zvt_testswf.h"

#include "zvt_testenv.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace zvt_testswf {

namespace {

class bit_writer {
public:
    // Writes count bits of value, highest first. A fresh zero byte is appended at each byte
    // boundary, so the unused low bits of the last byte stay zero. put(20, 5) sets 1, 0, 1, 0, 0
    // in the top five bits.
    void put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used % 8 == 0)
                out += '\0';
            if ((value >> i) & 1u)
                out.back() = static_cast<char>(out.back() | (0x80 >> (used % 8)));
            ++used;
        }
    }
    const std::string& bytes() const { return out; }

private:
    std::string out;
    size_t used = 0;
};

// Little-endian: put_le(out, 0x0c00, 2) appends 0x00, then 0x0c.
void put_le(std::string& out, uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

void put_tag(std::string& out, int code, const std::string& payload) {
    // This is a short tag header, with the code in the top ten bits and the payload length in the
    // low six. The payloads written here are 0 or 3 bytes long.
    put_le(out, static_cast<uint32_t>(code << 6 | static_cast<int>(payload.size())), 2);
    out += payload;
}

std::string body(const movie& m) {
    bit_writer rect;
    // Twenty bits per coordinate hold the default 64-pixel width as 1280 twips (pixels times 20)
    // with room to spare. The rectangle takes 5 + 4 * 20 = 85 bits, which round up to 11 bytes.
    const int field_bits = 20;
    rect.put(field_bits, 5);
    rect.put(0, field_bits);
    rect.put(static_cast<uint32_t>(m.width * 20), field_bits);
    rect.put(0, field_bits);
    rect.put(static_cast<uint32_t>(m.height * 20), field_bits);
    std::string out = rect.bytes();
    put_le(out, m.rate, 2);
    put_le(out, m.frames, 2);
    std::string colour;
    put_le(colour, m.background >> 16 & 0xff, 1);
    put_le(colour, m.background >> 8 & 0xff, 1);
    put_le(colour, m.background & 0xff, 1);
    put_tag(out, 9, colour);
    // With shown at -1, one ShowFrame is written per frame. Any other value writes exactly that
    // many, and 0 writes none.
    for (int i = 0; i < (m.shown < 0 ? m.frames : m.shown); ++i)
        put_tag(out, 1, "");
    put_tag(out, 0, "");
    return out;
}

std::string deflated(const std::string& data) {
    // compressBound gives the worst-case size. compress then stores the actual length in size, and
    // the string is cut to it.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
                 static_cast<uLong>(data.size())) != Z_OK)
        throw std::runtime_error("compress failed");
    out.resize(size);
    return out;
}

// An .lzma stream's properties and data without its 8-byte size field.
std::string lzma_packed(const std::string& data) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        throw std::runtime_error("lzma encoder");
    // A single lzma_code call with LZMA_FINISH must fit all output into this buffer. If it does
    // not, the status is not LZMA_STREAM_END and the function throws.
    std::string out(data.size() + 1024, '\0');
    stream.next_in = reinterpret_cast<const uint8_t*>(data.data());
    stream.avail_in = data.size();
    stream.next_out = reinterpret_cast<uint8_t*>(&out[0]);
    stream.avail_out = out.size();
    const lzma_ret status = lzma_code(&stream, LZMA_FINISH);
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    if (status != LZMA_STREAM_END)
        throw std::runtime_error("lzma encode");
    // The alone encoder writes 5 properties bytes and an 8-byte size before the data, and bytes 5
    // to 12 are dropped here.
    return out.substr(0, 5) + out.substr(13);
}

} // namespace

std::string bytes(const movie& m) {
    const std::string plain = body(m);
    std::string out = m.signature;
    out += static_cast<char>(m.version);
    // The length counts the 8-byte header plus the unpacked body, whatever the packing. The
    // default movie's 24-byte body gives 32.
    put_le(out, static_cast<uint32_t>(plain.size() + 8), 4);
    if (m.signature == "CWS")
        return out + deflated(plain);
    if (m.signature == "ZWS") {
        const std::string packed = lzma_packed(plain);
        // A ZWS header also holds the packed data's length, not counting its 5 properties bytes.
        put_le(out, static_cast<uint32_t>(packed.size() - 5), 4);
        return out + packed;
    }
    return out + plain;
}

std::string packed_show_frames(uint32_t total) {
    movie stage;
    stage.shown = 0;
    const std::string head = body(stage);
    // The End tag goes after the frames.
    const std::string before = head.substr(0, head.size() - 2);
    // Each ShowFrame tag is 2 bytes. For total 1000 and the default stage's 20 bytes before End,
    // frames is (1000 - 8 - 20 - 2) / 2 = 485, and the length field below comes back to 1000. An
    // odd remainder is dropped.
    const uint32_t frames = (total - 8 - static_cast<uint32_t>(before.size()) - 2) / 2;
    std::string out = "CWS";
    out += static_cast<char>(stage.version);
    put_le(out, 8 + static_cast<uint32_t>(before.size()) + 2 * frames + 2, 4);

    // Packed a piece at a time: the test never holds the unpacked movie.
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        throw std::runtime_error("deflate");
    std::string packed(1 << 16, '\0');
    auto feed = [&](const std::string& data, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        // deflate is called again for as long as it fills the whole output buffer, since a full
        // buffer means it may have more to give.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
            stream.avail_out = static_cast<uInt>(packed.size());
            deflate(&stream, flush);
            out.append(packed, 0, packed.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(before, Z_NO_FLUSH);
    std::string show_frames;
    put_tag(show_frames, 1, "");
    const uint32_t per_piece = 1 << 19;
    const std::string piece = zvt_testenv::repeated(show_frames, per_piece);
    // Each piece holds 2^19 ShowFrame tags, and the last one is cut to the number of frames left.
    for (uint32_t done = 0; done < frames; done += per_piece)
        feed(piece.substr(0, 2 * std::min(per_piece, frames - done)), Z_NO_FLUSH);
    std::string end;
    put_tag(end, 0, "");
    // Z_FINISH flushes what deflate still holds, together with the End tag.
    feed(end, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

// Returning the path lets a test write the file and use it in one expression.
std::string write(const std::string& path, const movie& description) {
    zvt_testenv::write_file(path, bytes(description));
    return path;
}

} // namespace zvt_testswf
