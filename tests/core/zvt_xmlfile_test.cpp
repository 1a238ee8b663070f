/*
 * Tests zvt_xmlfile, the layer between TinyXML documents and files. parse refuses nesting beyond a
 * bound before the library parses. print writes in the library's layout, but only as valid UTF-8
 * and with disallowed characters replaced. load reads only regular files within a size bound. save
 * replaces a file whole through a .tmp file, keeps its mode, does not override a missing write
 * permission, and can keep the previous file as a copy. The helpers build one-attribute documents,
 * read permission bits, cap file size for the process and load with a time bound; every failure
 * comes back as text in a wxString.
 */
#include "core/zvt_xmlfile.h"

#include "zvt_testenv.h"
#include "zvt_unreadabledocuments.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A document whose root carries the text, so saves can be told apart.
TiXmlDocument document_saying(const std::string& text) {
    // InsertEndChild inserts a copy of root, so the local element may go out of scope.
    TiXmlDocument document;
    TiXmlElement root("r");
    root.SetAttribute("t", text);
    document.InsertEndChild(root);
    return document;
}

// Only the permission bits are kept, so the file-type bits in st_mode do not enter comparisons
// with chmod modes.
mode_t mode_of(const std::string& path) {
    struct stat state {};
    EXPECT_EQ(stat(path.c_str(), &state), 0) << path;
    return state.st_mode & 07777;
}

// Writes beyond the limit fail with EFBIG instead of ending the process.
class file_size_limit {
public:
    // SIGXFSZ is ignored first, because a write past RLIMIT_FSIZE otherwise sends it and ends the
    // process. Only the soft limit is lowered, so the destructor can raise it back.
    explicit file_size_limit(rlim_t bytes) : previous_handler(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previous_handler);
    }
    // Not copyable, so the limit and the handler are restored exactly once.
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

private:
    rlimit previous{};
    void (*previous_handler)(int);
};

// nested(3) gives "<a><a><a></a></a></a>", three levels deep.
std::string nested(int levels) {
    return zvt_testenv::repeated("<a>", levels) + zvt_testenv::repeated("</a>", levels);
}

// The toolkit's converter refuses invalid UTF-8 with an empty result.
bool valid_utf8(const std::string& bytes) {
    // Empty input counts as valid, since an empty result cannot tell it apart from a refusal.
    return bytes.empty() || !wxString::FromUTF8(bytes.data(), bytes.size()).empty();
}

// The attribute "t" of the root, as loaded from these bytes.
std::string text_of(const std::string& bytes) {
    TiXmlDocument document;
    wxString error;
    EXPECT_TRUE(zvt_xmlfile::parse(bytes, document, error)) << error;
    const TiXmlElement* root = document.RootElement();
    // "(none)" marks a missing root or a missing t, so a lost attribute fails visibly; a parse
    // failure fails the test on its own.
    const char* text = root ? root->Attribute("t") : nullptr;
    return text ? text : "(none)";
}

} // namespace

TEST(zvt_xmlfile, nesting_up_to_the_limit_is_read_and_deeper_is_refused_before_parsing) {
    TiXmlDocument document;
    wxString error;
    // Exactly max_depth levels parse, and following first child elements counts all of them.
    EXPECT_TRUE(zvt_xmlfile::parse(nested(zvt_xmlfile::max_depth), document, error)) << error;
    int depth = 0;
    for (const TiXmlElement* e = document.RootElement(); e; e = e->FirstChildElement())
        ++depth;
    EXPECT_EQ(depth, zvt_xmlfile::max_depth);

    for (int levels : {zvt_xmlfile::max_depth + 1, 100000}) {
        SCOPED_TRACE(levels);
        EXPECT_FALSE(zvt_xmlfile::parse("<?xml version=\"1.0\"?>\n" + nested(levels), document, error));
        EXPECT_TRUE(error.Contains("nest deeper than 256 levels (line 2)")) << error;
        EXPECT_EQ(document.FirstChild(), nullptr) << "a refused document is left empty";
    }
    // An unclosed run of start tags is as deep as a closed one.
    EXPECT_FALSE(zvt_xmlfile::parse(zvt_testenv::repeated("<a>", 100000), document, error));
    EXPECT_TRUE(error.Contains("nest deeper")) << error;
}

