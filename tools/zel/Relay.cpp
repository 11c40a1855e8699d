// Relays: a pipe and a thread between a descriptor and a plugin that opens a path.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Zel.h"

namespace zel {

namespace {

constexpr std::size_t kRelayChunk = 64u << 10;

bool writeAll(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t now = ::write(descriptor, bytes, size);
        if (now < 0 && errno == EINTR) continue;
        if (now < 0) return false;
        bytes += now;
        size -= static_cast<std::size_t>(now);
    }
    return true;
}

}  // namespace

// What the thread and the owner share: the thread may outlive a Relay that feeds a plugin (it can be
// waiting on standard input when the plugin is done), so it holds the state itself.
struct Relay::State {
    int from = -1;
    int to = -1;
    bool closeFrom = false;  // the pipe end the thread reads (fromPlugin)
    bool closeTo = false;    // the pipe end the thread writes (toPlugin)
    std::atomic<int> error{0};

    void run() {
        std::vector<char> chunk(kRelayChunk);
        for (;;) {
            const ssize_t got = ::read(from, chunk.data(), chunk.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) error = errno;
            if (got <= 0) break;
            if (!writeAll(to, chunk.data(), static_cast<std::size_t>(got))) {
                error = errno;
                break;
            }
        }
        if (closeFrom) ::close(from);
        if (closeTo) ::close(to);
    }
};

Relay::Relay(int descriptor, Direction direction) : m_state(std::make_shared<State>()), m_direction(direction) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) failed("cannot make a pipe: " + reason());
    if (direction == Direction::toPlugin) {
        m_state->from = descriptor;
        m_state->to = ends[1];
        m_state->closeTo = true;
        m_path = "/dev/fd/" + std::to_string(ends[0]);
    } else {
        m_state->from = ends[0];
        m_state->to = descriptor;
        m_state->closeFrom = true;
        m_path = "/dev/fd/" + std::to_string(ends[1]);
    }
    const std::shared_ptr<State> state = m_state;
    m_thread = std::thread([state] { state->run(); });
}

Relay::~Relay() {
    finish();
}

int Relay::finish() {
    if (!m_path.empty()) {
        // Closing the plugin's end: a reading thread sees the end of the pipe; a feeding thread's next
        // write fails, and it ends then (or with zel, when standard input never ends).
        ::close(std::stoi(m_path.substr(8)));
        m_path.clear();
        if (m_direction == Direction::fromPlugin)
            m_thread.join();
        else
            m_thread.detach();
    }
    return m_state->error;
}

}  // namespace zel
