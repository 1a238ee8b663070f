// DMX fixtures: the "ZVT_DMX_Fixture" element, its reading rules and the
// "*.zvt_dmx_fixture" files.
#include "mapping/zvt_dmx_fixture_model.h"

#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/ffile.h>

#include <string>

namespace {

// Writes the fixture under a throwaway parent and prints only its first child element. Stream
// printing adds no line breaks or indentation, so the result compares against one-line text.
std::string printed(const zvt_dmx_fixture_model& fixture) {
    TiXmlElement parent("parent");
    fixture.write_xml(parent);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    parent.FirstChildElement()->Accept(&printer);
    return printer.CStr();
}

zvt_dmx_fixture_model read(const std::string& text) {
    TiXmlDocument document;
    document.Parse(text.c_str());
    zvt_dmx_fixture_model fixture;
    // Text that does not parse leaves no root element, and the fixture is returned as
    // default-constructed.
    if (document.RootElement())
        fixture.read_xml(*document.RootElement());
    return fixture;
}

std::string file_text(const std::string& path) {
    wxFFile in(path, "rb");
    wxString text;
    // ReadAll takes the whole file, so anything before the element, such as a declaration, would
    // show at the start.
    in.ReadAll(&text);
    return text.ToStdString();
}

void write_text(const std::string& path, const std::string& text) {
    // Binary mode writes the bytes exactly as given, so the parser sees the test's text unchanged.
    wxFFile out(path, "wb");
    out.Write(text.data(), text.size());
}

// Every field away from its default, the channel's each to a value of its own.
zvt_dmx_fixture_model full_fixture() {
    zvt_dmx_fixture_model fixture;
    fixture.manufacturer = "Acme";
    fixture.id_code = 7;
    fixture.homepage = "http://acme.example";
    fixture.short_name = "AC";
    fixture.name = "Bar";
    fixture.weight = 12;
    fixture.power = 300;
    fixture.comment = "note";
    fixture.matrix_width = 2;
    fixture.matrix_height = 3;
    fixture.matrix_start = 40;
    zvt_fixturechannel channel;
    channel.name = "dim";
    channel.default_value = 1;
    channel.hilite_value = 2;
    channel.deflection_value = 3;
    channel.is_16bit = true;
    channel.low_byte = 4;
    channel.fixture_type = 5;
    channel.constant = true;
    channel.htp = true;
    channel.crossfade = true;
    channel.invert = true;
    channel.value_type = 2;
    channel.range_name = "full";
    channel.start = 6;
    channel.end = 250;
    channel.use_for_auto_menus = true;
    channel.centre = true;
    fixture.subfixtures.resize(2);
    fixture.subfixtures[0].name = "first";
    fixture.subfixtures[0].channels = {channel, zvt_fixturechannel("pre", 0)};
    fixture.subfixtures[1].channels = {zvt_fixturechannel("rgb", 3)};
    return fixture;
}

} // namespace

TEST(fixture_test, AnEmptyFixtureIsOneElementOfElevenAttributesInOrder) {
    // The attribute names and their order are compared exactly as the writer spells them: the text
    // fields first, then the numbers.
    EXPECT_EQ(printed(zvt_dmx_fixture_model()),
              "<ZVT_DMX_Fixture Name=\"\" Manufacturer=\"\" Homepage=\"\" Shortname=\"\" Comment=\"\" "
              "IdCode=\"0\" Weight=\"0\" Power=\"0\" Matrix_XSiyze=\"0\" Matrix_YSiyze=\"0\" "
              "Matrix_DMX_Start=\"0\" />");
}

TEST(fixture_test, AChannelWritesItsSeventeenAttributesInOrder) {
    const std::string text = printed(full_fixture());
    // A find of the sub-fixture's opening tag and its first channel, so the second channel and the
    // other sub-fixture may follow it.
    EXPECT_NE(text.find("<ZVT_DMX_SubFixture Name=\"first\"><ZVT_DMX_FixtureChannel Name=\"dim\" "
                        "ValueType=\"2\" DefaultValue=\"1\" HiliteValue=\"2\" DeflectionValue=\"3\" "
                        "Is16Bit=\"1\" LowByte=\"4\" FixtureType=\"5\" Constant=\"1\" HTP=\"1\" "
                        "Crossfade=\"1\" Invert=\"1\" RangeName=\"full\" Start=\"6\" End=\"250\" "
                        "UseForAutoMenus=\"1\" Centre=\"1\" />"),
              std::string::npos)
        << text;
}

