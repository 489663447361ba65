#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Header names compare without regard to case ("LOCATION" finds "Location").
struct CaseInsensitiveLess {
    bool operator()(std::string_view a, std::string_view b) const;
    using is_transparent = void;
};
using WebHeaders = std::map<std::string, std::string, CaseInsensitiveLess>;

// One asynchronous HTTP GET. It starts when made and moves on whenever the frame loop polls the web
// layer (Web::Poll); nothing here blocks. Once isDone(), the outcome stays as it is:
// - success: status 2xx/3xx, text() the body, error() empty;
// - an HTTP error status (400 and up): status kept, text() empty, error() "HTTP <status>";
// - no answer (refused, unreachable, timed out, body too large, an address that is not http or https):
//   status 0, text() empty, error() says what happened.
// Redirects are not followed: a 3xx answer is the outcome, its Location among the headers.
class WebRequest {
public:
    // Starts a GET of the address. timeoutMs <= 0 takes the setting "web.timeout_ms" (10 s). The request is
    // kept running by the web layer until it ends, whether or not the caller still holds it.
    static std::shared_ptr<WebRequest> Get(const std::string& url, int timeoutMs = 0);

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    long status() const { return status_; }
    const std::string& text() const { return done_ && error_.empty() ? body_ : empty_; }
    const std::string& error() const { return error_; }
    const WebHeaders& responseHeaders() const { return headers_; }
    std::optional<std::string> GetResponseHeader(std::string_view name) const;

    // Ends the request now with the error "aborted" (nothing when it is done already).
    void Abort();

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

private:
    friend class Web;
    friend struct WebCallbacks;
    friend struct WebSession;
    explicit WebRequest(std::string url) : url_(std::move(url)) {}
    void Finish(long status, std::string error);

    std::string url_;
    bool done_ = false;
    long status_ = 0;
    std::string body_;
    std::string error_;
    WebHeaders headers_;
    size_t maxBody_ = 0;
    bool tooLarge_ = false;
    void* easy_ = nullptr; // the curl handle while the request runs
    static inline const std::string empty_;
};

// The web layer: every running request, moved on from the frame loop (a system of the engine calls Poll
// at the start of each frame).
class Web {
public:
    // Moves every running request on without waiting; finished ones become done.
    static void Poll();
    // Waits up to timeoutMs for network activity of a running request (for tools and tests that have no
    // frame loop; the game never calls it). Returns at once when nothing runs.
    static void WaitForActivity(int timeoutMs);
    static size_t RunningCount();
    // Aborts every running request (shut-down, tests).
    static void AbortAll();

    // Whether the address may be fetched: http:// or https:// followed by a host.
    static bool IsFetchable(std::string_view url);

private:
    friend class WebRequest;
    static void Start(const std::shared_ptr<WebRequest>& request, int timeoutMs);
    static void Remove(WebRequest& request);
};

} // namespace engine
