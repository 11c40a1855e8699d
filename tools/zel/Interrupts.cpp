// Interrupts: a thread that waits for SIGINT, SIGTERM and SIGHUP, runs the clean-ups registered at
// that moment and ends zel with the signal. SIGPIPE is blocked as well, so that a write to a reader
// that went away fails with EPIPE and zel can clean up before it ends the same way.
#include <pthread.h>
#include <signal.h>

#include <mutex>

#include "Zel.h"

namespace zel {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::mutex g_mutex;
std::mutex g_held;
std::map<std::uint64_t, std::function<void()>> g_cleanUps;
std::uint64_t g_nextId = 0;

sigset_t signalSet(bool withPipe) {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kEndingSignals) sigaddset(&set, signal);
    if (withPipe) sigaddset(&set, SIGPIPE);
    return set;
}

void runCleanUps() {
    const std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& [id, cleanUp] : g_cleanUps) cleanUp();
    g_cleanUps.clear();
}

void waitForSignals() {
    const sigset_t set = signalSet(false);
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    const std::lock_guard<std::mutex> wait(g_held);
    endWithSignal(signal);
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

InterruptsHeld::InterruptsHeld() {
    g_held.lock();
}

InterruptsHeld::~InterruptsHeld() {
    g_held.unlock();
}

void endWithSignal(int signal) {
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