TEST(zvt_xmlfile, markup_that_hides_end_tags_from_a_naive_count_does_not_hide_the_depth) {
    // Each step opens one element for the XML library; what follows it holds
    // a "</a>" or "/>" that the library does not take for an end tag, or
    // takes only where a walk that skipped the wrong text would not.
    for (const char* step :
         {"<a><!-- </a> -->", "<a x=\"</a>\">", "<a x='/>'>", "<a><![CDATA[</a>]]>", "<a>/></a><a>",
          "<a><!DOCTYPE x \"</a>\">", "<a><?xml version=\"</a>\"?>", "<a><?xml a=\"x version=\"y> </a>\"?>",
          "<a><?php \"</a>\"?>", "<a>&#x</a>x1;", "<a>&#</a>#12;", "<a x=\"&#x\"</a>x1;\">"}) {
        SCOPED_TRACE(step);
        TiXmlDocument document;
        wxString error;
        // Each step repeated 100,000 times must be refused through the depth check; a scan fooled
        // by the hidden end tags would see shallow nesting.
        EXPECT_FALSE(zvt_xmlfile::parse(zvt_testenv::repeated(step, 100000), document, error))
            << "must be refused before the library recurses 100,000 times";
    }
}

TEST(zvt_xmlfile, ordinary_documents_read_and_are_written_as_the_library_reads_and_writes_them) {
    // The library's own SaveFile output is the reference: print must give the same bytes for a
    // document both can read.
    std::string library_file = zvt_testenv::make_temp_dir("xmlfile") + "/library.xml";
    for (const char* text :
         {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<r a=\"1\" b='2'>\n<c/>\n</r>\n",
          "<!-- note --><r><![CDATA[<raw> & </raw>]]><x y=\"&lt;&amp;&#x41;&#66;&quot;\">t &gt; u</x></r>",
          "\xEF\xBB\xBF<?XML version='1.0'?><!DOCTYPE r><r><?pi some thing?><e></e ><f  /></r><!-- after -->",
          "<r u=unquoted v = \"spaced\"><_x.y-z:w/></r>",
          "<r><a>text</a><b>one<c/>two</b><d><![CDATA[raw]]></d>\n<e t=\"tab&#x09;line&#x0A;\"/></r>"}) {
        SCOPED_TRACE(text);
        TiXmlDocument ours;
        wxString error;
        ASSERT_TRUE(zvt_xmlfile::parse(text, ours, error)) << error;
        TiXmlDocument library;
        // The library reads each text in UTF-8 mode and must accept it, so only documents both
        // readers take are compared.
        library.Parse(text, nullptr, TIXML_ENCODING_UTF8);
        ASSERT_FALSE(library.Error()) << library.ErrorDesc();
        ASSERT_TRUE(library.SaveFile(library_file));
        EXPECT_EQ(zvt_xmlfile::print(ours), zvt_testenv::read_file(library_file));
    }
    TiXmlDocument document;
    wxString error;
    // Empty, unclosed, mismatched, an unterminated attribute, bare text, an unterminated comment:
    // each must fail with a non-empty reason.
    for (const char* broken : {"", "<r>", "<r></s>", "<r a=\"1></r>", "text", "<r><!-- open</r>"}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(zvt_xmlfile::parse(broken, document, error));
        EXPECT_FALSE(error.empty());
    }
}

// The library tells "document empty" for any bytes in which it meets no
// markup, and takes a declaration or a comment without an element for a
// document: each reader would then tell an empty file or a wrong root.
TEST(zvt_xmlfile, a_file_that_is_no_document_is_told_why) {
    const std::string folder = zvt_testenv::make_temp_dir("xmlfile_reasons") + "/";
    const std::string no_element = "it is not an XML document: it holds no element";
    // Starts from cases built from a sample document with their expected reasons. It then adds
    // inputs the library would read as an empty document or as one without an element.
    std::vector<zvt_unreadabledocument> cases =
        zvt_unreadabledocuments("<r>\n<a b=\"1\"/>\n<c>text</c>\n</r>\n");
    cases.insert(cases.end(),
                 {{"blanks", " \n\t\r\n", no_element},
                  {"a declaration alone", "<?xml version=\"1.0\" ?>\n", no_element},
                  {"a comment alone", "<!-- <r/> -->", no_element},
                  {"text where the root would begin", "<?xml version=\"1.0\"?>\nr<r/>", no_element}});
    for (const zvt_unreadabledocument& c : cases) {
        SCOPED_TRACE(c.label);
        zvt_testenv::write_file(folder + "file.xml", c.bytes);
        TiXmlDocument document;
        wxString error;
        // A refused load leaves the document with no child in every case.
        EXPECT_FALSE(zvt_xmlfile::load(folder + "file.xml", document, error));
        EXPECT_EQ(error.utf8_string(), c.reason);
        EXPECT_EQ(document.FirstChild(), nullptr);
    }
}

