#include "zvt_dmxfixture.h"
#include "zvt_oscpeer.h"
#include "zvt_ownnetwork.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

const int art_net_port = 6454;

// Lays out an ArtDmx datagram: the 12-byte header, sequence and physical as zero, SubUni, Net, the
// length high byte first, then the data. A negative length takes the data's size; an explicit one
// may disagree with the data, e.g. 5 with four bytes.
std::string art_dmx(int sub_uni, int net, const std::string& data, int length = -1) {
    if (length < 0)
        length = int(data.size());
    return std::string("Art-Net\0\x00\x50\x00\x0e", 12) + char(0) + char(0) + char(sub_uni) + char(net) +
           char(length >> 8) + char(length & 0xFF) + data;
}

const std::string art_poll = std::string("Art-Net\0\x00\x20\x00\x0e\x00\x00", 14);

// True when the port can be bound now, as by any other program.
bool port_is_free(int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(std::uint16_t(port));
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    close(fd);
    return bound;
}

} // namespace

// Every test here has the Art-Net port in a network of its own or, where
// none can be made, on the host's loopback while nobody holds the port
// there; where neither, it is skipped (and the test command names it).
class artnet_test : public zvt_dmxtest {
protected:
    void SetUp() override {
        zvt_dmxtest::SetUp();
        // Skips only when both ways are closed; with a network of its own, a taken host port does
        // not matter.
        if (!network.ready() && !port_is_free(art_net_port))
            GTEST_SKIP() << "no network of the test's own (" << network.why()
                         << ") and the host's Art-Net port is taken";
    }

    void open_artnet(const char* allowhosts = "") {
        set_int("/io/dmx/artnet/", "open_artnet", 1);
        set_text("/io/dmx/artnet/", "networkinterface", "127.0.0.1");
        set_text("/io/dmx/artnet/", "allowhosts", allowhosts);
    }

    zvt_ownnetwork network;
};

TEST_F(artnet_test, OffLeavesThePortFreeAndStillStoresTheNodeSettings) {
    set_text("/io/dmx/artnet/", "shortname", "");
    zvt_iodmx dmx;
    EXPECT_TRUE(port_is_free(art_net_port));
    Singleton<zvt_config>::scoped store;
    // Art-Net stays closed, yet the cleared short name reads back as "Zentravis1" once the device
    // is built.
    EXPECT_EQ(store->get_string("/io/dmx/artnet/", "shortname", "?"), "Zentravis1");
}

TEST_F(artnet_test, TheNodesUniverseArrivesAsChannelsAndOthersAreIgnored) {
    open_artnet();
    zvt_iodmx dmx;
    dmx.add_listener(&seen);
    zvt_oscpeer peer("127.0.0.2");
    // Universe 1 on net 1 is not the node's, so only the second datagram counts: 0xC8 = 200 on
    // channel 3 becomes 200/256 = 0.78125, and its zero channels give no event.
    peer.send(art_net_port, art_dmx(1, 1, std::string(4, '\x50')));
    peer.send(art_net_port, art_dmx(0, 0, std::string("\0\0\xC8\0", 4)));
    await_events(dmx, 1);
    EXPECT_EQ(seen.events, (std::vector<zvt_delivered>{{0, 3, 0.78125f, 1, 4}}));

    seen.events.clear();
    // Length 0 with two bytes and length 5 with four bytes are both dropped; the three-byte
    // datagram reaches channels 1 to 3.
    peer.send(art_net_port, art_dmx(0, 0, std::string(2, '\x02'), 0));
    peer.send(art_net_port, art_dmx(0, 0, std::string(4, '\x02'), 5));
    peer.send(art_net_port, art_dmx(0, 0, std::string(3, '\x02')));
    await_events(dmx, 3);
    EXPECT_EQ(seen.events, (std::vector<zvt_delivered>{
                               {0, 1, 2 / 256.0f, 1, 4}, {0, 2, 2 / 256.0f, 1, 4}, {0, 3, 2 / 256.0f, 1, 4}}))
        << "an odd length hands on its channels; a length of 0 or past the datagram is dropped";

    seen.events.clear();
    // 600 bytes exceed a universe: only channels 1 to 512 arrive.
    peer.send(art_net_port, art_dmx(0, 0, std::string(600, '\x01')));
    await_events(dmx, 512);
    ASSERT_EQ(seen.events.size(), 512u) << "a length of 600 fills the universe";
    EXPECT_EQ(std::get<1>(seen.events.back()), 512);
}

