#pragma once
// How deeply the elements of an XML text nest, found without the XML
// library: its parser recurses once per level and runs out of stack on a
// deep enough document (100,000 levels), so a document is measured before it
// is parsed. The walk follows the library's own reading of the text (which
// "<" starts an element, which "</" ends one, what comments, character data,
// declarations and entities swallow), so its count is never below the
// library's. Where the library's reading is murky (entities spanning markup,
// quotes in odd places) the walk refuses the text instead of guessing; the
// library would refuse it too. The text must be valid UTF-8 without NUL
// bytes, as the library then reads one character per UTF-8 sequence.

#include <string>

class zvt_xmlnesting {
public:
    enum verdict { acceptable, too_deep, malformed };

    struct result {
        verdict outcome = acceptable;
        // Line (from 1) where a refused text went wrong.
        int line = 0;
    };

    // Acceptable when no element lies deeper than the limit (the root is at
    // depth 1).
    static result check(const std::string& text, int max_depth);
};
