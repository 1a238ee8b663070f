#include "core/zvt_xmlfile.h"

#include "core/zvt_diskstamps.h"
#include "core/zvt_xmlnesting.h"
#include "platform/zvt_regularfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

wxString last_system_error() {
    return wxString::FromUTF8(std::error_code(errno, std::generic_category()).message());
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool same_nocase(const std::string& text, std::size_t at, const char* word) {
    for (std::size_t i = 0; word[i]; ++i)
        if (at + i >= text.size() || lower(text[at + i]) != word[i])
            return false;
    return true;
}

bool names_utf8(std::string encoding) {
    for (char& c : encoding)
        c = lower(c);
    return encoding == "utf-8" || encoding == "utf8";
}

bool is_continuation(const std::string& bytes, std::size_t at) {
    return at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence starting there (overlong forms,
// surrogates and values above U+10FFFF are not valid); 0 when there is none.
std::size_t utf8_sequence(const std::string& bytes, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (!length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!is_continuation(bytes, at + i))
            return 0;
    unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

bool valid_utf8(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = utf8_sequence(bytes, at);
        if (!length)
            return false;
        at += length;
    }
    return true;
}

void append_latin1(std::string& text, unsigned char byte) {
    if (byte < 0x80) {
        text += char(byte);
    } else {
        text += char(0xC0 | (byte >> 6));
        text += char(0x80 | (byte & 0x3F));
    }
}

// The encoding named by the declaration that opens the document; nothing
// when there is no declaration or it names none.
std::optional<std::string> declared_encoding(const std::string& bytes) {
    std::size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    at = bytes.find_first_not_of(" \t\r\n", at);
    if (at == std::string::npos || !same_nocase(bytes, at, "<?xml"))
        return std::nullopt;
    std::string head = bytes.substr(at, bytes.find('>', at) - at);
    for (char& c : head)
        c = lower(c);
    const char* const blanks = " \t\r\n";
    std::size_t name = head.find("encoding");
    std::size_t equals = name == std::string::npos ? name : head.find_first_not_of(blanks, name + 8);
    if (equals == std::string::npos || head[equals] != '=')
        return std::nullopt;
    std::size_t quote = head.find_first_not_of(blanks, equals + 1);
    if (quote == std::string::npos || (head[quote] != '"' && head[quote] != '\''))
        return std::nullopt;
    std::size_t close = head.find(head[quote], quote + 1);
    if (close == std::string::npos)
        return std::nullopt;
    return head.substr(quote + 1, close - quote - 1);
}

// The document's text as UTF-8 (see the header for the rules), with line
// ends made "\n" as the XML library's own file reader does. Valid UTF-8
// without a carriage return, which is what the program writes, is the text
// already and is taken over as it is.
std::string decoded_text(std::string bytes) {
    std::optional<std::string> encoding = declared_encoding(bytes);
    const bool valid = valid_utf8(bytes);
    if (valid && bytes.find('\r') == std::string::npos)
        return bytes;
    bool all_latin1 = encoding && !encoding->empty() && !names_utf8(*encoding) && !valid;
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes[at] == '\r') {
            text += '\n';
            at += at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
            continue;
        }
        std::size_t length = all_latin1 ? 0 : utf8_sequence(bytes, at);
        if (length) {
            text.append(bytes, at, length);
            at += length;
        } else {
            append_latin1(text, static_cast<unsigned char>(bytes[at]));
            ++at;
        }
    }
    return text;
}

// The bound in MiB as the messages give it, rounded up.
std::size_t mebibytes(std::size_t bytes) {
    return (bytes + (std::size_t(1) << 20) - 1) >> 20;
}

bool too_large(const wxString& path, std::size_t largest, wxString& error) {
    error = wxString::Format("%s is larger than %zu MiB, more than any document of its kind", path,
                             mebibytes(largest));
    return false;
}

// A document is a regular file (zvt_regularfile) of a bounded size, and no
// more than the bound is read even when the file grows meanwhile. The state
// of the file read is left in state.
bool read_file(const wxString& path, std::size_t largest, std::string& bytes, struct stat& state,
               wxString& error) {
    zvt_regularfile file(path);
    if (!file.is_open()) {
        error = file.get_error();
        return false;
    }
    state = file.get_state();
    if (std::uintmax_t(state.st_size) > largest)
        return too_large(path, largest, error);
    if (!file.read_all(bytes, largest)) {
        error = file.get_error();
        return false;
    }
    return bytes.size() <= largest || too_large(path, largest, error);
}

const char* const indent = "    ";

// Characters XML 1.0 does not allow: the control characters but tab, line
// feed and carriage return. The library keeps them, written or referenced,
// and a zero among them cuts the text short wherever it is read as a C
// string. They are read as U+FFFD, and written so too (a reference to one is
// no well-formed XML either): a save writes back what the next load reads
// the same.
bool is_forbidden_control(char c) {
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

bool needs_escape(char c) {
    return c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' || static_cast<unsigned char>(c) < 32;
}

// The library's own escaping, except that it passes a "&#x" in a text
// through unescaped, so a text holding one reads back changed or not at all.
// Runs without a character to escape go over whole: a mask's data is one
// such run of hundreds of MiB.
void append_escaped(std::string& out, const std::string& text) {
    // Room for the text and what follows it, grown geometrically: an exact
    // fit would be copied whole again by the next character appended.
    if (out.capacity() - out.size() < text.size() + 64)
        out.reserve(std::max(out.capacity() * 2, out.size() + text.size() + 65536));
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t run = at;
        while (run < text.size() && !needs_escape(text[run]))
            ++run;
        out.append(text, at, run - at);
        if (run == text.size())
            break;
        const char c = text[run];
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default: {
            if (is_forbidden_control(c)) {
                out += "\xEF\xBF\xBD";
                break;
            }
            char reference[8];
            std::snprintf(reference, sizeof(reference), "&#x%02X;", static_cast<unsigned char>(c));
            out += reference;
        }
        }
        at = run + 1;
    }
}