TEST(fixture_test, ARoundTripKeepsEveryField) {
    const zvt_dmx_fixture_model fixture = full_fixture();
    const std::string text = printed(fixture);
    const zvt_dmx_fixture_model back = read(text);
    // Comparing the printed text covers every attribute at once. The checks below make sure the
    // flags and numbers were really read rather than printed from defaults.
    EXPECT_EQ(printed(back), text);
    ASSERT_EQ(back.subfixtures.size(), 2u);
    const zvt_fixturechannel& channel = back.subfixtures[0].channels.at(0);
    EXPECT_TRUE(channel.is_16bit && channel.constant && channel.htp && channel.crossfade && channel.invert &&
                channel.use_for_auto_menus && channel.centre);
    EXPECT_EQ(channel.end, 250);
    EXPECT_EQ(back.comment, "note");
}

// Numbers are read as atoi would: leading digits are taken ("12abc" gives 12), no digits give 0, a
// leading space and a sign are accepted (" -4" gives -4), and a number past the int range stays at
// 2147483647. A flag is set by any non-zero number, so "2" is true and "x" false.
TEST(fixture_test, NumbersReadAsAtoiReadsThem) {
    struct t_case {
        const char* attribute;
        const char* text;
        int weight;
        bool is_16bit;
    } cases[] = {{"Weight", "12abc", 12, false}, {"Weight", "abc", 0, false},
                 {"Weight", " -4", -4, false},   {"Weight", "99999999999", 2147483647, false},
                 {"Is16Bit", "2", 0, true},      {"Is16Bit", "0", 0, false},
                 {"Is16Bit", "x", 0, false}};
    for (const t_case& c : cases) {
        // The attribute goes on both the fixture and its one channel, so each case checks the
        // fixture's weight and the channel's flag from the same text.
        const std::string text = std::string("<ZVT_DMX_Fixture ") + c.attribute + "=\"" + c.text +
                                 "\"><ZVT_DMX_SubFixture><ZVT_DMX_FixtureChannel " + c.attribute + "=\"" +
                                 c.text + "\"/></ZVT_DMX_SubFixture></ZVT_DMX_Fixture>";
        const zvt_dmx_fixture_model fixture = read(text);
        if (std::string(c.attribute) == "Weight") {
            EXPECT_EQ(fixture.weight, c.weight) << c.text;
        }
        // at throws rather than reading past the end if the sub-fixture or channel was not read.
        EXPECT_EQ(fixture.subfixtures.at(0).channels.at(0).is_16bit, c.is_16bit) << c.text;
        EXPECT_EQ(fixture.subfixtures.at(0).channels.at(0).value_type, 0) << "a missing value type is none";
    }
}

TEST(fixture_test, ListsStartAtTheFirstChildOfTheirNameAndTakeEverySiblingAfterIt) {
    // Other and X are skipped, since a list starts at the first child with its name. From there
    // every sibling is taken whatever its name, so Y becomes a channel named "y" and Z a
    // sub-fixture named "z".
    const zvt_dmx_fixture_model fixture = read("<ZVT_DMX_Fixture><Other/><ZVT_DMX_SubFixture Name=\"a\">"
                                               "<X/><ZVT_DMX_FixtureChannel Name=\"c\"/><Y Name=\"y\"/>"
                                               "</ZVT_DMX_SubFixture><Z Name=\"z\"/></ZVT_DMX_Fixture>");
    ASSERT_EQ(fixture.subfixtures.size(), 2u);
    EXPECT_EQ(fixture.subfixtures[1].name, "z");
    ASSERT_EQ(fixture.subfixtures[0].channels.size(), 2u);
    EXPECT_EQ(fixture.subfixtures[0].channels[1].name, "y");
    // With no child of the list's name, the list stays empty.
    EXPECT_TRUE(read("<ZVT_DMX_Fixture><Other/></ZVT_DMX_Fixture>").subfixtures.empty());
}

