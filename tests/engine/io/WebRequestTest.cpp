// WebRequest: GETs against a loopback server: body and status, error statuses, the size limit, refused addresses.
#include "engine/io/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/LoopbackHttpServer.h"

namespace ovalune::test {
namespace {

// Waits for a request by polling: up to 1000 rounds of 5 ms, so about 5 seconds before giving up.
// isDone() is asked once more at the end so that a finish during the last sleep still counts.
bool settle(const WebRequest& r) {
    for (int i = 0; i < 1000 && !r.isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return r.isDone();
}

// All tests share one server, started before the first and deleted after the last, which is why
// the pointer is static.
class WebRequestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new LoopbackHttpServer();
        server_->put("hello.txt", "hello, world");
        server_->put("big.bin", std::string(5000, 'x'));
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // server that is not up.
    void SetUp() override { ASSERT_TRUE(server_->ready()) << "python3 http.server did not start"; }
    static LoopbackHttpServer* server_;
};

LoopbackHttpServer* WebRequestTest::server_ = nullptr;

TEST_F(WebRequestTest, ServedFileGivesItsTextAndStatus) {
    auto r = WebRequest::get(server_->base() + "hello.txt");
    ASSERT_TRUE(settle(*r));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "hello, world");
}

TEST_F(WebRequestTest, FailuresCarryAnErrorAndNoText) {
    WebRequest::Options small;
    // big.bin has 5000 bytes, so it goes well past this limit.
    small.maxBodyBytes = 1000;
    // An empty `error` is a prefix of any message. The row with nothing listening therefore asks
    // only that there is some error, since its wording is not fixed here.
    struct Case {
        const char* what;
        std::string url;
        WebRequest::Options options;
        std::string error;  // prefix
    };
    const std::vector<Case> cases = {
        {"error status", server_->base() + "missing.xml", {}, "HTTP 404"},
        {"body over the limit", server_->base() + "big.bin", small, "response larger than 1000 bytes"},
        {"nothing listening", "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::freePort()) + "/", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = WebRequest::get(c.url, c.options);
        ASSERT_TRUE(settle(*r));
        EXPECT_FALSE(r->error().empty());
        EXPECT_EQ(r->error().rfind(c.error, 0), 0u) << r->error();
        EXPECT_EQ(r->text(), "");
    }
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAreFetched) {
    for (const char* url : {"", "file:///etc/passwd", "ftp://127.0.0.1/x", "AdsXML/a.xml", "http://a\n.b/"}) {
        SCOPED_TRACE(url);
        auto r = WebRequest::get(url);
        EXPECT_TRUE(r->isDone());  // refused at once, no transfer started
        EXPECT_FALSE(r->error().empty());
    }
}

TEST_F(WebRequestTest, DestroyingARunningRequestDoesNotWaitForItsTimeout) {
    // A listening socket that never answers: the transfer hangs until aborted.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one on bind. getsockname then reports it in
    // network byte order, hence the ntohs in the address below.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The system completes connections for a listening socket by itself, so the client connects
    // although accept is never called, and then waits for a reply.
    ASSERT_EQ(::listen(fd, 1), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    auto started = std::chrono::steady_clock::now();
    {
        WebRequest::Options patient;
        patient.timeoutMs = 60000;
        auto r = WebRequest::get("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/", patient);
        // Gives the transfer time to get going, so that the destructor meets a running request.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(r->isDone());
    }
    // The request was destroyed at the brace above. A destructor that sat out the transfer would
    // take about 60 seconds, far beyond this bound.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));  // not the 60 s timeout
    ::close(fd);
}

}  // namespace
}  // namespace ovalune::test