TEST(zvt_xmlfile, any_bytes_load_as_text_that_saves_and_loads_back_the_same) {
    struct case_t {
        const char* label;
        std::string bytes;
        std::string text; // UTF-8
    };
    const std::string latin1_decl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>";
    const std::string utf8_decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    for (const case_t& c : {
             // Each case pairs input bytes with the UTF-8 the attribute must read as. Whatever the
             // declaration claims, the expected text is valid UTF-8, and invalid or mixed
             // sequences become characters instead of a refusal.
             case_t{"Latin-1 without declaration", "<r t=\"caf\xE9\"/>", "caf\xC3\xA9"},
             case_t{"Latin-1 under its declaration", latin1_decl + "<r t=\"caf\xE9\"/>", "caf\xC3\xA9"},
             case_t{"UTF-8 without declaration", "<r t=\"caf\xC3\xA9 \xE2\x9C\x93\"/>",
                    "caf\xC3\xA9 \xE2\x9C\x93"},
             case_t{"UTF-8 under its declaration", utf8_decl + "<r t=\"\xF0\x9F\x8E\xAC\"/>",
                    "\xF0\x9F\x8E\xAC"},
             case_t{"stray byte under a UTF-8 declaration", utf8_decl + "<r t=\"\xC3\xA9 \xE9\"/>",
                    "\xC3\xA9 \xC3\xA9"},
             case_t{"cut sequence, overlong form, surrogate", "<r t=\"\xE2\x82|\xC0\xAF|\xED\xA0\x80\"/>",
                    "\xC3\xA2\xC2\x82|\xC3\x80\xC2\xAF|\xC3\xAD\xC2\xA0\xC2\x80"},
             // Earlier versions wrote UTF-8 under the system encoding's name.
             case_t{"UTF-8 under a Latin-1 declaration", latin1_decl + "<r t=\"caf\xC3\xA9\"/>",
                    "caf\xC3\xA9"},
             case_t{"mixed bytes under a Latin-1 declaration", latin1_decl + "<r t=\"\xC3\xA9 \xE9\"/>",
                    "\xC3\x83\xC2\xA9 \xC3\xA9"},
             case_t{"line ends", "<r\r\nt=\"a\r\nb\rc\"/>", "a\nb\nc"},
             // The library would write these back as they stand, as references.
             case_t{"texts that look like references", "<r t=\"&amp;#x41; &amp;#xZ &amp;#\"/>",
                    "&#x41; &#xZ &#"},
             // A surrogate (in hex and in decimal) or a value past U+10FFFF.
             case_t{"references to no character",
                    "<r t=\"&#xD800;|&#56714;|&#x10FFFF;|&#x110000;|&#x1FFFFF;\"/>",
                    "\xEF\xBF\xBD|\xEF\xBF\xBD|\xF4\x8F\xBF\xBF|\xEF\xBF\xBD|\xEF\xBF\xBD"},
             // Control characters XML does not allow; a zero would end the
             // text wherever it is read as a C string.
             case_t{"references to characters XML does not allow",
                    "<r t=\"a&#0;b|&#x1;|&#x0B;&#12;|&#x1F;|&#x9;&#xA;&#xD;|&#x7F;\"/>",
                    "a\xEF\xBF\xBD"
                    "b|\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD|\t\n\r|\x7F"},
             case_t{"control characters XML does not allow, as they stand",
                    "<r t=\"a\x01|\x0B\x0C|\x1F|\t\"/>",
                    "a\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD|\t"},
         }) {
        SCOPED_TRACE(c.label);
        // Three checks: the text as read; a print that is valid UTF-8 and reads back to the same
        // text; and a second print with identical bytes, so saving again is stable.
        EXPECT_EQ(text_of(c.bytes), c.text);

        TiXmlDocument document;
        wxString error;
        ASSERT_TRUE(zvt_xmlfile::parse(c.bytes, document, error)) << error;
        std::string saved = zvt_xmlfile::print(document);
        EXPECT_TRUE(valid_utf8(saved)) << saved;
        EXPECT_EQ(text_of(saved), c.text) << saved;
        EXPECT_EQ(zvt_xmlfile::print(document), saved);
    }
}

TEST(zvt_xmlfile, a_character_xml_does_not_allow_in_an_element_text_reads_as_the_replacement_character) {
    for (const auto& [text, printed] : {
             std::pair<std::string, std::string>{"x&#xDAAA;y", "x\xEF\xBF\xBDy"},
             // Kept as the library reads it, a line feed and a zero: a text
             // that prints blank, which the next reading drops.
             {"&#xA;&#0;", "&#x0A;\xEF\xBF\xBD"},
             {"&#0;", "\xEF\xBF\xBD"},
             {"a\x01&#x2;b", "a\xEF\xBF\xBD\xEF\xBF\xBD"
                             "b"},
         }) {
        SCOPED_TRACE(text);
        TiXmlDocument document;
        wxString error;
        // The comment keeps its reference as written, while the element text around it is
        // repaired.
        ASSERT_TRUE(zvt_xmlfile::parse("<r><a>" + text + "</a><!-- &#xDAAA; --></r>", document, error))
            << error;
        const std::string saved = zvt_xmlfile::print(document);
        EXPECT_EQ(saved, "<r>\n    <a>" + printed + "</a>\n    <!-- &#xDAAA; -->\n</r>\n");
        TiXmlDocument reread;
        ASSERT_TRUE(zvt_xmlfile::parse(saved, reread, error)) << error;
        // Reading the printed text and printing again gives the same bytes, so the repair is
        // stable.
        EXPECT_EQ(zvt_xmlfile::print(reread), saved);
    }
}

