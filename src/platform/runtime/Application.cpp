// Quitting and opening addresses. Addresses are untrusted (catalogue links, designer text):
// only web and store schemes open, through the desktop opener without a shell.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

extern char** environ;

namespace vk {
namespace {
std::vector<std::string>& Opened() { static std::vector<std::string> v; return v; }

bool AllowedAddress(const std::string& url) {
    static const char* schemes[] = {"https://", "http://", "market://", "mailto:"};
    if (url.size() > 2048) return false;
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) return false;
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return std::any_of(std::begin(schemes), std::end(schemes), [&](const char* s) { return lower.starts_with(s); });
}
}  // namespace

void Application::Quit() {
    if (World* w = World::TryCurrent()) w->RequestQuit();
}

bool Application::isHeadless() {
    World* w = World::TryCurrent();
    return !w || w->options().headless;
}

void Application::OpenURL(const std::string& url) {
    if (!AllowedAddress(url)) {
        Log::Error("NET: refused to open \"" + url.substr(0, 200) + "\": only http, https, market and mailto addresses open");
        return;
    }
    Opened().push_back(url);
    Log::Info("NET: open " + url);
    if (isHeadless()) return;
    // The argument goes to the opener as one argv entry: no shell ever sees it.
    pid_t pid;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        Log::Error("NET: could not start xdg-open to open " + url + " (install xdg-utils)");
}

const std::string& Application::productName() {
    static const std::string name = "Vornek Strike";
    return name;
}

const std::vector<std::string>& Application::OpenedURLs() { return Opened(); }

}  // namespace vk
