#pragma once
// Frame cache files made by hand, laid out as the writer lays them out:
// the header, then records of record_bytes each, every byte of a record's
// data its frame number; the header promises the given number of frames.

#include <cstdint>
#include <cstring>
#include <string>

inline void zvt_put_int(std::string& bytes, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}

inline std::string zvt_chunk_bytes(int start, int promised, int records, int record_bytes = 12) {
    std::string bytes(333, '\0');
    std::memcpy(&bytes[0], "zentravis", 9);
    zvt_put_int(bytes, 32, 3);
    zvt_put_int(bytes, 36, 1735);
    zvt_put_int(bytes, 44, promised);
    zvt_put_int(bytes, 48, 333);
    std::memcpy(&bytes[52], "zvt2", 4);
    for (int i = 0; i < records; ++i) {
        const size_t at = bytes.size();
        bytes.resize(at + 4 + size_t(record_bytes), static_cast<char>(start + i));
        zvt_put_int(bytes, at, int32_t(bytes.size()));
    }
    return bytes;
}
