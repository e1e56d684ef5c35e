// Runs the local platform stand-in until it is killed: hv_standin_server [--port N]
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "standin/standin_samples.h"
#include "standin/standin_server.h"

int main(int argc, char* argv[])
{
    int port = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0)
            port = std::atoi(argv[i + 1]);
    }
    StandinServer server;
    if (!server.Start(port)) {
        std::fprintf(stderr, "stand-in: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("stand-in: %s\n", server.Origin().c_str());
    std::fflush(stdout);
    // The tour's samples are made now, on first run, so that its Office and upload steps find them.
    std::thread([] {
        StandinSamples samples;
        for (const char* name : {"sample.doc", "sample.xls", "sample.ppt", "sample.mp4"}) {
            if (samples.Get(name).empty())
                std::fprintf(stderr, "stand-in: cannot make %s (office suite or ffmpeg missing?)\n", name);
        }
    }).detach();
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    int received = 0;
    sigwait(&signals, &received);
    return 0;
}
