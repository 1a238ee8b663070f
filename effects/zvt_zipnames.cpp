/*
 * Reads the raw entry names of a zip archive from both the central directory and each local
 * header. read opens the file, and find_directory finds the end record within the file's last 22 +
 * 65535 bytes and checks that the directory ends right where that record begins. The directory is
 * then read in one piece and walked record by record, and each record's offset leads to its local
 * header. The first mismatch stops the walk with a reason, and entries keeps what was read up to
 * then.
 */
#include "effects/zvt_zipnames.h"

#include "platform/zvt_regularfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

const char end_signature[] = "PK\x05\x06";
const char central_signature[] = "PK\x01\x02";
const char local_signature[] = "PK\x03\x04";
const char locator64_signature[] = "PK\x06\x07";
// Sizes of the fixed parts of the records; names and variable fields follow the fixed parts.
const std::size_t locator64_size = 20;
const std::size_t end_size = 22;
// The comment length field has 16 bits, so the end record begins at most 22 + 65535 bytes before
// the end of the file.
const std::size_t longest_comment = 0xFFFF;
const std::size_t central_size = 46;
const std::size_t local_size = 30;

// Little-endian: the bytes 0x34 0x12 give 0x1234. The uint8_t cast keeps a byte above 0x7F from
// sign-extending. Callers make sure the bytes are there.
unsigned little16(const std::string& bytes, std::size_t at) {
    return unsigned(std::uint8_t(bytes[at])) | unsigned(std::uint8_t(bytes[at + 1])) << 8;
}

std::uint32_t little32(const std::string& bytes, std::size_t at) {
    return std::uint32_t(little16(bytes, at)) | std::uint32_t(little16(bytes, at + 2)) << 16;
}

bool signed_as(const std::string& bytes, std::size_t at, const char* signature) {
    // The size test comes first, so a position near the end gives false instead of a comparison
    // past the string.
    return bytes.size() >= at + 4 && bytes.compare(at, 4, signature, 4) == 0;
}

struct t_directory {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    unsigned entries = 0;
    // Whether a 64-bit locator lies right before the end record.
    bool locator64 = false;
};

// The record that ends the archive: the last one whose fixed part fits. The
// directory must end right where that record begins: an unpacker that finds
// it elsewhere moves every offset by the difference, and reads other names.
bool find_directory(const zvt_regularfile& file, std::uint64_t file_size, t_directory& directory) {
    // A file shorter than 22 + 65535 bytes is read whole.
    const std::uint64_t tail_size = std::min<std::uint64_t>(file_size, end_size + longest_comment);
    const std::string tail = file.read_at(file_size - tail_size, std::size_t(tail_size));
    if (tail.size() != tail_size || tail.size() < end_size)
        return false;
    // Scans backwards from the last start where 22 bytes fit: for a 30-byte tail, at runs 8, 7, …,
    // 0.
    for (std::size_t at = tail.size() - end_size + 1; at-- > 0;) {
        if (!signed_as(tail, at, end_signature))
            continue;
        directory.entries = little16(tail, at + 10);
        directory.size = little32(tail, at + 12);
        directory.offset = little32(tail, at + 16);
        directory.locator64 =
            at >= locator64_size && signed_as(tail, at - locator64_size, locator64_signature);
        // The first match from the end decides, and no earlier signature is tried. The all-ones
        // values are refused. file_size - tail_size + at turns at into a file offset: a 46-byte
        // directory at 100 needs its end record at 146.
        return directory.entries != 0xFFFF && directory.offset != 0xFFFFFFFF &&
               directory.offset + directory.size == file_size - tail_size + at;
    }
    return false;
}

bool read_local_name(const zvt_regularfile& file, std::uint64_t offset, std::string& name) {
    // read_at can return fewer bytes near the end of the file, and the size check catches that.
    const std::string header = file.read_at(offset, local_size);
    if (header.size() != local_size || !signed_as(header, 0, local_signature))
        return false;
    // The name length is at offset 26 of the header, and the name follows the 30-byte fixed part.
    const std::size_t length = little16(header, 26);
    name = file.read_at(offset + local_size, length);
    return name.size() == length;
}

} // namespace

bool zvt_zipnames::read(const wxString& path, std::vector<t_entry>& entries, wxString& reason) {
    entries.clear();
    const zvt_regularfile file(path);
    if (!file.is_open()) {
        // names_other_kind tells a pipe or device apart from a file that could not be opened.
        reason = file.names_other_kind() ? zvt_regularfile::not_regular : "cannot be read";
        return false;
    }
    t_directory directory;
    if (!find_directory(file, std::uint64_t(file.get_state().st_size), directory)) {
        reason = "is no zip archive";
        return false;
    }
    if (directory.locator64) {
        reason = "uses the 64-bit extension";
        return false;
    }
    // A short read leaves central shorter than directory.size, which the checks below catch.
    const std::string central = file.read_at(directory.offset, directory.size);
    std::size_t at = 0;
    for (unsigned n = 0; n < directory.entries; ++n) {
        if (central.size() < at + central_size || !signed_as(central, at, central_signature)) {
            reason = "has a directory of entries cut short";
            return false;
        }
        const std::size_t name_length = little16(central, at + 28);
        // Record length = 46 + the name, extra and comment lengths: a name of 10, an extra field
        // of 4 and no comment give 60.
        const std::size_t record =
            central_size + name_length + little16(central, at + 30) + little16(central, at + 32);
        if (central.size() < at + record) {
            reason = "has a directory of entries cut short";
            return false;
        }
        t_entry entry;
        entry.central = central.substr(at + central_size, name_length);
        entry.offset = little32(central, at + 42);
        if (!read_local_name(file, entry.offset, entry.local)) {
            // n + 1 counts the entries from one in the reason.
            reason = wxString::Format("lacks the local header of its entry %u", n + 1);
            return false;
        }
        entries.push_back(std::move(entry));
        at += record;
    }
    // A record past the count would still be read by an unpacker that reads
    // records up to the end of the directory.
    if (at != central.size()) {
        reason = "has a directory of entries longer than its count";
        return false;
    }
    return true;
}