// A value set in the program (a typed formula, a title) may hold one too: it
// is written as U+FFFD, which is what reading the document gives, so the
// document is well-formed and saves the same again.
TEST(zvt_xmlfile, a_character_xml_does_not_allow_is_written_as_the_replacement_character) {
    TiXmlDocument document;
    auto* root = new TiXmlElement("r");
    // Control characters go in through the API, with a tab in the attribute and a newline in the
    // text. The tab and the newline must come out as references, and the other control characters
    // as U+FFFD.
    root->SetAttribute("f", std::string("\x04+sin(delta)\t|\x1F"));
    root->LinkEndChild(new TiXmlText(std::string("a\x01\nb")));
    document.LinkEndChild(root);
    const std::string saved = zvt_xmlfile::print(document);
    EXPECT_EQ(saved, "<r f=\"\xEF\xBF\xBD+sin(delta)&#x09;|\xEF\xBF\xBD\">a\xEF\xBF\xBD&#x0A;b</r>\n");
    TiXmlDocument reread;
    wxString error;
    ASSERT_TRUE(zvt_xmlfile::parse(saved, reread, error)) << error;
    EXPECT_EQ(zvt_xmlfile::print(reread), saved);
}

TEST(zvt_xmlfile, blanks_in_element_texts_come_back_as_they_were) {
    // A text of blanks alone is dropped by the library's reader whatever is
    // written, so it is not among these.
    for (const std::string text : {" leading", "trailing ", "two  blanks", "  a  ", "one blank", "a \t b"}) {
        SCOPED_TRACE("\"" + text + "\"");
        TiXmlDocument document;
        TiXmlElement root("r");
        root.InsertEndChild(TiXmlText(text));
        document.InsertEndChild(root);
        TiXmlDocument read;
        wxString error;
        ASSERT_TRUE(zvt_xmlfile::parse(zvt_xmlfile::print(document), read, error)) << error;
        const char* got = read.RootElement()->GetText();
        EXPECT_EQ(got ? got : "(none)", text) << zvt_xmlfile::print(document);
    }
}

TEST(zvt_xmlfile, a_declaration_names_the_encoding_of_what_is_written) {
    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "ISO-8859-1", "no"));
    TiXmlElement root("r");
    root.SetAttribute("t", "plain");
    document.InsertEndChild(root);
    // Plain ASCII keeps the declared ISO-8859-1.
    EXPECT_EQ(zvt_xmlfile::print(document),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n<r t=\"plain\" />\n")
        << "plain ASCII reads the same in the declared encoding";

    // With non-ASCII text the printed declaration says UTF-8, while the document's own declaration
    // node keeps ISO-8859-1.
    document.RootElement()->SetAttribute("t", "caf\xC3\xA9 \xE2\x82\xAC");
    std::string saved = zvt_xmlfile::print(document);
    EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<r t=\"caf\xC3\xA9 "
                     "\xE2\x82\xAC\" />\n");
    EXPECT_EQ(text_of(saved), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_STREQ(document.FirstChild()->ToDeclaration()->Encoding(), "ISO-8859-1")
        << "the document is left alone";
}

TEST(zvt_xmlfile, save_replaces_the_file_whole_and_reports_what_failed) {
    std::string folder = zvt_testenv::make_temp_dir("xmlfile");
    TiXmlDocument document;
    document.InsertEndChild(TiXmlElement("r"));
    wxString error;
    ASSERT_TRUE(zvt_xmlfile::save(folder + "/doc.xml", document, error)) << error;
    EXPECT_EQ(zvt_testenv::read_file(folder + "/doc.xml"), "<r />\n");
    // After a successful save no .tmp file is left beside the document.
    EXPECT_FALSE(zvt_testenv::file_exists(folder + "/doc.xml.tmp"));

    TiXmlDocument loaded;
    ASSERT_TRUE(zvt_xmlfile::load(folder + "/doc.xml", loaded, error)) << error;
    EXPECT_STREQ(loaded.RootElement()->Value(), "r");

    // The missing folder fails with the system's reason. The failed load then empties loaded,
    // which held the r element before.
    EXPECT_FALSE(zvt_xmlfile::save(folder + "/missing/doc.xml", document, error));
    EXPECT_TRUE(error.Contains("No such file")) << error;
    EXPECT_FALSE(zvt_xmlfile::load(folder + "/absent.xml", loaded, error));
    EXPECT_TRUE(error.Contains("No such file")) << error;
    EXPECT_EQ(loaded.FirstChild(), nullptr);
}

