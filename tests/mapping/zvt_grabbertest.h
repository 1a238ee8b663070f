#pragma once
// The fixture of the pixel grabber tests: the keystone2 element tests'
// output picture (320 x 240 in a 512 x 256 texture) and the program's DMX
// device in send mode on a pseudo-terminal, as global_iodmx, whose label-6
// packets the tests read back, and the grabbers' atlas.

#include "mapping/zvt_keystone2grabber.h"
#include "mapping/zvt_keystone2grabberatlas.h"

#include "control/zvt_iodmx.h"
#include "core/zvt_globals.h"

#include "zvt_enttecwire.h"
#include "zvt_keystone2test.h"
#include "zvt_ptyinterface.h"

#include <memory>
#include <string>

class zvt_grabbertest : public zvt_keystone2test {
protected:
    void SetUp() override {
        zvt_keystone2test::SetUp();
        if (HasFatalFailure())
            return;
        store->set_string("/io/dmx/", "serialdevice", pty.path());
        store->set_int("/io/dmx/", "connectonstart", 1);
        store->set_int("/io/dmx/", "enttecreceiveorsend", 1);
        pty.write_bytes(zvt_enttecreplies());
        dmx = std::make_unique<zvt_iodmx>();
        const std::string startup = zvt_enttecbytes(3, std::string(2, '\0')) + zvt_enttecbytes(10, "") +
                                    zvt_enttecbytes(8, std::string(1, '\x01'));
        ASSERT_EQ(pty.read_bytes(startup.size()), startup);
        global_iodmx = dmx.get();
    }
    void TearDown() override {
        atlas.reset();
        grabbers.clear();
        global_iodmx = nullptr;
        dmx.reset();
        zvt_keystone2test::TearDown();
    }

    // Spanning the rectangle of the picture's unit square, its handle at
    // the origin.
    zvt_keystone2grabber& add_grabber(float x0 = 0.0f, float y0 = 0.0f, float x1 = 1.0f, float y1 = 1.0f) {
        grabbers.push_back(std::make_unique<zvt_keystone2grabber>());
        zvt_keystone2grabber& grabber = *grabbers.back();
        grabber.transX = 0.0f;
        grabber.transY = 0.0f;
        const float xs[] = {x0, x0, x1, x1};
        const float ys[] = {y0, y1, y0, y1};
        for (std::size_t i = 0; i < 4; ++i) {
            grabber.get_pivot(i).transX = xs[i];
            grabber.get_pivot(i).transY = ys[i];
        }
        return grabber;
    }

    // Width x height pixels, each pre "pre" channels, "rgb" red, green and
    // blue, post "post" channels.
    static void lay_out(zvt_keystone2grabber& grabber, int width, int height, int pre, int post) {
        zvt_dmx_fixture_model& fixture = grabber.get_fixture();
        fixture.matrix_width = width;
        fixture.matrix_height = height;
        fixture.subfixtures.assign(std::size_t(std::max(0, width * height)), zvt_subfixture());
        for (zvt_subfixture& subfixture : fixture.subfixtures) {
            subfixture.channels.assign(std::size_t(pre), zvt_fixturechannel("pre", 0));
            for (int type = 1; type <= 3; ++type)
                subfixture.channels.emplace_back("rgb", type);
            subfixture.channels.insert(subfixture.channels.end(), std::size_t(post),
                                       zvt_fixturechannel("post", 0));
        }
        grabber.rebuild_grab_buffers();
    }

    // One frame's grab of every grabber: sends the frame before's read-back.
    void grab_frame(GLuint picture) {
        std::vector<zvt_keystone2grabber*> handed;
        for (const auto& grabber : grabbers)
            handed.push_back(grabber.get());
        atlas->grab(handed, picture);
    }
    // Two frames: the first one's read-back is sent.
    void grab(GLuint picture) {
        grab_frame(picture);
        grab_frame(picture);
    }

    // The universe the device sends next, or empty when it sends nothing.
    std::string sent_universe() {
        dmx->process_events();
        const std::string packet = pty.read_bytes(518, 300);
        if (packet.size() != 518)
            return "";
        return packet.substr(5, 512);
    }
    // DMX channel n (1 to 512) of a sent universe.
    static int slot(const std::string& universe, int n) {
        return (unsigned char)universe.at(std::size_t(n - 1));
    }

    std::string last_error() { return store->get_string("/stability/", "lasterror", "").ToStdString(); }
    int errors() { return store->get_int("/stability/", "allerrcount", 0); }

    zvt_ptyinterface pty;
    std::unique_ptr<zvt_iodmx> dmx;
    std::vector<std::unique_ptr<zvt_keystone2grabber>> grabbers;
    std::unique_ptr<zvt_keystone2grabberatlas> atlas = std::make_unique<zvt_keystone2grabberatlas>();
};
