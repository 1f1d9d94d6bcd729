// HTTP on libcurl's multi interface, advanced once a frame by the world on the main thread.
#include "platform/net/Http.h"

#include <curl/curl.h>  // Required for: curl_multi_*, curl_easy_*, curl_url [transfers, address parsing]

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <unordered_map>

#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace vk {
namespace {

using Clock = std::chrono::steady_clock;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 0x7f.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Bounds the address in log lines: a 2000-character address becomes its first 160 characters plus
// three dots.
std::string Short(const std::string& url) { return url.size() > 160 ? url.substr(0, 160) + "..." : url; }

bool LoopbackHost(std::string host) {
    host = Lower(host);
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    if (!host.starts_with("127.")) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return dots == 3;
}

}  // namespace

// Start() runs this on the first address and again on each redirect target. `why` may be null and
// is left untouched when the address is allowed.
bool Http::AllowedAddress(const std::string& url, bool allowFile, std::string* why) {
    auto refuse = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (url.empty()) return refuse("the address is empty");
    if (url.size() > 2048) return refuse("the address is longer than 2048 characters");
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
        return refuse("the address holds spaces or control characters");
    CURLU* u = curl_url();
    // The flag lets the parser accept schemes libcurl does not support, so ftp-like or unknown
    // ones reach the final refusal, which names the scheme.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        curl_url_cleanup(u);
        return refuse("the address is not a valid URL");
    }
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    // Copied before curl_free releases the buffers. A missing part, such as the host of a file
    // address, becomes an empty string.
    std::string s = scheme ? Lower(scheme) : "", h = host ? host : "";
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    if (s == "https") return true;
    if (s == "http") {
        if (LoopbackHost(h)) return true;
        return refuse("plain http is only allowed to this machine (use https)");
    }
    if (s == "file") {
        if (allowFile) return true;
        return refuse("file addresses are only allowed for the bundled catalogue");
    }
    return refuse("the scheme '" + s + "' is not allowed (only https)");
}

/// The world's transfers.
class HttpClient final : public NetworkService {
public:
    // Global initialisation happens once per process, however many clients are created; the multi
    // handle belongs to this client.
    HttpClient() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
    }
    ~HttpClient() override {
        // Easy handles must leave the multi handle before either is cleaned up. A transfer cut off
        // here never becomes done, even if a caller still holds it.
        for (auto& [easy, job] : jobs_) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
        }
        curl_multi_cleanup(multi_);
    }

    // The caller and the job share the transfer, so dropping the returned pointer does not cancel
    // the download. The deadline is set once here and travels with the job: if a redirect arrives
    // after 4000 of 15000 ms, the next request gets 11000.
    std::shared_ptr<const HttpTransfer> Get(const std::string& url, const HttpLimits& limits) {
        auto t = std::make_shared<HttpTransfer>();
        t->url_ = url;
        Job job;
        job.transfer = t;
        job.limits = limits;
        job.deadline = Clock::now() + std::chrono::milliseconds(limits.totalTimeoutMs);
        Start(std::move(job), url);
        return t;
    }

    // Does whatever work is possible without waiting, then drains the finished transfers. Callers
    // see done() change only through this call, except for requests that Start() fails at once.
    void Pump() override {
        if (jobs_.empty()) return;
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            // Both fields are read now because the message does not survive
            // curl_multi_remove_handle.
            CURL* easy = m->easy_handle;
            CURLcode code = m->data.result;
            auto it = jobs_.find(easy);
            if (it == jobs_.end()) continue;
            // The job leaves the map before Finish(), which may insert a new entry for a redirect.
            Job job = std::move(*it->second);
            jobs_.erase(it);
            curl_multi_remove_handle(multi_, easy);
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            char* redirect = nullptr;
            curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &redirect);
            // The redirect string belongs to the easy handle, so it is copied before the cleanup
            // below.
            std::string next = redirect ? redirect : "";
            curl_easy_cleanup(easy);
            Finish(std::move(job), code, status, next);
        }
    }

    int active() const { return int(jobs_.size()); }

