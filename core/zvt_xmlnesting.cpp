#include "core/zvt_xmlnesting.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool is_blank(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_letter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool is_hex_digit(unsigned char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The library takes every byte from 127 up for a letter of some script.
bool is_name_start(unsigned char c) {
    return c >= 127 || is_letter(c) || c == '_';
}

bool is_name_char(unsigned char c) {
    return is_name_start(c) || is_digit(c) || c == '-' || c == '.' || c == ':';
}

// One walk over a text; p moves on as the library's parser would, and every
// member returns false where the text is refused.
class walker {
public:
    walker(const std::string& text, int max_depth) : begin(text.c_str()), p(begin), max_depth(max_depth) {}

    zvt_xmlnesting::result run() {
        skip_blanks();
        while (*p) {
            // Outside the root the library stops at the first text.
            if (open.empty() && *p != '<')
                break;
            if (!read_item())
                return refused(zvt_xmlnesting::malformed);
            if (static_cast<int>(open.size()) > max_depth)
                return refused(zvt_xmlnesting::too_deep);
            skip_blanks();
        }
        if (!open.empty())
            return refused(zvt_xmlnesting::malformed);
        return {};
    }

private:
    struct name {
        const char* start;
        std::size_t length;
    };

    zvt_xmlnesting::result refused(zvt_xmlnesting::verdict outcome) const {
        return {outcome, 1 + static_cast<int>(std::count(begin, p, '\n'))};
    }

    bool read_item() {
        if (*p != '<')
            return skip_text('<');
        if (p[1] == '/' && !open.empty())
            return read_end_tag();
        if (starts_with_nocase("<?xml"))
            return read_declaration();
        if (starts_with("<!--"))
            return skip_past(4, "-->");
        if (starts_with("<![CDATA["))
            return skip_past(9, "]]>");
        if (p[1] != '!' && is_name_start(p[1]))
            return read_start_tag();
        // Anything else the library keeps as an unknown node up to the next
        // ">", quotes and all.
        return skip_past(1, ">");
    }

    // Blanks as the library skips them, with the byte-order marks it skips
    // among them.
    void skip_blanks() {
        while (*p) {
            auto u = reinterpret_cast<const unsigned char*>(p);
            if (u[0] == 0xEF &&
                ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF))))
                p += 3;
            else if (is_blank(*u))
                ++p;
            else
                break;
        }
    }

    bool starts_with(const char* prefix) const { return std::strncmp(p, prefix, std::strlen(prefix)) == 0; }

    bool starts_with_nocase(const char* prefix) const {
        for (std::size_t i = 0; prefix[i]; ++i) {
            unsigned char c = p[i];
            if (!c || (is_letter(c) ? (c | 0x20) : c) != static_cast<unsigned char>(prefix[i]))
                return false;
        }
        return true;
    }

    // Steps over the opener, then past the marker.
    bool skip_past(std::size_t opener, const char* marker) {
        const char* found = std::strstr(p + opener, marker);
        if (!found)
            return false;
        p = found + std::strlen(marker);
        return true;
    }

    bool read_name(name* read = nullptr) {
        if (!is_name_start(*p))
            return false;
        const char* start = p;
        while (is_name_char(*p))
            ++p;
        if (read)
            *read = name{start, std::size_t(p - start)};
        return true;
    }

    // The library lets a numeric character reference run to any later ";"
    // with odd texts in between, markup included; only the plain forms
    // "&#x1F;" and "&#31;" are taken.
    bool skip_entity() {
        if (p[1] != '#') {
            ++p;
            return true;
        }
        bool hex = p[2] == 'x';
        const char* q = p + (hex ? 3 : 2);
        const char* digits = q;
        while (hex ? is_hex_digit(*q) : is_digit(*q))
            ++q;
        if (q == digits || *q != ';')
            return false;
        p = q + 1;
        return true;
    }

    // Text up to the stop character, which is not passed.
    bool skip_text(char stop) {
        while (*p && *p != stop) {
            if (*p == '&') {
                if (!skip_entity())
                    return false;
            } else {
                ++p;
            }
        }
        return *p == stop;
    }

    // An attribute's name and its "=", with blanks allowed around the "=".
    bool read_name_and_equals() {
        if (!read_name())
            return false;
        skip_blanks();
        if (*p != '=')
            return false;
        ++p;
        skip_blanks();
        return true;
    }

    bool read_attribute() {
        if (!read_name_and_equals())
            return false;
        char quote = *p;
        if (quote == '"' || quote == '\'') {
            ++p;
            if (!skip_text(quote))
                return false;
            ++p;
            return true;
        }
        while (*p && !is_blank(*p) && *p != '/' && *p != '>') {
            if (*p == '"' || *p == '\'')
                return false;
            ++p;
        }
        return true;
    }

    bool read_start_tag() {
        ++p;
        name tag;
        read_name(&tag);
        for (;;) {
            skip_blanks();
            if (!*p)
                return false;
            if (*p == '/') {
                ++p;
                if (*p != '>')
                    return false;
                ++p;
                return true;
            }
            if (*p == '>') {
                ++p;
                open.push_back(tag);
                return true;
            }
            if (!read_attribute())
                return false;
        }
    }

    bool read_end_tag() {
        const name& tag = open.back();
        if (std::strncmp(p + 2, tag.start, tag.length) != 0)
            return false;
        p += 2 + tag.length;
        skip_blanks();
        if (*p != '>')
            return false;
        ++p;
        open.pop_back();
        return true;
    }

    // The library reads only "version", "encoding" and "standalone" as
    // attributes of a declaration and steps over anything else up to a blank
    // or ">"; values without blanks, markup or entities are read alike either
    // way.
    bool read_declaration() {
        p += 5;
        for (;;) {
            const char* before = p;
            skip_blanks();
            if (*p == '>' || (p[0] == '?' && p[1] == '>')) {
                p += *p == '>' ? 1 : 2;
                return true;
            }
            if (p == before || !read_name_and_equals())
                return false;
            char quote = *p;
            if (quote != '"' && quote != '\'')
                return false;
            for (++p; *p != quote; ++p)
                if (!*p || is_blank(*p) || *p == '<' || *p == '>' || *p == '&')
                    return false;
            ++p;
        }
    }

    const char* begin;
    const char* p;
    int max_depth;
    std::vector<name> open;
};

} // namespace

zvt_xmlnesting::result zvt_xmlnesting::check(const std::string& text, int max_depth) {
    return walker(text, max_depth).run();
}