namespace {

TEST(zvt_xmlfile, a_saved_file_keeps_the_mode_of_the_one_it_replaces) {
    const std::string folder = zvt_testenv::make_temp_dir("xmlfile_mode");
    wxString error;
    // Each existing file's mode must survive the replacement, including modes that umask 022 would
    // not produce.
    for (mode_t mode : {0600, 0604, 0640, 0664}) {
        const std::string path = folder + "/doc" + std::to_string(mode) + ".xml";
        zvt_testenv::write_file(path, "<old />");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(zvt_xmlfile::save(path, document_saying("new"), error)) << error;
        EXPECT_EQ(mode_of(path), mode) << std::oct << mode;
        EXPECT_EQ(zvt_testenv::read_file(path), "<r t=\"new\" />\n");
    }

    // umask is fixed at 022 and then restored, so the new file's expected 0644 (0666 without the
    // group and others write bits) does not depend on the environment.
    const mode_t mask = umask(022);
    const std::string fresh = folder + "/fresh.xml";
    // A temporary file left by a killed save does not lend its mode.
    zvt_testenv::write_file(fresh + ".tmp", "partial");
    ASSERT_EQ(chmod((fresh + ".tmp").c_str(), 0600), 0);
    EXPECT_TRUE(zvt_xmlfile::save(fresh, document_saying("new"), error)) << error;
    umask(mask);
    EXPECT_EQ(mode_of(fresh), 0644u) << "a new file gets the usual mode";
    EXPECT_FALSE(zvt_testenv::file_exists(fresh + ".tmp"));
}

// Taking the write permission away is how the operator protects a file; the
// superuser is held to the owner's permission as well, so the cases hold
// for every user.
TEST(zvt_xmlfile, a_file_without_write_permission_is_not_replaced) {
    const std::string folder = zvt_testenv::make_temp_dir("xmlfile_protected") + "/";
    // Incremented for every case and mode, so each save starts from a file of its own.
    int number = 0;
    const struct {
        const char* name;
        int mode; // -1: no file there
        bool written;
    } cases[] = {
        {"read-only", 0444, false},
        {"owner read only", 0400, false},
        {"others may write, the owner not", 0466, false},
        {"writable", 0644, true},
        {"missing", -1, true},
    };
    for (const auto& c : cases) {
        // Each case runs both with the previous file dropped and with it kept.
        for (const auto previous : {zvt_xmlfile::previous_file::dropped, zvt_xmlfile::previous_file::kept}) {
            SCOPED_TRACE(std::string(c.name) +
                         (previous == zvt_xmlfile::previous_file::kept ? ", kept" : ""));
            const std::string path = folder + std::to_string(++number) + ".zvtpreload";
            // Mode -1 creates no file, so the save makes a new one.
            if (c.mode >= 0) {
                zvt_testenv::write_file(path, "<old />");
                ASSERT_EQ(chmod(path.c_str(), mode_t(c.mode)), 0);
            }
            wxString error;
            EXPECT_EQ(zvt_xmlfile::save(path, document_saying("new"), error, previous), c.written);
            if (c.written) {
                EXPECT_EQ(zvt_testenv::read_file(path), "<r t=\"new\" />\n");
                continue;
            }
            // The reason is exactly "Permission denied". The file keeps its content and mode, and
            // neither a kept copy nor a .tmp is created.
            EXPECT_EQ(error, "Permission denied");
            EXPECT_EQ(zvt_testenv::read_file(path), "<old />");
            EXPECT_EQ(mode_of(path), mode_t(c.mode)) << std::oct << c.mode;
            EXPECT_FALSE(zvt_testenv::file_exists(path + zvt_xmlfile::backup_suffix));
            EXPECT_FALSE(zvt_testenv::file_exists(path + ".tmp"));
        }
    }
}

TEST(zvt_xmlfile, a_kept_previous_file_is_one_generation_written_only_when_the_content_changes) {
    const std::string folder = zvt_testenv::make_temp_dir("xmlfile_backup");
    const std::string path = folder + "/bank.xml";
    const std::string backup = path + zvt_xmlfile::backup_suffix;
    const auto kept = zvt_xmlfile::previous_file::kept;
    wxString error;

    // Nothing exists yet, so a kept save has no copy to make.
    ASSERT_TRUE(zvt_xmlfile::save(path, document_saying("first"), error, kept)) << error;
    EXPECT_FALSE(zvt_testenv::file_exists(backup)) << "nothing was there to keep";
    // The document's mode is narrowed so the copy's mode can be checked against it.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);

    ASSERT_TRUE(zvt_xmlfile::save(path, document_saying("second"), error, kept)) << error;
    EXPECT_EQ(zvt_testenv::read_file(backup), "<r t=\"first\" />\n");
    EXPECT_EQ(mode_of(backup), 0600u) << "the copy is as private as the document";

    // Same content as the file there, so the copy is not rewritten and still holds "first".
    ASSERT_TRUE(zvt_xmlfile::save(path, document_saying("second"), error, kept)) << error;
    EXPECT_EQ(zvt_testenv::read_file(backup), "<r t=\"first\" />\n") << "an unchanged save keeps the copy";

    // One generation only: "second" moves into the copy and "first" is gone.
    ASSERT_TRUE(zvt_xmlfile::save(path, document_saying("third"), error, kept)) << error;
    EXPECT_EQ(zvt_testenv::read_file(backup), "<r t=\"second\" />\n");
    EXPECT_EQ(zvt_testenv::read_file(path), "<r t=\"third\" />\n");

    // The default previous_file leaves an existing copy alone.
    ASSERT_TRUE(zvt_xmlfile::save(path, document_saying("fourth"), error)) << error;
    EXPECT_EQ(zvt_testenv::read_file(backup), "<r t=\"second\" />\n") << "only when asked for";
}

// A bank of two clips, each with an id, a play position and a speed, which
// counts within a hundredth, and a layer playing the first in a mode whose
// value counts to the nearest sixth; the kept copy is replaced only when the
// file the save replaces holds other work of the operator than what is
// written.
TEST(zvt_xmlfile, the_kept_copy_is_replaced_only_when_the_operators_work_changes) {
    const std::string folder = zvt_testenv::make_temp_dir("xmlfile_work") + "/";
    // Under these rules a clip's position is ignored, ids matter only as links between clips and
    // layers, speeds compare within 0.01, and a layer mode compares as its rounded sixth.
    zvt_operatorwork work;
    work.leave_out({"bank", "clip"}, "position")
        .link({"clip"}, "id")
        .link({"layer"}, "clip")
        .near({"clip"}, "speed", 0.01)
        .compare_as({"layer"}, "mode", [](const std::string& value) {
            // 0.2 * 6 = 1.2 rounds to 1, and 0.166667 * 6 is about 1.0, also 1, so these match;
            // 0.5 * 6 = 3 differs.
            return std::to_string(std::lround(std::stod(value) * 6.0));
        });
    const auto bank = [](const std::string& clips, const std::string& layer,
                         const std::string& mode = "0.2") {
        return "<bank>" + clips + "<layer clip=\"" + layer + "\" mode=\"" + mode + "\" /></bank>";
    };
    const std::string two_clips =
        R"(<clip id="000012" position="3" speed="1" /><clip id="000013" speed="1" />)";
    const std::string written = bank(two_clips, "000012");
    // replaced is true where the previous file differs in work under these rules. Renumbered ids
    // with the same links match, but two clips sharing an id or a layer naming a non-id differ. A
    // position on a layer counts, since only bank/clip positions are left out. A speed that is no
    // number differs, as do damaged bytes.
    const struct {
        const char* label;
        std::string previous;
        bool replaced;
    } cases[] = {
        {"the same bytes", "", false},
        {"the same document laid out otherwise",
         "<bank>\n" + two_clips + "\n<layer clip='000012' mode='0.2'/></bank>", false},
        {"a mode moved within its sixth", bank(two_clips, "000012", "0.166667"), false},
        {"another mode", bank(two_clips, "000012", "0.5"), true},
        {"another play position",
         bank(R"(<clip id="000012" position="9" speed="1" /><clip id="000013" speed="1" />)", "000012"),
         false},
        {"a play position the other lacks",
         bank(R"(<clip id="000012" speed="1" /><clip id="000013" position="1" speed="1" />)", "000012"),
         false},
        {"other ids making the same links",
         bank(R"(<clip id="000040" position="3" speed="1" /><clip id="000007" speed="1" />)", "000040"),
         false},
        {"the layer playing the other clip", bank(two_clips, "000013"), true},
        {"two clips under one id",
         bank(R"(<clip id="000012" position="3" speed="1" /><clip id="000012" speed="1" />)", "000012"),
         true},
        {"a name where an id is", bank(two_clips, "main"), true},
        {"another speed",
         bank(R"(<clip id="000012" position="3" speed="2" /><clip id="000013" speed="1" />)", "000012"),
         true},
        {"a speed within a hundredth",
         bank(R"(<clip id="000012" position="3" speed="1.009" /><clip id="000013" speed="0.995" />)",
              "000012"),
         false},
        {"a speed that is no number",
         bank(R"(<clip id="000012" position="3" speed="1x" /><clip id="000013" speed="1" />)", "000012"),
         true},
        {"a play position's name on another element",
         "<bank>" + two_clips + R"(<layer clip="000012" mode="0.2" position="1" /></bank>)", true},
        {"a clip more", bank(two_clips + R"(<clip id="000014" speed="1" />)", "000012"), true},
        {"a clip less", bank(R"(<clip id="000012" position="3" speed="1" />)", "000012"), true},
        {"a text in a clip",
         bank(R"(<clip id="000012" position="3" speed="1">x</clip><clip id="000013" speed="1" />)", "000012"),
         true},
        {"a damaged file", "<bank><clip id=\"000012\"", true},
        {"no XML at all", "\x01\x02 not a bank", true},
    };
    TiXmlDocument document;
    wxString error;
    ASSERT_TRUE(zvt_xmlfile::parse(written, document, error)) << error;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = folder + std::to_string(++number) + ".zvtpreload";
        // An empty previous means the same bytes the save will write.
        const std::string previous = c.previous.empty() ? zvt_xmlfile::print(document) : c.previous;
        zvt_testenv::write_file(path, previous);
        // A marker copy that is replaced only when the previous file differs in work.
        zvt_testenv::write_file(path + zvt_xmlfile::backup_suffix, "<older />");
        // largest_document is passed only to reach the work argument.
        ASSERT_TRUE(zvt_xmlfile::save(path, document, error, zvt_xmlfile::previous_file::kept,
                                      zvt_xmlfile::largest_document, work))
            << error;
        EXPECT_EQ(zvt_testenv::read_file(path), zvt_xmlfile::print(document))
            << "the file is written all the same";
        EXPECT_EQ(zvt_testenv::read_file(path + zvt_xmlfile::backup_suffix),
                  c.replaced ? previous : "<older />");
    }
}