std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text);
    return out;
}

void print_node(const TiXmlNode& node, int depth, std::string& out);

// Laid out as the library writes an element into a file: no children on one
// line ("<a />"), a single text inline, anything else one child a line.
void print_element(const TiXmlElement& element, int depth, std::string& out) {
    for (int i = 0; i < depth; ++i)
        out += indent;
    out += '<';
    out += element.Value();
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        // The library's choice of quote, so files look as they always did.
        char quote = std::strchr(attribute->Value(), '"') ? '\'' : '"';
        out += ' ';
        append_escaped(out, attribute->NameTStr());
        out += '=';
        out += quote;
        append_escaped(out, attribute->ValueStr());
        out += quote;
    }
    const TiXmlNode* first = element.FirstChild();
    if (!first) {
        out += " />";
        return;
    }
    out += '>';
    if (first == element.LastChild() && first->ToText()) {
        print_node(*first, depth + 1, out);
    } else {
        for (const TiXmlNode* child = first; child; child = child->NextSibling()) {
            if (!child->ToText())
                out += '\n';
            print_node(*child, depth + 1, out);
        }
        out += '\n';
        for (int i = 0; i < depth; ++i)
            out += indent;
    }
    out += "</" + std::string(element.Value()) + '>';
}

// The library folds the blanks of an element's text (drops them at either
// end, makes a run one blank) but keeps a blank written as a reference, so
// every blank it would fold is written as one.
std::string escaped_text(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t blank = text.find(' ', at);
        out += escaped(text.substr(at, blank == std::string::npos ? blank : blank - at));
        if (blank == std::string::npos)
            break;
        bool folded = blank == 0 || blank + 1 == text.size() || text[blank - 1] == ' ';
        out += folded ? "&#x20;" : " ";
        at = blank + 1;
    }
    return out;
}

void print_text(const TiXmlText& text, int depth, std::string& out) {
    if (!text.CDATA()) {
        out += escaped_text(text.Value());
        return;
    }
    out += '\n';
    for (int i = 0; i < depth; ++i)
        out += indent;
    out += "<![CDATA[" + std::string(text.Value()) + "]]>\n";
}

void print_node(const TiXmlNode& node, int depth, std::string& out) {
    if (const TiXmlElement* element = node.ToElement())
        return print_element(*element, depth, out);
    if (const TiXmlText* text = node.ToText())
        return print_text(*text, depth, out);
    if (const TiXmlDeclaration* declaration = node.ToDeclaration()) {
        TIXML_STRING printed;
        declaration->Print(nullptr, depth, &printed);
        out += printed;
        return;
    }
    for (int i = 0; i < depth; ++i)
        out += indent;
    if (node.ToComment())
        out += "<!--" + std::string(node.Value()) + "-->";
    else
        out += '<' + std::string(node.Value()) + '>';
}

bool plain_ascii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

wxString system_error(int code) {
    return wxString::FromUTF8(std::error_code(code, std::generic_category()).message());
}

bool write_all(int file, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t wrote = write(file, bytes.data() + at, bytes.size() - at);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        at += std::size_t(wrote);
    }
    return true;
}

// Without it the rename may still be lost to a power cut after the save
// reported success. Some file systems cannot sync a folder; the file itself
// is on the disk already, so that is no failure of the save.
void sync_folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    fsync(handle);
    close(handle);
}