private:
    // One job lasts through all redirects of a transfer: limits, deadline and redirect count carry
    // over, while Start() resets url and body for each request.
    struct Job {
        std::shared_ptr<HttpTransfer> transfer;
        HttpLimits limits;
        Clock::time_point deadline;
        std::string url;
        std::string body;
        int redirects = 0;
        // Lets Finish() report the size limit rather than the general write error libcurl gives
        // when Write() returns 0.
        bool overLimit = false;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    // libcurl treats any return value other than the byte count as an error. With a limit of
    // 524288 and 520000 bytes held, a chunk of 5000 is dropped whole; a body of exactly the limit
    // is accepted.
    static std::size_t Write(char* data, std::size_t size, std::size_t n, void* user) {
        auto* job = static_cast<Job*>(user);
        std::size_t bytes = size * n;
        // Counted here: the size limit of the library ignores bodies of unknown length.
        if (job->body.size() + bytes > job->limits.maxBytes) {
            job->overLimit = true;
            return 0;  // aborts the transfer
        }
        job->body.append(data, bytes);
        return bytes;
    }

    // Names the address first asked for, even after redirects. The non-empty error is what makes
    // ok() false once done_ is set.
    void Fail(Job& job, const std::string& why) {
        job.transfer->error_ = "NET: " + Short(job.transfer->url_) + ": " + why;
        job.transfer->done_ = true;
        Log::Info(job.transfer->error_);  // outside trouble, not a fault of the game
    }

    // Used for the first request and for every redirect. When it fails, the job ends here and
    // nothing enters jobs_.
    void Start(Job job, const std::string& url) {
        std::string why;
        // Only the first request may use a file address, so a server cannot redirect a transfer to
        // a local file.
        bool allowFile = job.limits.allowFile && job.redirects == 0;
        if (!Http::AllowedAddress(url, allowFile, &why)) {
            Fail(job, (job.redirects ? "redirected to a refused address (" : "refused (") + why + ")");
            return;
        }
        long leftMs = long(std::chrono::duration_cast<std::chrono::milliseconds>(job.deadline - Clock::now()).count());
        // Zero must not reach CURLOPT_TIMEOUT_MS below, where it would mean no timeout at all.
        if (leftMs <= 0) {
            Fail(job, "timed out after " + std::to_string(job.limits.totalTimeoutMs) + " ms");
            return;
        }
        job.url = url;
        // Drops the body of a redirect answer, so it neither counts towards the limit nor precedes
        // the real body.
        job.body.clear();
        // Held on the heap because libcurl keeps raw pointers to the job and its error buffer,
        // which must stay valid when the map rehashes.
        auto owned = std::make_unique<Job>(std::move(job));
        Job* j = owned.get();
        CURL* e = curl_easy_init();
        std::string scheme = Lower(url.substr(0, url.find(':')));
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, scheme.c_str());  // exactly the scheme checked above
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);              // redirects are checked by us
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpClient::Write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, j);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, j->errorText);
        // Connecting may not outlast what is left of the whole deadline.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(j->limits.connectTimeoutMs, leftMs));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, leftMs);
        // Ends the transfer early when the server declares too large a length; Write() covers the
        // rest.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(j->limits.maxBytes));
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "VornekStrike/0.1");
        if (scheme == "http") curl_easy_setopt(e, CURLOPT_NOPROXY, "*");  // loopback never goes through a proxy
        curl_multi_add_handle(multi_, e);
        jobs_[e] = std::move(owned);
    }

    void Finish(Job job, CURLcode code, long status, const std::string& redirect) {
        std::string limit = std::to_string(job.limits.maxBytes);
        // Checked before the other codes, since an abort by Write() also arrives as a failure
        // code.
        if (job.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
            Fail(job, "the body is larger than " + limit + " bytes; the transfer was aborted");
            return;
        }
        if (code == CURLE_OPERATION_TIMEDOUT) {
            Fail(job, "timed out (limits: connect " + std::to_string(job.limits.connectTimeoutMs) + " ms, whole transfer " +
                          std::to_string(job.limits.totalTimeoutMs) + " ms)");
            return;
        }
        if (code != CURLE_OK) {
            Fail(job, std::string(curl_easy_strerror(code)) + (job.errorText[0] ? std::string(": ") + job.errorText : ""));
            return;
        }
        if (status >= 300 && status < 400 && !redirect.empty()) {
            // The count holds redirects already followed: with a maximum of 3, the third passes at
            // 2 and the fourth fails at 3.
            if (job.redirects >= job.limits.maxRedirects) {
                Fail(job, "more than " + std::to_string(job.limits.maxRedirects) + " redirects");
                return;
            }
            ++job.redirects;
            Start(std::move(job), redirect);
            return;
        }
        // Also catches 3xx answers without a target, such as 304. A file read has status 0 and
        // passes.
        if (status >= 300) {
            Fail(job, "the server answered HTTP " + std::to_string(status));
            return;
        }
        // error_ stays empty, so ok() holds as soon as done_ is set, after the results are in
        // place.
        job.transfer->status_ = status;
        job.transfer->finalUrl_ = job.url;
        job.transfer->body_ = std::move(job.body);
        job.transfer->done_ = true;
    }

    CURLM* multi_ = nullptr;
    // Keyed by easy handle; an entry exists from Start() until Pump() collects the result or the
    // client is destroyed.
    std::unordered_map<CURL*, std::unique_ptr<Job>> jobs_;
};

std::shared_ptr<const HttpTransfer> Http::Get(const std::string& url, const HttpLimits& limits) {
    return World::Current().ServiceOf<HttpClient>().Get(url, limits);
}

// Counts 0 when the world has no client.
int Http::ActiveTransfers() {
    HttpClient* c = World::Current().service<HttpClient>();
    return c ? c->active() : 0;
}

}  // namespace vk