// A file there that cannot be read as a file is not written over, and the
// kept copy stays.
TEST(zvt_xmlfile, a_previous_file_that_cannot_be_read_leaves_both_files) {
    const std::string path = zvt_testenv::make_temp_dir("xmlfile_unread") + "/bank.zvtpreload";
    // A FIFO in the document's place cannot be read to keep it. The save must fail, leaving both
    // the FIFO and the older copy.
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    zvt_testenv::write_file(path + zvt_xmlfile::backup_suffix, "<older />");
    wxString error;
    EXPECT_FALSE(zvt_xmlfile::save(path, document_saying("new"), error, zvt_xmlfile::previous_file::kept));
    EXPECT_TRUE(error.StartsWith("cannot read the previous file to keep it: ")) << error;
    EXPECT_EQ(zvt_testenv::read_file(path + zvt_xmlfile::backup_suffix), "<older />");
    struct stat state {};
    ASSERT_EQ(stat(path.c_str(), &state), 0);
    EXPECT_TRUE(S_ISFIFO(state.st_mode));
}

// Both the document and its kept copy survive every failure whole.
TEST(zvt_xmlfile, a_failed_save_leaves_the_document_and_its_copy_as_they_were) {
    const std::string folder = zvt_testenv::make_temp_dir("xmlfile_failure");
    const std::string path = folder + "/set.xml";
    const std::string backup = path + zvt_xmlfile::backup_suffix;
    const auto kept = zvt_xmlfile::previous_file::kept;
    wxString error;
    ASSERT_TRUE(zvt_xmlfile::save(path, document_saying("old"), error, kept)) << error;
    ASSERT_TRUE(zvt_xmlfile::save(path, document_saying("current"), error, kept)) << error;
    // 64 KiB of text against a 4096-byte file limit, so writing the document must fail.
    const TiXmlDocument large = document_saying(std::string(64 * 1024, 'x'));

    {
        file_size_limit limit(4096);
        EXPECT_FALSE(zvt_xmlfile::save(path, large, error));
        EXPECT_TRUE(error.Contains("File too large")) << error;
        // The kept save first copies the small current file, which succeeds, then fails on the
        // document; so the copy now holds "current", not "old".
        EXPECT_FALSE(zvt_xmlfile::save(path, large, error, kept)) << "the copy fits, the document does not";
    }
    EXPECT_EQ(zvt_testenv::read_file(path), "<r t=\"current\" />\n");
    EXPECT_EQ(zvt_testenv::read_file(backup), "<r t=\"current\" />\n")
        << "the copy of the current file is what a later failure leaves";
    EXPECT_FALSE(zvt_testenv::file_exists(path + ".tmp"));

    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // Runs only when the folder really refuses writing to this user, since a superuser may still
    // write to it. The kept copy then cannot be created.
    if (access(folder.c_str(), W_OK) != 0) {
        EXPECT_FALSE(zvt_xmlfile::save(path, document_saying("new"), error, kept));
        EXPECT_TRUE(error.Contains("cannot keep the previous file as " + backup)) << error;
        EXPECT_TRUE(error.Contains("Permission denied")) << error;
    }
    // Write permission is restored whether or not the check above ran.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(zvt_testenv::read_file(path), "<r t=\"current\" />\n");
}

