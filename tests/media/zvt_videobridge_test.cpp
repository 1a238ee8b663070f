/*
 * Tests the shared-memory video bridge end to end: each test writes a small ZentravisBridge XML
 * description, opens it as media, and, where frames matter, spawns the ZVT_BRIDGE_PRODUCER program
 * to write into the segment under the named semaphore. The producer answers one-line commands over
 * pipes, so each step waits for its "ok" before the test draws a texture and reads texels back.
 * The segment is found again through ftok on the configured key path and inspected with IPC_STAT,
 * and the semaphore through its file under /dev/shm and this process's memory maps. Names made
 * with own carry the process id, and every semaphore name a description gives is unlinked in
 * TearDown.
 */
#include "media/zvt_videobridge.h"
#include "zvt_mediatest.h"

#include <fcntl.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

// Declared so posix_spawn can hand this process's environment to the producer.
extern char** environ;

namespace {

// Whether this process holds the named semaphore open: the C library maps
// its file (made under a temporary name, so it is found by its inode).
bool semaphore_mapped(const std::string& name) {
    // Without the file the semaphore has been unlinked and there is no inode to match, so the
    // answer is false.
    struct stat file {};
    if (stat(("/dev/shm/sem." + name).c_str(), &file) != 0)
        return false;
    std::ifstream maps("/proc/self/maps");
    // Each maps line gives address range, permissions, offset, device and inode before the path; a
    // mapping counts only when its inode is the semaphore file's and its path lies under
    // /dev/shm/.
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device;
        unsigned long inode = 0;
        if (fields >> range >> permissions >> offset >> device >> inode && inode == file.st_ino &&
            line.find("/dev/shm/") != std::string::npos)
            return true;
    }
    return false;
}

