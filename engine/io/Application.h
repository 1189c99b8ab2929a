// Application: application services the game asks for: data path, bundle id, reachability, URLs, quit.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ovalune {

enum class NetworkReachability { NotReachable, CarrierDataNetwork, LocalAreaNetwork };

/// One network interface as the reachability probe sees it.
struct NetInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    /// Has an IPv4 or IPv6 address that is not link-local (169.254/16, fe80::/10).
    bool routableAddress = false;
};

class Application {
  public:
    /// The data directory (settings store, progress, screenshots); empty until set.
    static std::string persistentDataPath();
    static void setPersistentDataPath(const std::filesystem::path& path);
    /// AppConfig "app.bundleId".
    static std::string bundleIdentifier();

    /// AppConfig "net.reachability": none, carrier or lan force the answer; auto (or an unknown value,
    /// logged once) probes the interfaces with reachabilityOf(listInterfaces()).
    static NetworkReachability internetReachability();
    /// Among interfaces that are up, running, not loopback and have a routable address: any whose name
    /// starts with wwan, rmnet, ppp or ccmni is carrier data, any other a local area network. A local
    /// area network wins over carrier data (phones prefer Wi-Fi when both are up).
    static NetworkReachability reachabilityOf(const std::vector<NetInterface>& interfaces);
    /// The machine's interfaces (getifaddrs), one entry per name.
    static std::vector<NetInterface> listInterfaces();

    /// Logs "Open URL: <url>"; with a window also starts xdg-open with the URL as its one argument (no
    /// shell). Only http and https addresses with a host and mailto addresses are opened; anything
    /// else (file:, javascript:, a bare path, an empty address, control characters) is refused with
    /// one log line. True when the URL was accepted.
    static bool openURL(const std::string& url);

    /// Asks the frame loop to stop after the current frame.
    static void quit();
    static bool quitRequested();
    /// Clears a quit request (a new engine starts with none).
    static void clearQuitRequest();

    /// Headless (the default until the front end opens a window): openURL only logs.
    static void setHeadless(bool headless);
    static bool isHeadless();
};

/// The data directory: `cliValue` (--data-dir) when given, else $XDG_DATA_HOME/ovalune (when absolute),
/// else $HOME/.local/share/ovalune; made absolute and created. When it cannot be created or written,
/// logs one line naming the path and --data-dir, and returns it anyway (data then stays in memory).
/// Otherwise removes the temp files of saves that a killed run left there (removeStaleTempFiles),
/// with one log line naming them.
std::filesystem::path resolveDataDir(const std::string& cliValue);

}  // namespace ovalune
