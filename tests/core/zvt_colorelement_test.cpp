/*
 * Tests write_color_element and read_color_element. The element is appended after the parent's
 * existing children with r, g, b and a in their shortest text, and reads back to the same floats
 * after the document is printed and parsed again. A component that is absent, no number or beyond
 * what a float holds leaves the caller's value as it was.
 */
#include "core/zvt_colorelement.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

// "(none)" stands for a missing attribute, so an absent one fails the comparison with a readable
// value.
std::string attribute(const TiXmlElement* element, const char* name) {
    const char* text = element->Attribute(name);
    return text ? text : "(none)";
}

} // namespace

TEST(zvt_colorelement, written_as_last_child_and_read_back_through_the_document_text) {
    TiXmlElement parent("Pivot");
    parent.InsertEndChild(TiXmlElement("Other"));
    const float colour[4] = {0.5f, 0.25f, 1.0f, 0.125f};
    write_color_element(colour, &parent);

    const TiXmlElement* written = parent.LastChild()->ToElement();
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->ValueStr(), "color");
    EXPECT_EQ(attribute(written, "r"), "0.5");
    EXPECT_EQ(attribute(written, "g"), "0.25");
    EXPECT_EQ(attribute(written, "b"), "1");
    EXPECT_EQ(attribute(written, "a"), "0.125");

    // Printing and parsing again checks the text the element would have in a file, not just the
    // attributes in memory.
    TiXmlPrinter printer;
    parent.Accept(&printer);
    TiXmlDocument document;
    document.Parse(printer.CStr());
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    float read[4] = {};
    read_color_element(read, document.RootElement()->FirstChildElement("color"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read[i], colour[i]) << "component " << i;
}

// A component missing, not a number, or a number no float holds keeps its
// value: 1e67 would be written back as "inf", which no reader takes.
TEST(zvt_colorelement, missing_malformed_or_unholdable_components_keep_their_values) {
    // Each case starts from 9, 8, 7 and 6, so a component that was not read shows its start value;
    // 1e-1 and 3e38 are numbers a float holds and are taken.
    const struct {
        const char* text;
        float expected[4];
    } cases[] = {
        {"<color r=\"0.2\" b=\"x\" a=\"1e-1\"/>", {0.2f, 8.0f, 7.0f, 0.1f}},
        {"<color r=\"1e67\" g=\"-1e39\" b=\"inf\" a=\"3e38\"/>", {9.0f, 8.0f, 7.0f, 3e38f}},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        document.Parse(c.text);
        float colour[4] = {9.0f, 8.0f, 7.0f, 6.0f};
        read_color_element(colour, document.RootElement());
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(colour[i], c.expected[i]) << c.text << " component " << i;
    }
}
