// WebRequest: one HTTP(S) GET run by libcurl on a background thread; a routine waits for it on the main thread.
#include "engine/io/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace ovalune {

namespace {

// Runs one blocking libcurl transfer per request on its own thread and hands the outcome to
// whoever waits. get() either stores an error at once or starts run(), which gathers the result in
// locals, moves it into the members and sets done_ last. That release store pairs with the acquire
// load in isDone(), so the results can be read without a lock once it returns true. In the other
// direction the destructor sets abort_, the progress callback reads it, and the join waits for the
// thread to leave.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t n = std::char_traits<char>::length(prefix);
    if (s.size() < n) return false;
    // Only s is lowered, so prefix must be given in lower case.
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    std::size_t n = size * count;
    // The sum is tested before appending, so the body never grows past the limit. This also covers
    // responses that declare no length, which curl cannot refuse up front.
    if (sink->body->size() + n > sink->limit) {
        sink->overflow = true;
        return 0;  // makes curl stop with CURLE_WRITE_ERROR
    }
    sink->body->append(data, n);
    return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return makes curl abort the transfer. Relaxed order is enough because the flag
    // carries no other data.
    return static_cast<std::atomic<bool>*>(user)->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

WebRequest::WebRequest(std::string url, Options options) : url_(std::move(url)), options_(options) {}

std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, Options options) {
    std::shared_ptr<WebRequest> r(new WebRequest(url, options));
    bool control = std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (control || !(startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"))) {
        r->error_ = url.empty() ? "no address to fetch" : "refused address (only http and https are fetched): " + url;
        // A refused request is already done, so a waiter still gets its answer; thread_ stays
        // empty and the destructor skips the join.
        r->done_.store(true, std::memory_order_release);
        return r;
    }
    globalInit();
    // The raw pointer stays valid because the destructor joins first. With a shared_ptr the worker
    // could drop the last reference and try to join itself.
    r->thread_ = std::thread([raw = r.get()] { raw->run(); });
    return r;
}

WebRequest::~WebRequest() {
    abort_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

UntilAwaiter WebRequest::wait() const {
    // The condition holds a plain pointer, so the caller must keep the request alive until the
    // wait ends.
    return until([self = this] { return self->isDone(); });
}

void WebRequest::run() {
    std::string body, error;
    long status = 0;
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "could not start a transfer";
    } else {
        Sink sink{&body, options_.maxBodyBytes};
        char message[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodyBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        // Progress calls are off by default in libcurl; without this line abort_ would go unread.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abort_);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);

        CURLcode rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // Overflow is tested first, since curl reports it as a mere write error.
        if (sink.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
            error = "response larger than " + std::to_string(options_.maxBodyBytes) + " bytes";
        } else if (rc != CURLE_OK) {
            error = message[0] ? message : curl_easy_strerror(rc);
        } else if (status >= 400) {
            error = "HTTP " + std::to_string(status);
        }
        curl_easy_cleanup(curl);
    }
    // An error page's body is dropped too, but its status is kept.
    if (!error.empty()) body.clear();
    text_ = std::move(body);
    error_ = std::move(error);
    status_ = status;
    done_.store(true, std::memory_order_release);
}

}  // namespace ovalune
