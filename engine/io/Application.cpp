// Application: application services the game asks for: data path, bundle id, reachability, URLs, quit.
#include "engine/io/Application.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/io/AppConfig.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Url.h"

// Answers the game's questions about its surroundings and passes its requests on to the desktop.
// Process-wide settings live in one AppState, so the setters must run before the calls that depend
// on them: until setHeadless(false), openURL() logs an address without launching anything.
// Reachability is worked out anew on each call, from the configured mode or from a scan of the
// network interfaces. resolveDataDir() stands apart: it chooses and prepares a directory but only
// returns it, so the caller has to hand it to setPersistentDataPath(). The environment declared
// here is what a launched program inherits.
extern char** environ;

namespace ovalune {

namespace {

struct AppState {
    std::string dataPath;
    bool headless = true;
    // Atomic, so one thread may ask to quit while another polls.
    std::atomic<bool> quit{false};
    std::string lastBadReachability;  // logged once per distinct value
};

AppState& state() {
    static AppState s;
    return s;
}

bool startsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Any family other than AF_INET is read as IPv6, so the caller must let only these two through.
bool isLinkLocal(const sockaddr* addr) {
    if (addr->sa_family == AF_INET) {
        auto a = ntohl(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr);
        return (a & 0xffff0000u) == 0xa9fe0000u;  // 169.254.0.0/16
    }
    const auto* b = reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr.s6_addr;
    // The prefix is ten bits long, so only the top two bits of the second byte count: fe80 to febf
    // match, fec0 does not.
    return b[0] == 0xfe && (b[1] & 0xc0) == 0x80;  // fe80::/10
}

/// The URL with control characters shown as \xNN, so a refused one still logs as one line.
std::string printable(const std::string& url) {
    std::string out;
    // Unsigned, because as negative chars the bytes of UTF-8 text would test as below 0x20 and be
    // escaped. A newline comes out as \x0a.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string Application::persistentDataPath() {
    return state().dataPath;
}
void Application::setPersistentDataPath(const std::filesystem::path& path) {
    state().dataPath = path.string();
}
std::string Application::bundleIdentifier() {
    return AppConfig::current().get("app.bundleId");
}

// A forced mode answers without touching the network. Any other value, known or not, ends in the
// probe.
NetworkReachability Application::internetReachability() {
    const std::string mode = AppConfig::current().get("net.reachability");
    if (mode == "none") return NetworkReachability::NotReachable;
    if (mode == "carrier") return NetworkReachability::CarrierDataNetwork;
    if (mode == "lan") return NetworkReachability::LocalAreaNetwork;
    // Only the latest bad value is remembered: polling with the same one logs once, and changing
    // to another logs again.
    if (mode != "auto" && mode != state().lastBadReachability) {
        state().lastBadReachability = mode;
        Log::write("Config: net.reachability is \"" + mode +
                   "\"; use auto, none, carrier or lan. Probing the network interfaces instead.");
    }
    return reachabilityOf(listInterfaces());
}

// Works on the list alone, so it can be called with made-up interfaces. One usable interface
// without a carrier prefix decides for the local network, whatever the order: ppp0 and eth0
// together give LocalAreaNetwork.
NetworkReachability Application::reachabilityOf(const std::vector<NetInterface>& interfaces) {
    // Prefixes, because the system numbers its interfaces, as in ppp0.
    static constexpr std::string_view kCarrierPrefixes[] = {"wwan", "rmnet", "ppp", "ccmni"};
    bool carrier = false;
    for (const auto& i : interfaces) {
        // An interface counts only when it is up, running, not loopback and has an address beyond
        // link-local.
        if (!i.up || !i.running || i.loopback || !i.routableAddress) continue;
        bool isCarrier = std::any_of(std::begin(kCarrierPrefixes), std::end(kCarrierPrefixes),
                                     [&](std::string_view p) { return startsWith(i.name, p); });
        if (!isCarrier) return NetworkReachability::LocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::CarrierDataNetwork : NetworkReachability::NotReachable;
}

// getifaddrs() returns an entry per address, so one interface can appear several times. Entries
// are merged by name, and one routable address among them is enough to mark the interface.
std::vector<NetInterface> Application::listInterfaces() {
    std::vector<NetInterface> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;  // no answer: nothing is reachable
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const NetInterface& i) { return i.name == a->ifa_name; });
        if (it == out.end()) {
            out.push_back({a->ifa_name, (a->ifa_flags & IFF_UP) != 0, (a->ifa_flags & IFF_RUNNING) != 0,
                           (a->ifa_flags & IFF_LOOPBACK) != 0, false});
            // push_back() may move the elements, which leaves the old iterator invalid, so it is
            // taken again.
            it = out.end() - 1;
        }
        const sockaddr* addr = a->ifa_addr;
        // The order matters: an entry may have no address, and isLinkLocal() relies on the family
        // having been checked.
        if (addr && (addr->sa_family == AF_INET || addr->sa_family == AF_INET6) && !isLinkLocal(addr))
            it->routableAddress = true;
    }
    ::freeifaddrs(list);
    return out;
}