TEST_F(artnet_test, APollIsAnsweredWithTheNodesIdentity) {
    open_artnet();
    set_int("/io/dmx/artnet/", "subnet", 3);
    set_int("/io/dmx/artnet/", "port", 5);
    set_text("/io/dmx/artnet/", "shortname", "A short name longer than 17");
    zvt_iodmx dmx;
    zvt_oscpeer peer("127.0.0.2");
    peer.send(art_net_port, art_poll);
    std::string reply;
    ASSERT_TRUE(peer.receive(reply));
    ASSERT_EQ(reply.size(), 239u);
    EXPECT_EQ(reply.substr(0, 10), std::string("Art-Net\0\x00\x21", 10));
    EXPECT_EQ(reply.substr(10, 4), std::string("\x7F\0\0\x01", 4));
    EXPECT_EQ(reply.substr(14, 2), std::string("\x36\x19", 2));
    EXPECT_EQ(reply[18], 0);
    EXPECT_EQ(reply[19], 3);
    EXPECT_EQ(std::string(reply.c_str() + 26), "A short name long");
    EXPECT_EQ(std::string(reply.c_str() + 44),
              std::string("Zentravis Mediaserver Number One ( The one behind the stage at the left side )")
                  .substr(0, 63));
    EXPECT_EQ(reply.substr(172, 3), std::string("\0\x01\x80", 3));
    EXPECT_EQ(reply[190], 5);
}

// A hand-edited subnet or port beyond a nibble counts as its nearer end:
// the node works its universe out of both and answers pollers with them.
TEST_F(artnet_test, HandEditedSubnetAndPortAreReadWithinANibble) {
    struct switch_case {
        const char* subnet;
        const char* port;
        int subnet_read;
        int port_read;
    };
    // Values above 15 read as 15, and values below 0 read as 0.
    for (const switch_case& c : {switch_case{"2147483647", "-1", 15, 0}, {"-2147483648", "99", 0, 15}}) {
        open_artnet();
        set_text("/io/dmx/artnet/", "subnet", c.subnet);
        set_text("/io/dmx/artnet/", "port", c.port);
        zvt_iodmx dmx;
        dmx.add_listener(&seen);
        zvt_oscpeer peer("127.0.0.2");
        peer.send(art_net_port, art_poll);
        std::string reply;
        ASSERT_TRUE(peer.receive(reply)) << c.subnet;
        ASSERT_EQ(reply.size(), 239u);
        EXPECT_EQ(reply[19], c.subnet_read) << c.subnet;
        EXPECT_EQ(reply[190], c.port_read) << c.port;
        // The recorder outlives each device, so events from the earlier case are cleared.
        seen.events.clear();
        // SubUni is subnet × 16 + port: 15 × 16 + 0 = 240 in the first case and 15 in the second.
        peer.send(art_net_port, art_dmx(c.subnet_read * 16 + c.port_read, 0, std::string("\0\x07", 2)));
        await_events(dmx, 1);
        EXPECT_EQ(seen.events, (std::vector<zvt_delivered>{{0, 2, 7 / 256.0f, 1, 4}})) << c.subnet;
    }
}

TEST_F(artnet_test, OnlyAllowedHostsAreHeard) {
    open_artnet("127.0.0.2");
    zvt_iodmx dmx;
    dmx.add_listener(&seen);
    zvt_oscpeer stranger("127.0.0.3"), friendly("127.0.0.2");
    // Neither the stranger's poll nor its channels may leave a trace; only the friendly channel 2
    // arrives.
    stranger.send(art_net_port, art_poll);
    stranger.send(art_net_port, art_dmx(0, 0, std::string("\x09\x09", 2)));
    friendly.send(art_net_port, art_dmx(0, 0, std::string("\0\x07", 2)));
    await_events(dmx, 1);
    EXPECT_EQ(seen.events, (std::vector<zvt_delivered>{{0, 2, 7 / 256.0f, 1, 4}}));
    std::string reply;
    EXPECT_FALSE(stranger.receive(reply, 200)) << "no ArtPollReply for a host not allowed";
}

TEST_F(artnet_test, AnInterfaceAddressNotOfThisMachineIsReported) {
    set_int("/io/dmx/artnet/", "open_artnet", 1);
    set_text("/io/dmx/artnet/", "networkinterface", "2.0.0.1");
    zvt_iodmx dmx;
    EXPECT_EQ(last_error(), "Unable to open artnet interface: (ArtNet) no local IPv4 address 2.0.0.1");
    EXPECT_TRUE(port_is_free(art_net_port));
}
