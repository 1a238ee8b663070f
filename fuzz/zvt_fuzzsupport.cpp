/*
 * Sets the fuzzing process up once, with a private temporary folder removed at exit, the toolkit,
 * and on request the settings store and an off-screen OpenGL context. It also gives the targets
 * the file, text, document and drawing checks they run on each input, each of which ends in
 * require. All paths hang off temp_root, which start fills, so start has to run before resources
 * or scratch.
 */
#include <GL/glew.h>

#include "zvt_fuzzsupport.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_xmlfile.h"
#include "widgets/zvt_pivot.h"
#include "widgets/zvt_widgetregistry.h"
#include "widgets/zvt_widgetstate.h"

#include <GL/glx.h>
#include <tinyxml.h>

#include <wx/debug.h>
#include <wx/init.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zvt_fuzz {

namespace {

std::string& temp_root() {
    static std::string root;
    return root;
}

// Run by atexit; the error_code overload reports a failure instead of throwing while the process
// ends.
void remove_temp_root() {
    std::error_code ignored;
    std::filesystem::remove_all(temp_root(), ignored);
}

} // namespace

void start() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp overwrites the six X's in place, so
    // pattern then holds the folder's real name.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zvt_fuzz_XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("zvt_fuzz: mkdtemp");
        std::abort();
    }
    temp_root() = pattern;
    std::atexit(remove_temp_root);
    std::filesystem::create_directories(temp_root() + "/Resources");
    std::filesystem::create_directories(temp_root() + "/scratch");
    // Replaces any value already set; this is also the first call of resources(), made after
    // temp_root is set, so the path it caches lies in the new folder.
    setenv("ZENTRAVIS_RESOURCES", resources().c_str(), 1);
    if (!wxInitialize()) {
        std::fprintf(stderr, "zvt_fuzz: cannot initialise the toolkit\n");
        std::abort();
    }
}

void start_with_settings() {
    start();
    // Never released: the store stays reachable through the service's
    // instance until the process ends.
    Singleton<zvt_config>::acquire();
}

namespace {

void fail_on_assertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                       const wxString& message) {
    require(false, "no toolkit assertion",
            (file + ":" + wxString::Format("%d", line) + " " + function + ": " + condition + " " + message)
                .ToStdString());
}

} // namespace

void fail_on_toolkit_assertions() {
    wxSetAssertHandler(fail_on_assertion);
}

void start_with_gl_context() {
    start_with_settings();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "zvt_fuzz: no X display (run under xvfb-run)\n");
        std::abort();
    }
    // Any configuration that can draw RGBA into a pbuffer will do; the first one returned serves
    // both the buffer and the context.
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs || count == 0) {
        std::fprintf(stderr, "zvt_fuzz: no off-screen OpenGL configuration\n");
        std::abort();
    }
    const int size[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};
    const GLXPbuffer buffer = glXCreatePbuffer(display, configs[0], size);
    const GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(configs);
    // The display, buffer and context live as long as the process.
    if (!context || !glXMakeContextCurrent(display, buffer, buffer, context) || glewInit() != GLEW_OK) {
        std::fprintf(stderr, "zvt_fuzz: cannot make an OpenGL context current\n");
        std::abort();
    }
}

const std::string& resources() {
    // Computed once, on the first call; a call before start would fix a path built from an empty
    // root for the rest of the run.
    static const std::string folder = temp_root() + "/Resources/";
    return folder;
}

std::string scratch(const std::string& name) {
    return temp_root() + "/scratch/" + name;
}

void write_file(const std::string& path, const std::string& content) {
    // trunc empties an existing file, so a short input never keeps the tail of a longer earlier
    // one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
    require(bool(out.flush()), "a scratch file can be written", path);
}

