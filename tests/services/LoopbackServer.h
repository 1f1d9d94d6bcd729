#pragma once
// A small HTTP server on 127.0.0.1 and a port the system picks, run on its own thread for
// the length of a test. Handlers are cpp-httplib's; they run on the server's threads until it
// stops, so whatever a handler captures by reference must be declared before the server.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace vk::test {

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() { Stop(); }

    httplib::Server server;
    /// Set while stopping: endless handlers check it to end.
    std::atomic<bool> stopping{false};

    /// Binds to a free port and serves; returns the base address ("http://127.0.0.1:PORT").
    std::string Start() {
        server.set_keep_alive_max_count(1);  // one request a connection: stopping never waits on an idle one
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // stop() needs it running
        return Base();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void Stop() {
        stopping = true;
        if (thread_.joinable()) {
            server.stop();
            thread_.join();
        }
    }

private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace vk::test