// Loads the path on a thread of its own. A load still waiting after the
// bound fails the test, and a writer coming and going then ends a wait on a
// pipe; a read without end (a device) ends the test program, which could
// only run out of memory.
bool load_within_bound(const std::string& path, wxString& error) {
    // The document is local, so only the returned result and the error leave this helper.
    TiXmlDocument document;
    std::future<bool> loading =
        std::async(std::launch::async, [&] { return zvt_xmlfile::load(path, document, error); });
    if (loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "loading " << path << " waits";
        // Opening the FIFO for writing without blocking and then closing it releases a reader
        // waiting in open and gives it end of file.
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
        if (loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            std::fprintf(stderr, "loading %s does not end\n", path.c_str());
            // Abort rather than return: the future's destructor would wait for the stuck load for
            // ever.
            std::abort();
        }
    }
    const bool loaded = loading.get();
    // Every load given here is expected to fail and leave the document empty.
    EXPECT_EQ(document.FirstChild(), nullptr) << path;
    return loaded;
}

TEST(zvt_xmlfile, only_regular_files_up_to_64_MiB_are_read_as_documents) {
    const std::string folder = zvt_testenv::make_temp_dir("xmlfile_kinds");
    const std::string pipe = folder + "/pipe.xml", big = folder + "/big.xml", limit = folder + "/limit.xml";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    zvt_testenv::write_file(big, "");
    // big is one byte over 64 MiB and is refused by size. limit is exactly 64 MiB of zero bytes:
    // it passes the size check, so the bound includes its own value, and it is refused for the NUL
    // byte instead.
    std::filesystem::resize_file(big, (64u << 20) + 1);
    zvt_testenv::write_file(limit, "");
    std::filesystem::resize_file(limit, 64u << 20);
    zvt_testenv::write_file(folder + "/doc.xml", "<r />");
    // A link to /dev/zero is followed and refused as no regular file, while a link to a regular
    // file loads.
    std::filesystem::create_symlink("/dev/zero", folder + "/zero.xml");
    std::filesystem::create_symlink(folder + "/doc.xml", folder + "/link.xml");
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {pipe, pipe + " is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {folder + "/zero.xml", folder + "/zero.xml is not a regular file"},
        {folder, folder + " is not a regular file"},
        {big, big + " is larger than 64 MiB, more than any document of its kind"},
        {limit, "it holds a NUL byte, which no XML document does"},
    };
    for (const auto& c : cases) {
        wxString error;
        EXPECT_FALSE(load_within_bound(c.path, error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
    TiXmlDocument linked;
    wxString error;
    EXPECT_TRUE(zvt_xmlfile::load(folder + "/link.xml", linked, error)) << error;
}

// A kind may take larger documents than the rest; what its writer would
// make beyond that bound is not written, so the file there stays whole.
TEST(zvt_xmlfile, a_kinds_bound_holds_for_reading_and_for_writing) {
    const std::string folder = zvt_testenv::make_temp_dir("xmlfile_bound");
    const std::string path = folder + "/doc.xml";
    TiXmlDocument document;
    TiXmlElement root("r");
    root.SetAttribute("data", std::string(3000, 'x'));
    document.InsertEndChild(root);
    // The bound is the exact printed size: saving and loading at that bound succeed, and one byte
    // less refuses the load.
    const std::size_t size = zvt_xmlfile::print(document).size();
    wxString error;
    ASSERT_TRUE(zvt_xmlfile::save(path, document, error, zvt_xmlfile::previous_file::dropped, size)) << error;
    TiXmlDocument read;
    EXPECT_TRUE(zvt_xmlfile::load(path, read, error, size)) << error;
    EXPECT_FALSE(zvt_xmlfile::load(path, read, error, size - 1));
    EXPECT_EQ(error, path + " is larger than 1 MiB, more than any document of its kind");

    // One more character makes the printed document one byte over the bound. The save is refused
    // before writing, the file keeps its size, and no copy at path + ".1" is made although kept is
    // asked for.
    root.SetAttribute("data", std::string(3001, 'x'));
    TiXmlDocument larger;
    larger.InsertEndChild(root);
    EXPECT_FALSE(zvt_xmlfile::save(path, larger, error, zvt_xmlfile::previous_file::kept, size));
    EXPECT_EQ(error, path + " is larger than 1 MiB, more than any document of its kind");
    EXPECT_EQ(zvt_testenv::read_file(path).size(), size) << "the file there stays";
    EXPECT_FALSE(zvt_testenv::file_exists(path + ".1"));
}

} // namespace