// Sides are kept between 0 and 20 and the start between 0 and 511. For example, "21" gives sides
// of 20 but a start of 21, "512" gives a start of 511, and "-5" gives zero for all three.
TEST(fixture_test, MatrixSidesAndStartAreKeptWithinWhatTheDialogOffers) {
    struct t_case {
        const char* text;
        int side;
        int start;
    } cases[] = {{"-5", 0, 0},     {"0", 0, 0},          {"7", 7, 7},
                 {"20", 20, 20},   {"21", 20, 21},       {"511", 20, 511},
                 {"512", 20, 511}, {"1000000", 20, 511}, {"2147483647", 20, 511}};
    for (const t_case& c : cases) {
        const zvt_dmx_fixture_model fixture =
            read(std::string("<ZVT_DMX_Fixture Matrix_XSiyze=\"") + c.text + "\" Matrix_YSiyze=\"" + c.text +
                 "\" Matrix_DMX_Start=\"" + c.text + "\"/>");
        EXPECT_EQ(fixture.matrix_width, c.side) << c.text;
        EXPECT_EQ(fixture.matrix_height, c.side) << c.text;
        EXPECT_EQ(fixture.matrix_start, c.start) << c.text;
    }
}

TEST(fixture_test, FilesHoldTheElementAloneAndLoadBackOrAreRefusedWhole) {
    const std::string folder = zvt_testenv::make_temp_dir("fixturefile") + "/";
    const std::string path = folder + "bar.zvt_dmx_fixture";
    const zvt_dmx_fixture_model fixture = full_fixture();
    wxString error;
    ASSERT_TRUE(fixture.save_file(path, error)) << error;
    // The saved file starts with the element itself, with no XML declaration before it.
    EXPECT_EQ(file_text(path).rfind("<ZVT_DMX_Fixture Name=\"Bar\"", 0), 0u) << "no declaration";

    zvt_dmx_fixture_model loaded;
    ASSERT_TRUE(loaded.load_file(path, error)) << error;
    EXPECT_EQ(printed(loaded), printed(fixture));

    write_text(folder + "other.zvt_dmx_fixture", "<Other Matrix_XSiyze=\"3\"/>");
    write_text(folder + "broken.zvt_dmx_fixture", "<ZVT_DMX_Fixture");
    // A wrong root, an unclosed tag and a missing file each fail with an error and leave the
    // loaded fixture as it was.
    for (const char* name : {"other.zvt_dmx_fixture", "broken.zvt_dmx_fixture", "missing"}) {
        EXPECT_FALSE(loaded.load_file(folder + name, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_EQ(printed(loaded), printed(fixture)) << name << " changes nothing";
    }
    // A save into a folder that does not exist fails and sets the error.
    EXPECT_FALSE(fixture.save_file(folder + "no/such/folder/x.zvt_dmx_fixture", error));
    EXPECT_FALSE(error.empty());
}

TEST(fixture_test, MoreSubFixturesThanTheMatrixHoldsAreKept) {
    const std::string folder = zvt_testenv::make_temp_dir("fixturecount") + "/";
    write_text(folder + "three.zvt_dmx_fixture",
               "<ZVT_DMX_Fixture Matrix_XSiyze=\"2\" Matrix_YSiyze=\"2\"><ZVT_DMX_SubFixture/>"
               "<ZVT_DMX_SubFixture/><ZVT_DMX_SubFixture/></ZVT_DMX_Fixture>");
    zvt_dmx_fixture_model fixture;
    wxString error;
    ASSERT_TRUE(fixture.load_file(folder + "three.zvt_dmx_fixture", error)) << error;
    EXPECT_EQ(fixture.subfixtures.size(), 3u);
    // The pixel count comes from the matrix, 2 x 2 giving 4, not from the three sub-fixtures that
    // were kept.
    EXPECT_EQ(fixture.pixel_count(), 4);
}