std::string input_file(const std::string& name, const uint8_t* data, std::size_t size) {
    const std::string path = scratch(name);
    write_file(path, text_of(data, size));
    return path;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool file_exists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::string text_of(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

bool valid_utf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned code = 0;
        // Lead bytes C0 and C1 could only start overlong two-byte forms, and F5 and above only
        // code points past U+10FFFF, so they reach the else and fail at once.
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            // Each continuation byte must be 10xxxxxx; its low six bits are shifted onto the code.
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // The smallest code point each length may carry: E0 80 80 decodes to 0 with length 3,
        // below 0x800, so it is overlong; ED A0 80 decodes to 0xD800, a surrogate, and fails the
        // next test.
        const unsigned shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

void require_utf8_file(const std::string& path, const char* property) {
    const std::string content = read_file(path);
    require(valid_utf8(content), property, content);
}

bool parse_document(const uint8_t* data, std::size_t size, TiXmlDocument& document) {
    wxString error;
    return zvt_xmlfile::parse(text_of(data, size), document, error);
}

void require_reads_back(const TiXmlDocument& saved, TiXmlDocument& reread, const char* property) {
    wxString error;
    // The saved document is printed to text and that text parsed again; on failure the parser's
    // error text is the detail.
    require(zvt_xmlfile::parse(zvt_xmlfile::print(saved), reread, error), property, error.utf8_string());
}

void remove_elements(TiXmlElement* element, const char* name) {
    // Direct children of the name are looked up afresh after each removal, since RemoveChild
    // deletes the node; the recursion then reaches only the children that stayed.
    while (TiXmlElement* found = element->FirstChildElement(name))
        element->RemoveChild(found);
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        remove_elements(child, name);
}

std::string printed(const TiXmlNode& node) {
    TiXmlPrinter printer;
    node.Accept(&printer);
    // The printer owns the buffer CStr points to, so the text is copied into the returned string
    // before the printer goes.
    return printer.CStr();
}

void require(bool holds, const char* property, const std::string& detail) {
    if (holds)
        return;
    std::fprintf(stderr, "\nzvt_fuzz: property does not hold: %s\n%s\n", property, detail.c_str());
    std::abort();
}

namespace {

bool drawable_coordinate(float value) {
    // NaN and infinities fail isfinite; a finite value beyond coordinate_limit in either sign
    // fails too, since its absolute value is compared.
    return std::isfinite(value) && std::fabs(value) <= zvt_widgetstate::coordinate_limit;
}

std::string box_text(const t_widget_extents& box) {
    return zvt_numbertext::from_double(box.x1) + " " + zvt_numbertext::from_double(box.y1) + " " +
           zvt_numbertext::from_double(box.x2) + " " + zvt_numbertext::from_double(box.y2);
}

} // namespace

void require_drawable_boxes(const zvt_widgetreg& registry) {
    // Every slot below slot_count is tried: a free slot makes get throw, and a null widget is
    // skipped as well.
    for (unsigned id = 0; id < registry.slot_count(); ++id) {
        zvt_widget* widget = nullptr;
        try {
            widget = registry.get(id).get();
        } catch (...) {
            continue; // a free slot
        }
        if (!widget)
            continue;
        for (const t_widget_extents* box : {&widget->get_bbox(), &widget->get_active_bbox()})
            require(drawable_coordinate(box->x1) && drawable_coordinate(box->y1) &&
                        drawable_coordinate(box->x2) && drawable_coordinate(box->y2),
                    "a widget's boxes are finite and within the coordinate limit", box_text(*box));
    }
}

void require_drawable_pivot(const zvt_pivot& pivot) {
    const float values[] = {pivot.transX, pivot.transY, pivot.transZ, pivot.scale};
    std::string text;
    for (const float v : values)
        text += zvt_numbertext::from_double(v) + " ";
    require(std::all_of(std::begin(values), std::end(values), drawable_coordinate),
            "a pivot's position and size are finite and within the coordinate limit", text);
    const auto unit = [](float v) { return v >= 0.0f && v <= 1.0f; };
    // The 0..1 range binds only when clamp is set, and only transX and transY; transZ and scale
    // need only be drawable.
    require(!pivot.clamp || (unit(pivot.transX) && unit(pivot.transY)),
            "a clamped pivot's position is within 0..1", text);
}

// Copies the text between ids a stretch at a time: a saved keystone2 file
// of thousands of elements runs to megabytes.
std::string without_widget_ids(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const std::string id = " id=\"";
    std::size_t from = 0;
    // For <w id="12" x="3"/> the text is kept through id=", the digits 12 are skipped and copying
    // resumes at the closing quote, giving <w id="" x="3"/>; the leading space keeps uid=" from
    // matching.
    for (std::size_t at = text.find(id); at != std::string::npos; at = text.find(id, from)) {
        out.append(text, from, at + id.size() - from);
        from = at + id.size();
        while (from < text.size() && std::isdigit(static_cast<unsigned char>(text[from])))
            ++from;
    }
    out.append(text, from, std::string::npos);
    return out;
}

} // namespace zvt_fuzz
