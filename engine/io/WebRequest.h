// WebRequest: one HTTP(S) GET run by libcurl on a background thread; a routine waits for it on the main thread.
//
//   auto www = WebRequest::get(url);
//   co_await www->wait();          // resumes in the first frame after the transfer ended
//   if (!www->error().empty()) ... else use www->text();
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Routine.h"

namespace ovalune {

class WebRequest {
  public:
    struct Options {
        /// A body larger than this ends the transfer with an error (documents we fetch are small).
        std::size_t maxBodyBytes = 256u * 1024u;
        /// Whole transfer, connection included.
        long timeoutMs = 10000;
        long connectTimeoutMs = 4000;
    };

    /// Starts a GET of `url`. Only http:// and https:// are fetched; any other address (an empty one
    /// included) completes at once with an error and starts no thread.
    static std::shared_ptr<WebRequest> get(const std::string& url, Options options);
    static std::shared_ptr<WebRequest> get(const std::string& url) { return get(url, Options{}); }

    /// Aborts a transfer still running and waits for its thread (aborting takes at most a moment).
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    /// True once the transfer has ended, well or not. The accessors below are valid from then on.
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    /// Waits (in a routine) until isDone(); always at least one frame.
    UntilAwaiter wait() const;

    const std::string& url() const { return url_; }
    /// The response body (empty when the transfer failed).
    const std::string& text() const { return text_; }
    /// HTTP status, 0 when no response arrived.
    long responseCode() const { return status_; }
    /// Empty on success; otherwise what went wrong: a transport error, "HTTP <status>" for a status
    /// of 400 or more, an oversized body or a refused address.
    const std::string& error() const { return error_; }

  private:
    WebRequest(std::string url, Options options);
    void run();

    std::string url_;
    Options options_;
    std::string text_;
    std::string error_;
    long status_ = 0;
    std::atomic<bool> done_{false};
    std::atomic<bool> abort_{false};
    std::thread thread_;
};

}  // namespace ovalune