// The file's permission bits; nothing when there is no such file.
std::optional<mode_t> existing_mode(const std::string& path) {
    struct stat state {};
    if (stat(path.c_str(), &state) != 0)
        return std::nullopt;
    return state.st_mode & 07777;
}

// Writes the bytes beside the file, flushed to the disk, and renames them
// over it, so a kill or a full disk at any step leaves the old file or the
// new one whole. The file gets the mode given; without one, the usual mode
// of new files.
bool replace_file(const std::string& path, const std::string& bytes, std::optional<mode_t> mode,
                  wxString& error) {
    const std::string temp_name = path + ".tmp";
    // A temporary file a killed save left behind would keep its own mode.
    if (unlink(temp_name.c_str()) != 0 && errno != ENOENT) {
        error = last_system_error();
        return false;
    }
    const int file = open(temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file < 0) {
        error = last_system_error();
        return false;
    }
    bool written = (!mode || fchmod(file, *mode) == 0) && write_all(file, bytes) && fsync(file) == 0;
    int code = written ? 0 : errno;
    if (close(file) != 0 && written) {
        written = false;
        code = errno;
    }
    if (written && std::rename(temp_name.c_str(), path.c_str()) != 0) {
        written = false;
        code = errno;
    }
    if (!written) {
        unlink(temp_name.c_str());
        error = system_error(code);
        return false;
    }
    sync_folder(path);
    return true;
}

// A file without write permission is how the operator protects it: the
// rename of a new file over it would go through, so it is refused here as a
// plain write to it would be. The superuser, whom the system lets write
// anything, is held to the permission of the file's owner.
bool write_protected(const std::string& path) {
    struct stat state {};
    if (stat(path.c_str(), &state) != 0)
        return false;
    if (geteuid() == 0)
        return (state.st_mode & S_IWUSR) == 0;
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

bool parse_bytes(std::string bytes, TiXmlDocument& document, wxString& error);

// Compared as both read, so the layout of the files does not count. A
// previous file that does not read as a document (damaged, or edited by
// hand) has no work to compare and is kept.
bool same_work(const std::string& old_bytes, const std::string& bytes, const zvt_operatorwork& work) {
    TiXmlDocument previous;
    TiXmlDocument current;
    wxString unread;
    return parse_bytes(old_bytes, previous, unread) && parse_bytes(bytes, current, unread) &&
           work.same(previous, current);
}

// The copy is written, whole and synced, before the file is replaced; a
// save that changes nothing the operator made keeps the copy there is, so
// saving twice, or at the end of every run, does not lose the generation
// before.
bool keep_previous(const std::string& path, const std::string& bytes, std::size_t largest,
                   const zvt_operatorwork& work, wxString& error) {
    const std::optional<mode_t> mode = existing_mode(path);
    if (!mode)
        return true;
    std::string old_bytes;
    struct stat state {};
    wxString why;
    if (!read_file(wxString(path.c_str(), wxConvFile), largest, old_bytes, state, why)) {
        error = "cannot read the previous file to keep it: " + why;
        return false;
    }
    if (old_bytes == bytes || same_work(old_bytes, bytes, work))
        return true;
    const std::string backup = path + zvt_xmlfile::backup_suffix;
    // The copy takes the document's mode, not that of an older copy.
    if (replace_file(backup, old_bytes, mode, why))
        return true;
    error = "cannot keep the previous file as " + wxString(backup.c_str(), wxConvFile) + ": " + why;
    return false;
}

bool holds_no_forbidden_character(const std::string& text) {
    return valid_utf8(text) && std::none_of(text.begin(), text.end(), is_forbidden_control);
}

// The library turns a character reference to a surrogate or past U+10FFFF
// into bytes that are no UTF-8, which a save would write as they are and the
// next load take for Latin-1: each reads as U+FFFD, the replacement
// character, as does a forbidden control character. Everything else is UTF-8
// already (decoded_text), so a run that is not is one such reference: its
// lead byte tells its length.
std::string with_forbidden_characters_replaced(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_sequence(text, at);
        if (length && !is_forbidden_control(text[at])) {
            out.append(text, at, length);
            at += length;
            continue;
        }
        out += "\xEF\xBF\xBD";
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        std::size_t unit = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 1;
        for (++at, --unit; unit > 0 && is_continuation(text, at); --unit)
            ++at;
    }
    return out;
}