// The producer program, driven line by line through pipes.
class producer_process {
public:
    // Passes the key path, semaphore name and frame byte count as arguments, then waits for the
    // first line. On any failure the descriptors or pid stay -1 and the greeting is empty, so the
    // tests' check for "ready" fails.
    producer_process(const std::string& key_path, const std::string& semaphore, long frame_bytes) {
        int to_child[2], from_child[2];
        // O_CLOEXEC keeps the parent's pipe ends out of the producer; the dup2 actions give the
        // two child ends to descriptors 0 and 1 without that flag, so those two survive the exec.
        if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
        const std::string bytes = std::to_string(frame_bytes);
        std::vector<char*> argv = {const_cast<char*>(ZVT_BRIDGE_PRODUCER),
                                   const_cast<char*>(key_path.c_str()), const_cast<char*>(semaphore.c_str()),
                                   const_cast<char*>(bytes.c_str()), nullptr};
        if (posix_spawn(&pid, ZVT_BRIDGE_PRODUCER, &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Dropping the parent's copies of the child's ends lets read_line see end of file when the
        // producer exits or never started, instead of waiting out the poll timeout.
        close(to_child[0]);
        close(from_child[1]);
        to = to_child[1];
        from = from_child[0];
        greeting = read_line();
    }
    // Closes the command pipe first, so the producer's standard input is at end of file while
    // waitpid waits, then reaps it and closes the answer pipe.
    ~producer_process() {
        if (to >= 0)
            close(to);
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        if (from >= 0)
            close(from);
    }
    producer_process(const producer_process&) = delete;
    producer_process& operator=(const producer_process&) = delete;

    const std::string& get_greeting() const { return greeting; }
    // Ends it at once, as a crash would, whatever it holds.
    void kill_now() {
        // Reaps only when the signal was sent; pid becomes -1 either way so the destructor does
        // not wait again.
        if (pid > 0 && kill(pid, SIGKILL) == 0)
            waitpid(pid, nullptr, 0);
        pid = -1;
    }
    // The answer to the command; empty when none came within 5 s.
    std::string send(const std::string& command) {
        const std::string line = command + "\n";
        // A short or failed write gives an empty answer at once, without reading.
        if (write(to, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return std::string();
        return read_line();
    }

private:
    // Reads one byte per call so nothing past the newline is taken from the pipe, as no buffer is
    // kept between calls. Each byte gets its own 5 s poll; a timeout, end of file or error ends
    // the line early, and the newline is dropped.
    std::string read_line() {
        std::string line;
        pollfd ready{from, POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 5000) == 1 && read(from, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    pid_t pid = -1;
    int to = -1;
    int from = -1;
    std::string greeting;
};

class bridge_test : public zvt_mediatest {
protected:
    // Points the bridge at a key file in the test folder, the same path segment_state passes to
    // ftok.
    void SetUp() override {
        zvt_mediatest::SetUp();
        store->set_string("/media/bridge/", "keypath", key_path);
    }
    // Unlinks the names whether or not their open succeeded.
    void TearDown() override {
        zvt_mediatest::TearDown();
        for (const std::string& name : semaphores)
            sem_unlink(name.c_str());
    }

    // Writes a one-bridge description into the test folder and returns its path. The semaphore
    // name is the type followed by the index: type "cam" and index 2 give "cam2", as get_ipc_name
    // reports.
    std::string describe(const std::string& file, const std::string& type, int index,
                         const std::string& sizes) {
        semaphores.push_back(type + std::to_string(index));
        zvt_testenv::write_file(folder + file, "<ZentravisBridge><Bridge type=\"" + type +
                                                   "\" name=\"feed\" index=\"" + std::to_string(index) +
                                                   "\" " + sizes + "/></ZentravisBridge>");
        return folder + file;
    }
    // A name of this process's own, so runs side by side do not meet.
    std::string own(const std::string& type) { return type + std::to_string(getpid()) + "x"; }

    // Asks the media to load its current frame with an empty widget pointer and returns the
    // texture name it left in the variable.
    static GLuint texture_of(zvt_cached_media& media) {
        GLuint frame = 0;
        media.loadFrameIntoTexture(frame, zvt_wptr<zvt_widget>());
        return frame;
    }
    // The segment's state; false when the key finds none.
    bool segment_state(shmid_ds& state, const std::string& path) const {
        // Size 0 and no flags only look up an existing segment, so a removed one gives -1 and
        // false.
        const int id = shmget(ftok(path.c_str(), bridge_ipc::key_id), 0, 0);
        return id != -1 && shmctl(id, IPC_STAT, &state) == 0;
    }
    bool segment_state(shmid_ds& state) const { return segment_state(state, key_path); }

    // The permission bits of the named semaphore's file.
    static mode_t semaphore_mode(const std::string& name) {
        struct stat file {};
        // 0 when the file is missing, which the tests read as removed.
        return stat(("/dev/shm/sem." + name).c_str(), &file) == 0 ? file.st_mode & 0777 : 0;
    }

    // Built from the fixture's folder when the fixture is constructed, before SetUp stores it.
    std::string key_path = folder + "bridgekey";
    std::vector<std::string> semaphores;
};

TEST_F(bridge_test, frames_written_under_the_semaphore_reach_the_texture_and_a_held_one_keeps_the_last) {
    // This name is fixed rather than made with own, so one left behind by an earlier run is
    // removed first.
    sem_unlink("cam2");
    auto* media = dynamic_cast<zvt_videobridge*>(
        cache->open_media(describe("cam.zvtbridge", "cam", 2, "sizeX=\"320\" sizeY=\"240\" channels=\"4\"")));
    ASSERT_NE(media, nullptr) << last_error();
    EXPECT_EQ(media->get_type(), zvt_mediakind::video_bridge);
    EXPECT_EQ(media->get_ipc_name(), "cam2");
    // 320 × 240 × 4 = 307200 bytes of frame plus the 120-byte header = 307320, which is also the
    // segment's size.
    EXPECT_EQ(media->get_total_size(), 307320);
    EXPECT_EQ(media->get_width(), 320u);
    EXPECT_EQ(media->get_height(), 240u);
    EXPECT_EQ(media->get_frame_count(), 1u);
    shmid_ds state{};
    ASSERT_TRUE(segment_state(state));
    EXPECT_EQ(state.shm_segsz, 307320u);
    // Without the shared setting only the owner may read and write the segment.
    EXPECT_EQ(state.shm_perm.mode & 0777, 0600u);
    EXPECT_TRUE(cache->get_movie_names().empty());

    // The producer is given the frame size without the header.
    producer_process producer(key_path, "cam2", 320 * 240 * 4);
    ASSERT_EQ(producer.get_greeting(), "ready");
    // BGRA: blue, written after the 120 header bytes.
    ASSERT_EQ(producer.send("fill 255 0 0 255"), "ok");
    GLuint texture = texture_of(*media);
    EXPECT_EQ(texel(texture, 0, 0), (zvt_rgba{0, 0, 255, 255}));
    EXPECT_EQ(texel(texture, 319, 239), (zvt_rgba{0, 0, 255, 255}));

    // While the producer holds the semaphore its red poke is not shown; two draws in a row both
    // keep the blue frame.
    ASSERT_EQ(producer.send("hold"), "ok");
    ASSERT_EQ(producer.send("poke 0 0 255 255"), "ok");
    EXPECT_EQ(texel(texture_of(*media), 10, 10), (zvt_rgba{0, 0, 255, 255})) << "the last frame stays";
    EXPECT_EQ(texel(texture_of(*media), 10, 10), (zvt_rgba{0, 0, 255, 255}));
    ASSERT_EQ(producer.send("release"), "ok");
    EXPECT_EQ(texel(texture_of(*media), 10, 10), (zvt_rgba{255, 0, 0, 255}));

    ASSERT_EQ(producer.send("quit"), "bye");
    ASSERT_TRUE(segment_state(state));
    // After the producer quits, only this process stays attached.
    EXPECT_EQ(state.shm_nattch, 1u);
    EXPECT_TRUE(semaphore_mapped("cam2"));
    // Dropping the cache destroys the bridge, the last holder in this process.
    cache.reset();
    EXPECT_FALSE(segment_state(state)) << "the last process to detach removes the segment";
    EXPECT_FALSE(semaphore_mapped("cam2")) << "the semaphore is closed";
    EXPECT_EQ(semaphore_mode("cam2"), 0u) << "and removed with the segment";
}

// A producer killed while it holds the semaphore leaves it taken for good;
// the bridge waits longer than any copy takes, says so, and goes on.
TEST_F(bridge_test, a_semaphore_whose_producer_died_holding_it_is_reported_and_taken_over) {
    const std::string sizes = "sizeX=\"8\" sizeY=\"8\" channels=\"4\"";
    const std::string name = own("dead") + "1";
    auto media = std::make_unique<zvt_videobridge>();
    ASSERT_TRUE(media->open(describe("dead.zvtbridge", own("dead"), 1, sizes)));
    producer_process producer(key_path, name, 8 * 8 * 4);
    ASSERT_EQ(producer.get_greeting(), "ready");
    ASSERT_EQ(producer.send("fill 255 0 0 255"), "ok");
    EXPECT_EQ(texel(texture_of(*media), 0, 0), (zvt_rgba{0, 0, 255, 255}));
    ASSERT_EQ(producer.send("hold"), "ok");
    ASSERT_EQ(producer.send("poke 0 255 0 255"), "ok");
    // Killed while holding, the semaphore stays taken and the green poke sits in the segment
    // unread.
    producer.kill_now();

    // Draws as the frame loop makes them, until the new frame shows.
    const auto first_draw = std::chrono::steady_clock::now();
    auto shown_at = first_draw;
    bool shown = false;
    // Draws every 20 ms for up to 20 s; shown_at ends as the time of the draw that first showed
    // green.
    while (!shown && std::chrono::steady_clock::now() - first_draw < std::chrono::seconds(20)) {
        shown = texel(texture_of(*media), 0, 0) == zvt_rgba{0, 255, 0, 255};
        shown_at = std::chrono::steady_clock::now();
        usleep(20000);
    }
    ASSERT_TRUE(shown) << "the bridge stays stopped";
    EXPECT_GE(shown_at - first_draw, bridge_ipc::takeover_after) << "a held semaphore is waited for first";
    EXPECT_EQ(last_error(),
              "video bridge " + name + ": the semaphore was held for more than 2 s, taking it over");
    // Opening by name without O_CREAT finds the existing semaphore; after the takeover its value
    // is expected back at 1.
    sem_t* semaphore = sem_open(name.c_str(), 0);
    ASSERT_NE(semaphore, SEM_FAILED);
    int value = -1;
    sem_getvalue(semaphore, &value);
    sem_close(semaphore);
    EXPECT_EQ(value, 1) << "given back free";
}

TEST_F(bridge_test, three_channels_are_bgr_and_a_second_bridge_keeps_the_segment_alive) {
    auto first = std::make_unique<zvt_videobridge>();
    zvt_videobridge second;
    ASSERT_TRUE(
        first->open(describe("a.zvtbridge", own("rgb"), 1, "sizeX=\"16\" sizeY=\"8\" channels=\"3\"")))
        << first->get_error_text();
    ASSERT_TRUE(
        second.open(describe("b.zvtbridge", own("rgb"), 2, "sizeX=\"16\" sizeY=\"8\" channels=\"3\"")));
    // Only the index 1 semaphore is driven; the index 2 bridge still shows the frame because both
    // use the one segment of the key path.
    producer_process producer(key_path, own("rgb") + "1", 16 * 8 * 3);
    ASSERT_EQ(producer.get_greeting(), "ready");
    ASSERT_EQ(producer.send("fill 0 255 0"), "ok");
    ASSERT_EQ(producer.send("quit"), "bye");
    // Read after the producer quit, so the frame stays in the segment once the writer has
    // detached.
    EXPECT_EQ(texel(texture_of(*first), 15, 7), (zvt_rgba{0, 255, 0, 255}));
    EXPECT_EQ(texel(texture_of(second), 0, 0), (zvt_rgba{0, 255, 0, 255})) << "one key, one segment";
    shmid_ds state{};
    // Releasing the first bridge leaves the second attached, so the segment is not removed.
    first.reset();
    EXPECT_TRUE(segment_state(state)) << "still attached by the second bridge";
}

TEST_F(bridge_test, a_larger_bridge_cannot_use_a_smaller_segment_but_a_smaller_one_attaches) {
    zvt_videobridge first, larger, smaller;
    // 64 × 64 × 4 + 120 = 16504 bytes.
    ASSERT_TRUE(
        first.open(describe("first.zvtbridge", own("seg"), 1, "sizeX=\"64\" sizeY=\"64\" channels=\"4\"")));
    // 128 × 64 × 4 + 120 = 32888 bytes does not fit the existing segment, so the open fails.
    EXPECT_FALSE(larger.open(
        describe("larger.zvtbridge", own("seg"), 2, "sizeX=\"128\" sizeY=\"64\" channels=\"4\"")));
    EXPECT_EQ(larger.get_error_text(), "cannot create ipc");
    // 32 × 32 × 3 + 120 = 3192 bytes fits and attaches; the segment keeps the first bridge's size.
    ASSERT_TRUE(smaller.open(
        describe("smaller.zvtbridge", own("seg"), 3, "sizeX=\"32\" sizeY=\"32\" channels=\"3\"")));
    shmid_ds state{};
    ASSERT_TRUE(segment_state(state));
    EXPECT_EQ(state.shm_segsz, 64u * 64 * 4 + 120);
    // The first and the smaller bridge; the failed open holds no attachment.
    EXPECT_EQ(state.shm_nattch, 2u);
}

TEST_F(bridge_test, the_shared_setting_opens_segment_to_everyone_and_the_key_path_is_made_when_missing) {
    const std::string shared_key = folder + "sharedkey";
    store->set_string("/media/bridge/", "keypath", shared_key);
    // A 022 umask clears write bits for group and others, so a 0666 mode later shows the bridge is
    // not narrowed by it.
    const mode_t mask = umask(022);
    const std::string sizes = "sizeX=\"4\" sizeY=\"4\" channels=\"4\"";
    const std::string name = own("pub") + "1";
    // What a run with the other setting made is brought to the mode asked,
    // both ways.
    ASSERT_FALSE(zvt_testenv::file_exists(shared_key));
    auto private_one = std::make_unique<zvt_videobridge>();
    ASSERT_TRUE(private_one->open(describe("private.zvtbridge", own("pub"), 1, sizes)));
    EXPECT_EQ(semaphore_mode(name), 0600u);
    // Same type and index, so the shared open meets the private one's semaphore and segment and
    // widens both.
    store->set_int("/media/bridge/", "shared", 1);
    zvt_videobridge media;
    ASSERT_TRUE(media.open(describe("shared.zvtbridge", own("pub"), 1, sizes)));
    // Restored right after the opens that depend on it.
    umask(mask);
    shmid_ds state{};
    ASSERT_TRUE(segment_state(state, shared_key));
    EXPECT_EQ(state.shm_perm.mode & 0777, 0666u);
    EXPECT_EQ(semaphore_mode(name), 0666u) << "not narrowed by the umask";
    store->set_int("/media/bridge/", "shared", 0);
    // Reopening with the setting off brings both back to 0600.
    ASSERT_TRUE(private_one->open(describe("private.zvtbridge", own("pub"), 1, sizes)));
    ASSERT_TRUE(segment_state(state, shared_key));
    EXPECT_EQ(state.shm_perm.mode & 0777, 0600u);
    EXPECT_EQ(semaphore_mode(name), 0600u);
    private_one.reset();
    // The key file stays owner-only even after a shared open.
    struct stat key_file {};
    ASSERT_EQ(stat(shared_key.c_str(), &key_file), 0);
    EXPECT_EQ(key_file.st_mode & 0777, 0600u);

    // Only the key file is made, not missing folders above it, so this open fails.
    store->set_string("/media/bridge/", "keypath", folder + "no/such/folder/key");
    zvt_videobridge unkeyed;
    EXPECT_FALSE(unkeyed.open(
        describe("unkeyed.zvtbridge", own("nokey"), 1, "sizeX=\"4\" sizeY=\"4\" channels=\"4\"")));
    EXPECT_EQ(unkeyed.get_error_text(), "cannot create ipc");
}

TEST_F(bridge_test, bad_descriptions_are_refused_with_their_reason) {
    const std::string sizes = "sizeX=\"4\" sizeY=\"4\" channels=\"4\"";
    const std::string no_sizes = "No sizes, no type or typename too long";
    // 65536 × 32768 × 4 is 2^33 bytes, and 46341 × 46341 × 1 = 2147488281, just above 2147483647,
    // the largest int. An empty type and a 31-character type with index "10" (33 characters) get
    // the same message; only two channels has its own.
    const struct {
        std::string type;
        int index;
        std::string attributes;
        std::string error;
    } cases[] = {
        {"cam", 1, "sizeX=\"4\" sizeY=\"4\" channels=\"0\"", no_sizes},
        {"cam", 1, "sizeY=\"4\" channels=\"4\"", no_sizes},
        {"cam", 1, "sizeX=\"-320\" sizeY=\"-240\" channels=\"4\"", no_sizes},
        {"cam", 1, "sizeX=\"65536\" sizeY=\"32768\" channels=\"4\"", no_sizes},
        {"cam", 1, "sizeX=\"46341\" sizeY=\"46341\" channels=\"1\"", no_sizes},
        {"", 1, sizes, no_sizes},
        {std::string(31, 't'), 10, sizes, no_sizes},
        {"cam", 1, "sizeX=\"4\" sizeY=\"4\" channels=\"2\"", "channels must be 3 or 4"},
    };
    for (const auto& c : cases) {
        zvt_videobridge media;
        EXPECT_FALSE(media.open(describe("bad.zvtbridge", c.type, c.index, c.attributes))) << c.attributes;
        EXPECT_EQ(media.get_error_text(), c.error) << c.type << " " << c.attributes;
    }
    zvt_videobridge media;
    zvt_testenv::write_file(folder + "root.zvtbridge", "<Other/>");
    EXPECT_FALSE(media.open(folder + "root.zvtbridge"));
    EXPECT_EQ(media.get_error_text(), "Malformed XML: ZentravisBridge not defined");
    zvt_testenv::write_file(folder + "child.zvtbridge", "<ZentravisBridge><Bridges/></ZentravisBridge>");
    EXPECT_FALSE(media.open(folder + "child.zvtbridge"));
    EXPECT_EQ(media.get_error_text(), "Malformed XML: Bridge not defined");
    // Unreadable XML and a missing file fail without changing the error text, which keeps the
    // previous reason.
    zvt_testenv::write_file(folder + "garbage.zvtbridge", "\x01\x02<ZentravisBridge");
    EXPECT_FALSE(media.open(folder + "garbage.zvtbridge"));
    EXPECT_FALSE(media.open(folder + "missing.zvtbridge"));
    EXPECT_EQ(media.get_error_text(), "Malformed XML: Bridge not defined")
        << "unreadable files leave the text";
    // A bridge that never opened draws the pool's black texture.
    EXPECT_EQ(texture_of(media), zvt_texturepool::black_texture());

    // own("") is the process id followed by "x"; padded with 'u' to 30 characters and given index
    // 1, the semaphore name is 31 characters.
    std::string type = own("");
    type.insert(0, 30 - type.size(), 'u');
    zvt_videobridge longest;
    EXPECT_TRUE(longest.open(describe("longest.zvtbridge", type, 1, sizes))) << "31 characters are allowed";
}

} // namespace
