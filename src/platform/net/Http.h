#pragma once
// HTTP GET of text and pictures from outside, never trusted. Transfers run on libcurl's multi
// interface, advanced once a frame on the main thread by the world (no thread of ours), so a
// routine simply waits, holding the transfer in a local and giving the wait a plain pointer:
// `auto t = Http::Get(url); co_await Until([raw = t.get()] { return raw->done(); });`
// (g++ 12 may destroy a co_await operand's temporaries twice, so a wait's predicate should
// capture nothing that owns memory).
//
// Addresses: `https://` anywhere; `http://` only to loopback hosts (127.x.x.x, ::1,
// localhost); `file://` only when the request allows it (the bundled catalogue). Redirects
// are followed by us, at most `maxRedirects`, each to an address the same rules allow. A body
// over `maxBytes` is aborted, never truncated and handed on; a 4xx/5xx status is a failure.
#include <cstddef>
#include <memory>
#include <string>

namespace vk {

struct HttpLimits {
    std::size_t maxBytes = 512 * 1024;  ///< Largest body accepted.
    long connectTimeoutMs = 5000;       ///< To open the connection.
    long totalTimeoutMs = 15000;        ///< The whole transfer, redirects included.
    int maxRedirects = 3;
    bool allowFile = false;             ///< Accept `file://` addresses.
};

/// One transfer. Read it on the main thread once done() holds.
class HttpTransfer {
public:
    bool done() const { return done_; }
    /// Finished with a 2xx status (or a file read) and a body within the limit.
    bool ok() const { return done_ && error_.empty(); }
    /// Why it failed (empty on success): one line naming the address and what to do.
    const std::string& error() const { return error_; }
    const std::string& body() const { return body_; }
    /// The address asked for, and the one the body finally came from.
    const std::string& url() const { return url_; }
    const std::string& finalUrl() const { return finalUrl_; }
    long status() const { return status_; }

private:
    friend class HttpClient;
    bool done_ = false;
    std::string error_, body_, url_, finalUrl_;
    long status_ = 0;
};

namespace Http {
/// Starts a GET; the transfer fails at once (done, with the reason) for a refused address.
std::shared_ptr<const HttpTransfer> Get(const std::string& url, const HttpLimits& limits = {});
/// Whether the rules above allow `url` (with the reason when not).
bool AllowedAddress(const std::string& url, bool allowFile, std::string* why = nullptr);
/// Transfers still running in the current world.
int ActiveTransfers();
}  // namespace Http

}  // namespace vk
