#pragma once
// Reading and writing every XML document of the program (settings, show
// files, mapping files, sets), so each reader gets the same guards:
//
// - Files: a document is a regular file of a bounded size, 64 MiB unless
//   its kind needs more (a keystone2 document holds a mask of up to 256 MiB
//   of pixels). Anything else a path may name (a named pipe, a device such
//   as /dev/zero, a folder) is refused without being read, a named pipe
//   without being opened, and the error names the path. A document larger
//   than the bound of its kind is not written either, so nothing the
//   program saves is refused when it is read back.
// - Nesting: a document nested deeper than max_depth is refused before the
//   XML library parses it (the library recurses per level and a deep enough
//   document overflows the stack).
// - Text encoding: the document in memory always holds UTF-8. A file
//   declared UTF-8, or without an encoding, is read as UTF-8 where its bytes
//   are valid UTF-8, and every byte that is not part of a valid sequence is
//   taken as a Latin-1 character, so stray bytes keep their character and
//   nothing is dropped. A file declaring another encoding (older or
//   hand-edited files in ISO-8859-1) is read as Latin-1, unless its bytes
//   are valid UTF-8 throughout: earlier versions wrote UTF-8 under the
//   system encoding's name.
//   A character reference to no character (a surrogate, or past U+10FFFF)
//   and a control character XML does not allow (any but tab, line feed and
//   carriage return), referenced or not, read as U+FFFD, the replacement
//   character.
// - Writing: a document is written under a UTF-8 declaration (or none)
//   as UTF-8; under a declaration naming another encoding only when its
//   text is plain ASCII, which reads the same in any of them; otherwise the
//   written declaration names UTF-8. So what is saved always loads back with
//   the same texts. Files are replaced whole: written to a temporary file,
//   flushed to the disk, then renamed over the old one, which the new one
//   takes the mode of; the folder is then flushed too. A file without
//   write permission for this user (for the superuser: for its owner) is
//   not replaced: the save is refused with "Permission denied" before
//   anything on disk changes, as a plain write would be. A missing folder
//   is not made: a save meant for a drive that is not mounted must not land
//   on the disk below its mount point.
// - What was read or written at a path (and a file found missing on
//   loading) is remembered (zvt_diskstamps), so a later save can tell
//   whether another process changed the file since.

#include "core/zvt_operatorwork.h"

#include <tinyxml.h>
#include <wx/string.h>

#include <cstddef>
#include <string>

class zvt_xmlfile {
public:
    // Far above anything the program writes (a few tens of levels).
    static constexpr int max_depth = 256;
    // The bound of every document but those that say otherwise: far above
    // what the program writes into one (the largest, sets and playlists,
    // take a few MiB).
    static constexpr std::size_t largest_document = std::size_t(64) << 20;

    // Replaces the document's content by the file's; false with the reason
    // in error when the file cannot be read, is larger than largest or is
    // not a document, and the document is then empty. A document read has
    // a root element. The reasons a file is not one tell an empty file, a
    // NUL byte, bytes that hold no element, and the line where a document
    // stops being well-formed (a cut one where it ends).
    static bool load(const wxString& path, TiXmlDocument& document, wxString& error,
                     std::size_t largest = largest_document);
    // The same for a file's bytes already in memory.
    static bool parse(const std::string& bytes, TiXmlDocument& document, wxString& error);

    // What becomes of the file a save replaces.
    enum class previous_file { dropped, kept };
    // Added to a file's name for the copy of its previous content.
    static constexpr const char* backup_suffix = ".1";

    // Writes the document whole, or leaves the file as it was; false with
    // the reason in error, also when it would be larger than load takes
    // with the same bound. With previous_file::kept, the file it replaces
    // is first copied to the same name plus backup_suffix (one generation,
    // with the same mode), unless it already holds the operator's work the
    // document holds: work tells what of the document is not (by default
    // all of it is, and only the layout of the file may differ). A file
    // there that does not read as a document is kept.
    static bool save(const wxString& path, const TiXmlDocument& document, wxString& error,
                     previous_file previous = previous_file::dropped, std::size_t largest = largest_document,
                     const zvt_operatorwork& work = zvt_operatorwork());
    // Makes the folder of the file at the path, with its parents, for the
    // documents whose place is the program's own (the operator's folder);
    // false with the reason of the step that failed (no permission in a
    // parent, a file in the way).
    static bool make_folder_of(const wxString& path, wxString& error);
    // The bytes save writes.
    static std::string print(const TiXmlDocument& document);
};
