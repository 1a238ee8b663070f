#pragma once
// DXT1 (S3TC) compression of frames, on libsquish; decompression stays on
// the graphics card. Blocks cover the picture with its sides rounded up to
// multiples of 4, row of blocks by row of blocks from the first pixel row,
// as glCompressedTexSubImage2D takes them for that extent. Any thread.

class zvt_dxt1compressor {
public:
    // The byte order of the source pixels: frame records hold alpha, red,
    // green, blue; three-component frames red, green, blue.
    enum class source_layout { argb, rgb };

    // Bytes of the blocks of a width x height picture (at least one block).
    static int encoded_bytes(int width, int height);
    // Compresses the pixels into blocks, which must hold encoded_bytes.
    // False, writing nothing, for an empty picture.
    static bool compress(const unsigned char* pixels, int width, int height, source_layout layout,
                         unsigned char* blocks);
};
