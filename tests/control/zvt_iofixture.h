#pragma once
// What the input device tests share: settings from defaults in a temporary
// Resources folder, a widget registry of their own, a listener that records
// what a device delivers, and mapping sets written as the settings hold them.

#include "control/zvt_iobase.h"
#include "control/zvt_iolistener.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"

#include "zvt_registryscope.h"
#include "zvt_tempresources.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <tuple>
#include <vector>

using zvt_delivered = std::tuple<int, int, float, int, int>;

class zvt_iorecorder : public zvt_iolistener {
public:
    std::vector<zvt_delivered> events;
    bool on_io_event(int keyA, int keyB, float value, int kind, int source) override {
        events.emplace_back(keyA, keyB, value, kind, source);
        return true;
    }
};

// One "iomapline" as the settings and mapping files hold it.
inline std::string zvt_mapline(int keyA, int keyB, const std::string& receiver, double delta = 0.0,
                               double time = 0.0, int type = 1) {
    TiXmlElement line("iomapline");
    line.SetAttribute("keyA", keyA);
    line.SetAttribute("keyB", keyB);
    line.SetAttribute("receiver", receiver);
    line.SetDoubleAttribute("delta", delta);
    line.SetDoubleAttribute("time", time);
    line.SetAttribute("type", type);
    TiXmlPrinter printer;
    line.Accept(&printer);
    return printer.CStr();
}

// A set element holding the lines given as XML text.
inline TiXmlElement zvt_mapset(const std::string& lines) {
    TiXmlDocument document;
    document.Parse(("<config0>" + lines + "</config0>").c_str());
    const TiXmlElement* root = document.RootElement();
    EXPECT_NE(root, nullptr) << lines;
    return root ? *root : TiXmlElement("config0");
}

// The receivers of the current set's elements, in document order, each with
// its keys: "keyA/keyB receiver".
inline std::vector<std::string> zvt_setlines(const zvt_iobase& device) {
    std::vector<std::string> lines;
    TiXmlElement set = device.current_config_element();
    for (const TiXmlElement* line = set.FirstChildElement(); line; line = line->NextSiblingElement()) {
        const char* a = line->Attribute("keyA");
        const char* b = line->Attribute("keyB");
        const char* r = line->Attribute("receiver");
        lines.push_back(std::string(a ? a : "?") + "/" + (b ? b : "?") + " " + (r ? r : "?"));
    }
    return lines;
}

class zvt_iotest : public testing::Test {
protected:
    void SetUp() override { frame_time_ms = 0; }
    void TearDown() override { frame_time_ms = 0; }

    zvt_tempresources resources{"iodevice"};
    zvt_registryscope registry;
    zvt_iorecorder seen;
};