void replace_forbidden_characters(TiXmlNode& node) {
    if (TiXmlElement* element = node.ToElement()) {
        for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
            if (!holds_no_forbidden_character(attribute->ValueStr()))
                attribute->SetValue(with_forbidden_characters_replaced(attribute->ValueStr()));
    } else if (node.ToText() && !holds_no_forbidden_character(node.ValueStr())) {
        node.SetValue(with_forbidden_characters_replaced(node.ValueStr()));
    }
    for (TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
        replace_forbidden_characters(*child);
}

// The library reads bytes in which it finds no element (only blanks, a
// declaration or comments, or text where the root would begin) as a document
// without a root: an error of an "empty document" when it read no node at
// all, none otherwise. Neither holds anything a reader could take, and
// neither is empty when it holds bytes.
wxString reason_unread(const TiXmlDocument& document) {
    if (document.Error() && document.ErrorId() != TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY)
        return wxString::Format("%s (line %d)", document.ErrorDesc(), document.ErrorRow());
    return "it is not an XML document: it holds no element";
}

// Takes the bytes over, so a large document is not held twice while the
// library parses it.
bool parse_bytes(std::string bytes, TiXmlDocument& document, wxString& error) {
    document.Clear();
    document.ClearError();
    if (bytes.empty()) {
        error = "it is empty";
        return false;
    }
    if (bytes.find('\0') != std::string::npos) {
        error = "it holds a NUL byte, which no XML document does";
        return false;
    }
    const std::string text = decoded_text(std::move(bytes));
    zvt_xmlnesting::result nesting = zvt_xmlnesting::check(text, zvt_xmlfile::max_depth);
    if (nesting.outcome != zvt_xmlnesting::acceptable) {
        error = nesting.outcome == zvt_xmlnesting::too_deep
                    ? wxString::Format("its elements nest deeper than %d levels (line %d)",
                                       zvt_xmlfile::max_depth, nesting.line)
                    : wxString::Format("it is not well-formed XML (line %d)", nesting.line);
        return false;
    }
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (!document.Error() && document.RootElement()) {
        replace_forbidden_characters(document);
        return true;
    }
    error = reason_unread(document);
    document.Clear();
    document.ClearError();
    return false;
}

} // namespace

// What was read is remembered, a missing file too, so that a later save can
// tell whether another process changed the file meanwhile.
bool zvt_xmlfile::load(const wxString& path, TiXmlDocument& document, wxString& error, std::size_t largest) {
    std::string bytes;
    struct stat state {};
    if (!read_file(path, largest, bytes, state, error)) {
        zvt_diskstamps::note_current(path);
        document.Clear();
        return false;
    }
    zvt_diskstamps::note(path, zvt_diskstamps::of(state));
    return parse_bytes(std::move(bytes), document, error);
}

bool zvt_xmlfile::parse(const std::string& bytes, TiXmlDocument& document, wxString& error) {
    return parse_bytes(bytes, document, error);
}

bool zvt_xmlfile::make_folder_of(const wxString& path, wxString& error) {
    const std::filesystem::path folder = std::filesystem::path(std::string(path.fn_str())).parent_path();
    std::error_code code;
    if (folder.empty() || std::filesystem::is_directory(folder, code))
        return true;
    std::filesystem::create_directories(folder, code);
    if (!code)
        return true;
    error = "cannot make the folder " + wxString(folder.c_str(), wxConvFile) + ": " +
            wxString::FromUTF8(code.message());
    return false;
}

std::string zvt_xmlfile::print(const TiXmlDocument& document) {
    const TiXmlNode* first = document.FirstChild();
    const TiXmlDeclaration* declaration = first ? first->ToDeclaration() : nullptr;
    std::string body;
    for (const TiXmlNode* node = declaration ? first->NextSibling() : first; node;
         node = node->NextSibling()) {
        print_node(*node, 0, body);
        body += '\n';
    }
    if (!declaration)
        return body;
    std::string encoding = declaration->Encoding();
    std::string head;
    if (encoding.empty() || names_utf8(encoding) || plain_ascii(body))
        print_node(*declaration, 0, head);
    else
        print_node(TiXmlDeclaration(declaration->Version(), "UTF-8", declaration->Standalone()), 0, head);
    return head + '\n' + body;
}

bool zvt_xmlfile::save(const wxString& path, const TiXmlDocument& document, wxString& error,
                       previous_file previous, std::size_t largest, const zvt_operatorwork& work) {
    const std::string name(path.fn_str());
    const std::string bytes = print(document);
    if (bytes.size() > largest)
        return too_large(path, largest, error);
    if (write_protected(name)) {
        error = system_error(EACCES);
        return false;
    }
    if (previous == previous_file::kept && !keep_previous(name, bytes, largest, work, error))
        return false;
    // An owner-only document stays so.
    if (!replace_file(name, bytes, existing_mode(name), error))
        return false;
    zvt_diskstamps::note_current(path);
    return true;
}
