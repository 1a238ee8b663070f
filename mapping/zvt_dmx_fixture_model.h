#pragma once
// A DMX fixture as a pixel grabber drives it: the grab's matrix (width x
// height pixels), the start channel the grabber dialog last applied, and one
// sub-fixture per grabbed pixel, in pixel order (rows from the bottom up,
// left to right). Nothing ties the number of sub-fixtures to the matrix: a
// fixture read from a file keeps what the file holds.
//
// The descriptive fields are carried along, never interpreted. Matrix sides
// are kept within 0..max_side and start channels within 0..highest_start
// wherever a fixture or a grabber is read, as the grabber dialog offers
// them, so a file cannot size a grab beyond what a frame can afford to read
// back, nor count channels past what an int holds.
//
// Stored as a "ZVT_DMX_Fixture" element, inside every "Keystone2Grabber" and
// alone in "*.zvt_dmx_fixture" files (no declaration, no version).

#include "mapping/zvt_subfixture.h"

#include <wx/string.h>

#include <string>
#include <vector>

class zvt_dmx_fixture_model {
public:
    static constexpr int max_side = 20;
    // Zero-based: the last channel of one universe.
    static constexpr int highest_start = 511;

    // The start channel as a fixture or grabber keeps it.
    static int bounded_start(int start);

    // Appends a "ZVT_DMX_Fixture".
    void write_xml(TiXmlNode& parent) const;
    // Replaces the whole fixture by the element's content.
    void read_xml(const TiXmlElement& element);
    // True when the file was written; otherwise the error says why.
    bool save_file(const wxString& path, wxString& error) const;
    // True when a "ZVT_DMX_Fixture" was read; otherwise the fixture stays
    // and the error says why.
    bool load_file(const wxString& path, wxString& error);
    // Sub-fixture i takes pixel i (bytes 3i to 3i+2); the channels of all
    // sub-fixtures follow one another from DMX channel start + 1. Nothing is
    // sent for 2 bytes or fewer, and sub-fixtures past the last whole pixel
    // are skipped.
    void send_pixels(const unsigned char* pixels, std::size_t byte_count, int start_channel) const;
    // width x height, 0 for a negative side.
    int pixel_count() const;

    std::string manufacturer;
    int id_code = 0;
    std::string homepage;
    std::string short_name;
    std::string name;
    int weight = 0;
    int power = 0;
    std::string comment;
    int matrix_width = 0;
    int matrix_height = 0;
    int matrix_start = 0;
    std::vector<zvt_subfixture> subfixtures;
};