// True means that the address was accepted, not that anything opened: a headless run and a failed
// launch return true as well.
bool Application::openURL(const std::string& url) {
    if (url.empty()) {
        Log::write("Open URL refused: the address is empty.");
        return false;
    }
    // Comes before the other checks because their log lines print the address as it is, and a line
    // break in it would split them.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
        Log::write("Open URL refused: the address contains control characters: " + printable(url));
        return false;
    }
    // The desktop opens whatever it is handed (local files, scripts, other programs' schemes):
    // only web pages and mail go out.
    const std::string scheme = urlScheme(url);
    // "mailto:" is 7 characters long, so something has to follow it.
    const bool mail = scheme == "mailto" && url.size() > 7;
    if (!mail && !isWebAddress(url)) {
        Log::write("Open URL refused: only http, https and mailto addresses are opened: " + url);
        return false;
    }
    Log::write("Open URL: " + url);
    if (state().headless) return true;

    // argv of xdg-open: the URL is one element, so nothing in it is ever parsed by a shell.
    std::string program = "xdg-open";
    // argv needs writable characters, so both strings are local copies.
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // Looks the program up in PATH. The error number is returned rather than put in errno, hence
    // strerror(err) below.
    int err = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (err != 0) {
        Log::write("Open URL: could not start xdg-open (" + std::string(std::strerror(err)) +
                   "); install xdg-utils, or open " + url + " by hand.");
        return true;
    }
    // Reap the child so it does not linger as a zombie; xdg-open returns once the browser is asked.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so only EINTR leads to
        // another try.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

// Only raises a flag, which stays up until clearQuitRequest(); stopping is left to whoever polls
// quitRequested().
void Application::quit() {
    state().quit = true;
}
bool Application::quitRequested() {
    return state().quit;
}
void Application::clearQuitRequest() {
    state().quit = false;
}

void Application::setHeadless(bool headless) {
    state().headless = headless;
}
bool Application::isHeadless() {
    return state().headless;
}

// The command line wins over XDG_DATA_HOME, which wins over the home directory. The path is
// returned even when it turns out to be unusable, so a result is no proof that saving will work.
std::filesystem::path resolveDataDir(const std::string& cliValue) {
    namespace fs = std::filesystem;
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    fs::path dir;
    if (!cliValue.empty()) {
        dir = cliValue;
    } else if (fs::path xdg = env("XDG_DATA_HOME"); xdg.is_absolute()) {
        dir = xdg / "ovalune";  // a relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say
    } else {
        std::string home = env("HOME");
        if (home.empty()) {
            // The user database stands in when HOME is unset or empty; it may have no entry for
            // the user either.
            if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
        }
        dir = home.empty() ? fs::path("ovalune-data") : fs::path(home) / ".local" / "share" / "ovalune";
    }
    std::error_code ec;
    // Made absolute so that a later change of working directory cannot move it. If that fails, the
    // path stays as it was.
    if (fs::path abs = fs::absolute(dir, ec); !ec) dir = abs;

    std::string problem;
    fs::create_directories(dir, ec);
    // Each test runs only if those before it passed. Creating files in a directory takes both
    // write and search permission, so access() asks for the two together.
    if (ec)
        problem = "cannot create it: " + ec.message();
    else if (!fs::is_directory(dir, ec))
        problem = "it is not a directory";
    else if (::access(dir.c_str(), W_OK | X_OK) != 0)
        problem = "cannot write to it: " + std::string(std::strerror(errno));
    if (!problem.empty()) {
        Log::write(
            "Data directory " + dir.string() + " cannot be used (" + problem +
            "); settings and progress stay in memory for this run. Choose another with --data-dir DIR.");
        return dir;
    }
    std::vector<std::string> removed = removeStaleTempFiles(dir);
    if (!removed.empty()) {
        constexpr std::size_t kShown = 5;
        std::string names;
        // Names at most five files, while the count in the message is the full one: with 7
        // removed, five names and the dots follow "removed 7".
        for (std::size_t i = 0; i < removed.size() && i < kShown; ++i) names += (i ? ", " : "") + removed[i];
        if (removed.size() > kShown) names += ", ...";
        Log::write("Data directory " + dir.string() + ": removed " + std::to_string(removed.size()) +
                   " temporary file" + (removed.size() == 1 ? "" : "s") + " left by interrupted saves (" +
                   names + ").");
    }
    return dir;
}

}  // namespace ovalune
