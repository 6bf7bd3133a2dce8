#include "app/StopSignals.h"

#include <csignal>

namespace app {

namespace {

std::atomic<bool> stopRequested{false};

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void OnStopSignal(int) {
    stopRequested = true;
    // The next one takes the default way: the process ends.
    Handle(SIGINT, SIG_DFL);
    Handle(SIGTERM, SIG_DFL);
}

}  // namespace

const std::atomic<bool>& CatchStopSignals() {
    Handle(SIGINT, &OnStopSignal);
    Handle(SIGTERM, &OnStopSignal);
    return stopRequested;
}

}  // namespace app
