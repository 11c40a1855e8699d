// Interrupts: a thread that waits for SIGINT, SIGTERM and SIGHUP, runs the clean-ups registered at
// that moment and ends zel with the signal, unless the job is already putting its output in place. SIGPIPE is blocked as well, so that a write to a reader
// that went away fails with EPIPE and zel can clean up before it ends the same way.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "Zel.h"

namespace zel {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::mutex g_mutex;
std::map<std::uint64_t, std::function<void()>> g_cleanUps;
std::uint64_t g_nextId = 0;

sigset_t signalSet(bool withPipe) {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kEndingSignals) sigaddset(&set, signal);
    if (withPipe) sigaddset(&set, SIGPIPE);
    return set;
}

// Set once the output is about to be put in place: the job's outcome is then that of the commit.
bool g_held = false;
std::atomic<int> g_heldSignal{0};

void runCleanUps() {
    for (auto& [id, cleanUp] : g_cleanUps) cleanUp();
    g_cleanUps.clear();
}

// A signal that comes while the signals are held is noted and waits: zel ends with the job's own
// exit status, which says whether the output was put in place.
void waitForSignals() {
    const sigset_t set = signalSet(false);
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) continue;
        {
            const std::lock_guard<std::mutex> lock(g_mutex);
            if (g_held) {
                g_heldSignal = signal;
                continue;
            }
        }
        endWithSignal(signal);
    }
}

}  // namespace

void guardAgainstInterrupts() {
    const sigset_t set = signalSet(true);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);  // every thread made from now on inherits the mask
    std::thread(waitForSignals).detach();
}

OnInterrupt::OnInterrupt(std::function<void()> cleanUp) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    m_id = g_nextId++;
    g_cleanUps.emplace(m_id, std::move(cleanUp));
}

OnInterrupt::~OnInterrupt() {
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_cleanUps.erase(m_id);
}

void holdInterrupts() {
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_held = true;
}

int heldInterrupt() { return g_heldSignal; }

void signalAtCommitForTests() {
    const char* named = std::getenv("ZEL_TEST_SIGNAL_AT_COMMIT");
    const int signal = named != nullptr ? std::atoi(named) : 0;
    if (signal <= 0 || ::kill(::getpid(), signal) != 0) return;
    // Until the signal thread has taken it (held, or ending zel), at most ten seconds.
    for (int waited = 0; waited < 1000 && heldInterrupt() != signal; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The lock is kept to the end: once the clean-ups have run, no output may be put in place.
void endWithSignal(int signal) {
    g_mutex.lock();
    runCleanUps();
    std::fflush(stderr);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    std::_Exit(128 + signal);  // a signal whose default action does not end the process
}

}  // namespace zel
