// LoopbackHttpServer: python3's http.server on 127.0.0.1 serving a temporary folder, for download
// tests; optionally one that answers every request only after a delay (a slow server).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace ovalune::test {

class LoopbackHttpServer {
public:
    /// `answerDelaySeconds`: each request waits that long before its answer (requests are served
    /// in parallel, so the readiness probe is not held up).
    explicit LoopbackHttpServer(double answerDelaySeconds = 0) {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() /
                ("ovalune-http-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(root_ / "www");
        port_ = freePort();
        std::string portText = std::to_string(port_), dir = (root_ / "www").string(),
                    log = (root_ / "server.log").string(), delay = std::to_string(answerDelaySeconds);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // http.server's own file handler, with the delay in front of each GET.
        static constexpr const char* kServer =
            "import functools, http.server, sys, time\n"
            "port, root, delay = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])\n"
            "class Handler(http.server.SimpleHTTPRequestHandler):\n"
            "    def do_GET(self):\n"
            "        time.sleep(delay)\n"
            "        super().do_GET()\n"
            "http.server.ThreadingHTTPServer(('127.0.0.1', port),\n"
            "    functools.partial(Handler, directory=root)).serve_forever()\n";
        const char* argv[] = {"python3",        "-u",        "-c",          kServer,
                              portText.c_str(), dir.c_str(), delay.c_str(), nullptr};
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; pid_ && i < 200 && !accepting(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ~LoopbackHttpServer() {
        if (pid_) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool ready() const { return pid_ != 0 && accepting(); }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    /// Writes `body` at `relPath` under the served folder.
    void put(const std::string& relPath, const std::string& body) const {
        auto file = root_ / "www" / relPath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << body;
    }
    /// The server's request log so far (one line per request).
    std::string requestLog() const {
        std::ifstream in(root_ / "server.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    /// A loopback port nothing listens on right now.
    static int freePort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(fd);
        return port;
    }

private:
    bool accepting() const {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port_));
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        return ok;
    }

    std::filesystem::path root_;
    int port_ = 0;
    pid_t pid_ = 0;
};

}  // namespace ovalune::test
