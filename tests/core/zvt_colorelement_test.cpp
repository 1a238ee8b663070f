#include "core/zvt_colorelement.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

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

TEST(zvt_colorelement, missing_or_malformed_components_keep_their_values) {
    TiXmlDocument document;
    document.Parse("<color r=\"0.2\" b=\"x\" a=\"1e-1\"/>");
    float colour[4] = {9.0f, 8.0f, 7.0f, 6.0f};
    read_color_element(colour, document.RootElement());
    EXPECT_FLOAT_EQ(colour[0], 0.2f);
    EXPECT_EQ(colour[1], 8.0f);
    EXPECT_EQ(colour[2], 7.0f);
    EXPECT_FLOAT_EQ(colour[3], 0.1f);
}

// A double no float holds would be written back as "inf", which no reader
// takes: it is refused as "inf" itself is.
TEST(zvt_colorelement, components_no_float_holds_keep_their_values) {
    TiXmlDocument document;
    document.Parse("<color r=\"1e67\" g=\"-1e39\" b=\"inf\" a=\"3e38\"/>");
    float colour[4] = {9.0f, 8.0f, 7.0f, 6.0f};
    read_color_element(colour, document.RootElement());
    EXPECT_EQ(colour[0], 9.0f);
    EXPECT_EQ(colour[1], 8.0f);
    EXPECT_EQ(colour[2], 7.0f);
    EXPECT_FLOAT_EQ(colour[3], 3e38f);
}
