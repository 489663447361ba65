/*
 * Runs http and https requests side by side on one curl multi handle shared by the process. Get
 * creates a request and passes it to Start, which gives it an easy handle and adds it to the
 * running list. Transfers advance only while Poll is called: the callbacks fill in body and
 * headers during it, and ended transfers are removed and then marked done. Failures to start,
 * timeouts, oversized answers and aborts all end in Finish, so callers read them from the request.
 * Nothing here takes a lock, so calls belong on one thread.
 */
#include "engine/web/WebRequest.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace engine {
namespace {

constexpr int kDefaultTimeoutMs = 10000;
constexpr int kMaxTimeoutMs = 10 * 60 * 1000;
constexpr int kDefaultMaxBody = 8 * 1024 * 1024;
constexpr size_t kMaxHeaderBytes = 64 * 1024;

// std::tolower is undefined for negative values, hence the cast to unsigned char first.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// The multi handle and the requests it runs.
struct WebSession {
    CURLM* multi = nullptr;
    // Holds a reference to each request in progress, because curl keeps raw pointers to it;
    // dropping the caller's own pointer doesn't end a transfer.
    std::vector<std::shared_ptr<WebRequest>> running;

    WebSession() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    // Easy handles leave the multi handle before it is cleaned up, and curl's global state goes
    // last. easy_ is set to null so that the request's destructor doesn't free the handle again.
    // Requests still running here are not marked done.
    ~WebSession() {
        for (auto& r : running) {
            curl_multi_remove_handle(multi, static_cast<CURL*>(r->easy_));
            curl_easy_cleanup(static_cast<CURL*>(r->easy_));
            r->easy_ = nullptr;
        }
        running.clear();
        if (multi) curl_multi_cleanup(multi);
        curl_global_cleanup();
    }
};

namespace {
WebSession& TheSession() {
    static WebSession session;
    return session;
}
} // namespace

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

bool Web::IsFetchable(std::string_view url) {
    size_t hostAt = 0;
    if (StartsWithNoCase(url, "http://"))
        hostAt = 7;
    else if (StartsWithNoCase(url, "https://"))
        hostAt = 8;
    else
        return false;
    if (url.size() <= hostAt || url[hostAt] == '/') return false;
    // Control characters and spaces have no place in an address (and could split a request line).
    return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// Always returns a request. One that could not start is already done and carries its error.
std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, int timeoutMs) {
    std::shared_ptr<WebRequest> request(new WebRequest(url));
    if (!Web::IsFetchable(url)) {
        Log::Error("web: not an http or https address: '" + url.substr(0, 200) + "'");
        request->Finish(0, "unsupported address");
        return request;
    }
    if (timeoutMs <= 0) timeoutMs = Settings::GetInt("web.timeout_ms", kDefaultTimeoutMs);
    // A 0 from the settings becomes 1 ms, because curl takes 0 as no limit at all; an hour is cut
    // to ten minutes.
    Web::Start(request, std::clamp(timeoutMs, 1, kMaxTimeoutMs));
    return request;
}

WebRequest::~WebRequest() {
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    auto it = headers_.find(name);
    if (it == headers_.end()) return std::nullopt;
    return it->second;
}

// The first outcome stands and later calls do nothing. An error drops the body, so the text of a
// 404 page is not kept.
void WebRequest::Finish(long status, std::string error) {
    if (done_) return;
    status_ = status;
    error_ = std::move(error);
    if (!error_.empty()) body_.clear();
    done_ = true;
}

void WebRequest::Abort() {
    if (done_) return;
    // The handle goes first, so no callback can write to the request once it is done.
    Web::Remove(*this);
    Finish(0, "aborted");
}

// The write and header callbacks reach the request's private fields through these.
struct WebCallbacks {
    static size_t Body(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        const size_t n = size * count;
        // Checked before appending, so the body never grows past the limit. The flag lets Poll
        // name the cause, which curl would report only as a write error.
        if (r->body_.size() + n > r->maxBody_) {
            r->tooLarge_ = true;
            return 0; // curl ends the transfer with a write error
        }
        r->body_.append(data, n);
        return n;
    }
    // curl passes one header line per call. Every path returns n, since a smaller number would end
    // the transfer.
    static size_t Header(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        const size_t n = size * count;
        const std::string_view line(data, n);
        if (StartsWithNoCase(line, "HTTP/")) {
            r->headers_.clear(); // a new response (after an interim 1xx one): its own headers only
            return n;
        }
        const size_t colon = line.find(':');
        // The blank line that ends the headers has no colon and is skipped here.
        if (colon == std::string_view::npos || colon == 0) return n;
        size_t total = 0;
        for (const auto& [k, v] : r->headers_) total += k.size() + v.size();
        // A header over the limit is left out, but the transfer goes on and a shorter one may
        // still fit.
        if (total + n > kMaxHeaderBytes) return n; // the rest is not kept
        const std::string key(Trim(line.substr(0, colon)));
        const std::string value(Trim(line.substr(colon + 1)));
        auto [it, added] = r->headers_.emplace(key, value);
        // Repeated headers are joined in order of arrival: "a" and then "b" are kept as "a, b".
        if (!added) it->second += ", " + value;
        return n;
    }
};

void Web::Start(const std::shared_ptr<WebRequest>& request, int timeoutMs) {
    WebSession& s = TheSession();
    CURL* easy = curl_easy_init();
    if (!easy || !s.multi) {
        if (easy) curl_easy_cleanup(easy);
        request->Finish(0, "the web layer could not start a request");
        return;
    }
    // The max keeps a negative setting from turning into a huge size_t.
    request->maxBody_ = static_cast<size_t>(std::max(1, Settings::GetInt("web.max_body_bytes", kDefaultMaxBody)));
    curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed: a 302 ends as a normal answer with that status and no error.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Requests are few and far between (a probe every few seconds): no connection is kept open after one.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    // The total limit includes connecting, so the two together never take longer than timeoutMs.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebCallbacks::Body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebCallbacks::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
    // Lets Poll get from a finished handle back to its request.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "runner-web/1");
    if (curl_multi_add_handle(s.multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        request->Finish(0, "the web layer could not start a request");
        return;
    }
    // Stored only once the multi handle has accepted it; on the failure path above the handle is
    // freed on the spot and easy_ stays null.
    request->easy_ = easy;
    s.running.push_back(request);
}

void Web::Remove(WebRequest& request) {
    WebSession& s = TheSession();
    if (request.easy_) {
        // A handle must leave the multi handle before it is cleaned up. Nulling easy_ afterwards
        // makes a second call harmless.
        curl_multi_remove_handle(s.multi, static_cast<CURL*>(request.easy_));
        curl_easy_cleanup(static_cast<CURL*>(request.easy_));
        request.easy_ = nullptr;
    }
    // The caller may hold the last reference elsewhere; erasing here may free the request, so this is last.
    std::shared_ptr<WebRequest> keep;
    for (auto it = s.running.begin(); it != s.running.end(); ++it)
        if (it->get() == &request) {
            keep = std::move(*it);
            s.running.erase(it);
            break;
        }
}

void Web::Poll() {
    WebSession& s = TheSession();
    if (s.running.empty()) return;
    int active = 0;
    curl_multi_perform(s.multi, &active);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        // Copied now, because the message is no longer valid once Remove takes the handle out.
        const CURLcode result = msg->data.result;
        WebRequest* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
        if (!raw) continue;
        // This reference keeps the request alive for Finish after Remove has dropped the session's
        // own.
        std::shared_ptr<WebRequest> request;
        for (auto& r : s.running)
            if (r.get() == raw) request = r;
        if (!request) continue;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        if (result != CURLE_OK) {
            // A code may have arrived before the transfer broke, so status is reset: 0 means no
            // complete answer.
            status = 0;
            if (request->tooLarge_)
                error = "the answer is larger than " + std::to_string(request->maxBody_) + " bytes";
            else if (result == CURLE_OPERATION_TIMEDOUT)
                error = "timed out";
            else
                error = curl_easy_strerror(result);
        } else if (status >= 400) {
            error = "HTTP " + std::to_string(status);
        }
        Remove(*request);
        request->Finish(status, std::move(error));
    }
}

// Sleeps until a transfer has something to do or the time is up, and leaves the work itself to
// Poll. Returns at once when nothing is running, and a negative time counts as 0.
void Web::WaitForActivity(int timeoutMs) {
    WebSession& s = TheSession();
    if (s.running.empty()) return;
    curl_multi_poll(s.multi, nullptr, 0, std::max(0, timeoutMs), nullptr);
}

size_t Web::RunningCount() { return TheSession().running.size(); }

void Web::AbortAll() {
    // Works on a copy because each Abort erases from the session's list; the copy also keeps the
    // requests alive until the loop ends.
    std::vector<std::shared_ptr<WebRequest>> running = TheSession().running;
    for (auto& r : running) r->Abort();
}

} // namespace engine
