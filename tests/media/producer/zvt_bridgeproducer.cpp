// A video bridge producer for the tests: attaches the segment the key path
// finds and opens the named semaphore, then follows one command a line on
// standard input and answers each on standard output:
//   fill B G R [A]   the byte pattern over the whole frame, under the semaphore
//   poke B G R [A]   the same without taking the semaphore
//   hold / release   takes or gives back the semaphore
//   quit             detaches and ends (so does the end of the input)
// Usage: zvt_bridgeproducer <key path> <semaphore name> <frame bytes>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void answer(const char* text) {
    std::cout << text << std::endl;
}

void fill(unsigned char* frame, long bytes, const std::vector<int>& pattern) {
    for (long i = 0; i < bytes; ++i)
        frame[i] = static_cast<unsigned char>(pattern[static_cast<size_t>(i) % pattern.size()]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        answer("usage");
        return 2;
    }
    const long frame_bytes = std::atol(argv[3]);
    const int id = shmget(ftok(argv[1], 82), 0, 0);
    void* segment = id == -1 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, 0);
    sem_t* lock = sem_open(argv[2], 0);
    if (segment == reinterpret_cast<void*>(-1) || lock == SEM_FAILED) {
        answer("fail");
        return 1;
    }
    unsigned char* frame = static_cast<unsigned char*>(segment) + 120;
    answer("ready");
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
        std::istringstream words(line);
        std::string command;
        words >> command;
        std::vector<int> pattern;
        for (int value; words >> value;)
            pattern.push_back(value);
        if (command == "fill" && !pattern.empty()) {
            sem_wait(lock);
            fill(frame, frame_bytes, pattern);
            sem_post(lock);
        } else if (command == "poke" && !pattern.empty()) {
            fill(frame, frame_bytes, pattern);
        } else if (command == "hold") {
            sem_wait(lock);
        } else if (command == "release") {
            sem_post(lock);
        }
        answer("ok");
    }
    shmdt(segment);
    sem_close(lock);
    answer("bye");
    return 0;
}
