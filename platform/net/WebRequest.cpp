#include "platform/net/WebRequest.h"
#include "platform/core/Module.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"

#include "platform/net/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

// The pump: one multi handle for every request in flight, stepped once per frame.
struct Pump {
    bool installed = false;
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<WebRequest>> active;   // sent, not finished; kept alive here
};
Pump& Transfers() {
    static Pump p;
    return p;
}

const detail::CurlLibrary& Curl() { return detail::CurlLibrary::Get(); }   // loaded on first use

// The multi handle, made with the first request.
CURLM* Multi() {
    Pump& p = Transfers();
    if (!p.multi) p.multi = Curl().multi_init();
    if (!p.multi) throw std::runtime_error("WebRequest::Send: curl_multi_init failed");
    return p.multi;
}

// Also removes the line ending that curl leaves on a header line. The casts matter because isspace
// is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

// The curl side of a request in flight.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    std::vector<uint8_t>* body = nullptr;   // the request's bytes
    uint64_t maxBody = 0;                   // the request's maxBodyBytes
    bool reserved = false;                  // room made for the announced length
    // Why the body callback stopped the transfer; the text is made later, as making it may throw.
    enum class Stop { No, Announced, TooLong, NoMemory } stop = Stop::No;
    curl_off_t announced = -1;

    std::string StopText() const {
        switch (stop) {
            case Stop::Announced: return "the body's announced " + std::to_string(announced) + " bytes are more than the limit of " + std::to_string(maxBody);
            case Stop::TooLong: return "the body is longer than the limit of " + std::to_string(maxBody) + " bytes";
            case Stop::NoMemory: return "the body cannot be kept: out of memory";
            case Stop::No: break;
        }
        return {};
    }

    ~Transfer() {
        if (easy) {
            if (Transfers().multi) Curl().multi_remove_handle(Transfers().multi, easy);
            Curl().easy_cleanup(easy);
        }
        if (headers) Curl().slist_free_all(headers);
    }
};

WebRequest::WebRequest(Method method, std::string url, std::string body, bool image)
    : m_Method(method), m_Url(std::move(url)), m_Body(std::move(body)), m_Image(image) {}

WebRequest::~WebRequest() = default;

// Room for the whole body at its first bytes when its length is announced (a cached 10 MB file
// grows its buffer once, not twenty times); an announced length past the cap is not trusted. A body
// longer than the request's limit stops the transfer. Nothing may throw into curl (C): a failure
// is kept and the transfer stopped, and the request ends with it as its error.
size_t WebRequest::OnBody(char* data, size_t size, size_t count, void* user) {
    constexpr curl_off_t kMostReserved = curl_off_t(256) << 20;
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    using Stop = Transfer::Stop;
    try {
        if (!t.reserved) {
            t.reserved = true;
            curl_off_t length = -1;
            if (Curl().easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0) {
                if (static_cast<uint64_t>(length) > t.maxBody) {
                    t.stop = Stop::Announced;
                    t.announced = length;
                    return 0;
                }
                if (length <= kMostReserved) t.body->reserve(static_cast<size_t>(length));
            }
        }
        if (t.body->size() + n > t.maxBody) {
            t.stop = Stop::TooLong;
            return 0;
        }
        const auto* first = reinterpret_cast<const uint8_t*>(data);   // same type: one block copy, not a loop
        t.body->insert(t.body->end(), first, first + n);
        return n;
    } catch (const std::exception&) {
        t.stop = Stop::NoMemory;
        return 0;
    }
}

namespace {

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& headers = *static_cast<std::vector<WebRequest::Field>*>(user);
    const std::string_view line(data, size * count);
    try {
        if (line.starts_with("HTTP/")) {   // a new response (after a redirect): its headers only
            headers.clear();
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
        }
    } catch (const std::exception&) {   // nothing throws into curl: the transfer stops (a write error)
        return 0;
    }
    return size * count;
}

}  // namespace

WebRequest& WebRequest::Send() {
    Pump& p = Transfers();
    if (!p.installed) throw std::logic_error("WebRequest::Send: the web request module is not installed");
    if (m_Sent || isDone()) return *this;
    m_Sent = true;

    auto t = std::make_unique<Transfer>();
    t->easy = Curl().easy_init();
    if (!t->easy) throw std::runtime_error("WebRequest::Send: curl_easy_init failed");
    CURL* e = t->easy;
    Curl().easy_setopt(e, CURLOPT_URL, m_Url.c_str());
    Curl().easy_setopt(e, CURLOPT_PRIVATE, this);
    Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(e, CURLOPT_BUFFERSIZE, 1024L * 1024L);   // large bodies (bundles, cache reads) in few calls
    Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    t->body = &m_Bytes;
    t->maxBody = maxBodyBytes;
    Curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    Curl().easy_setopt(e, CURLOPT_HEADERDATA, &m_ResponseHeaders);
    if (timeout > 0) Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout) * 1000L);

    std::vector<Field> headers = m_RequestHeaders;
    if (m_Method != Method::Get) {
        Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_Body.size()));
        Curl().easy_setopt(e, CURLOPT_POSTFIELDS, m_Body.data());   // m_Body outlives the transfer
        const char* type = m_Method == Method::Put ? "application/octet-stream" : "application/x-www-form-urlencoded";
        if (GetRequestHeader("Content-Type").empty()) headers.emplace_back("Content-Type", type);
        if (m_Method == Method::Put) Curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
    }
    for (const auto& [name, value] : headers)
        t->headers = Curl().slist_append(t->headers, (name + (value.empty() ? ";" : ": " + value)).c_str());
    Curl().easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (Curl().multi_add_handle(Multi(), e) != CURLM_OK) throw std::runtime_error("WebRequest::Send: curl_multi_add_handle failed");
    m_Transfer = std::move(t);
    p.active.push_back(shared_from_this());
    return *this;
}

void WebRequest::Complete(int curlResult) {
    const auto result = static_cast<CURLcode>(curlResult);
    Curl().easy_getinfo(m_Transfer->easy, CURLINFO_RESPONSE_CODE, &m_ResponseCode);
    if (m_Transfer->stop != Transfer::Stop::No) {
        m_Error = m_Transfer->StopText();
        m_Bytes.clear();   // what came is not the body
        m_Bytes.shrink_to_fit();
    } else if (result != CURLE_OK) {
        m_Error = m_Transfer->errorText[0] ? m_Transfer->errorText : Curl().easy_strerror(result);
    } else if (m_ResponseCode >= 400) {
        m_Error = "HTTP " + std::to_string(m_ResponseCode);
    } else if (m_Image) {
        DecodeTexture();
    }
    m_Transfer.reset();
    Finish();
}

// Aborts a request at any stage. One in flight leaves the pump, one not yet sent can no longer be
// sent, and one already done only gives up what is left of its transfer, without a second Finish.
void WebRequest::Dispose() {
    Pump& p = Transfers();
    const auto self = std::find_if(p.active.begin(), p.active.end(), [this](const auto& r) { return r.get() == this; });
    std::shared_ptr<WebRequest> keep;   // this request lives until the end of this call
    if (self != p.active.end()) {
        // Erasing the list entry could otherwise release the last reference and destroy this
        // object in the middle of the method.
        keep = std::move(*self);
        p.active.erase(self);
    }
    m_Transfer.reset();
    m_Sent = true;
    if (!isDone()) {
        m_Error = "Request aborted.";
        Finish();
    }
}

std::string WebRequest::Escape(std::string_view text) {
    char* escaped = Curl().easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) throw std::runtime_error("WebRequest::Escape failed");
    std::string out(escaped);
    Curl().free(escaped);
    return out;
}

std::string WebRequest::Unescape(std::string_view text) {
    int length = 0;
    char* plain = Curl().easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
    if (!plain) throw std::runtime_error("WebRequest::Unescape failed");
    std::string out(plain, static_cast<size_t>(length));
    Curl().free(plain);
    return out;
}

void WebRequest::Install(ModuleSetup& setup) {
    Pump& p = Transfers();
    if (p.installed) return;
    p.installed = true;   // libcurl itself is loaded by the first request
    // Before the behaviours' Update, so what finished is seen by this frame's callers and coroutines.
    setup.AddHook(FrameStage::Input, Delegate<void()>(&WebRequest::Update), HookOrder::WebRequests);
    // Requests belong to the world that made them.
    setup.OnReset(Delegate<void()>([] {
        const auto inFlight = Transfers().active;
        for (const auto& r : inFlight) r->Dispose();
    }));
}

void WebRequest::Shutdown() {
    Pump& p = Transfers();
    if (!p.installed) return;
    const auto inFlight = p.active;
    for (const auto& r : inFlight) r->Dispose();
    if (p.multi) Curl().multi_cleanup(p.multi);
    p.multi = nullptr;
    p.installed = false;   // libcurl stays loaded and initialised for a later install
}

void WebRequest::Update() {
    Pump& p = Transfers();
    if (p.active.empty()) return;
    int running = 0;
    Curl().multi_perform(p.multi, &running);
    // Finish outside the read loop: a finished request's listeners may send or dispose others.
    std::vector<std::pair<std::shared_ptr<WebRequest>, CURLcode>> done;
    int left = 0;
    while (CURLMsg* msg = Curl().multi_info_read(p.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebRequest* request = nullptr;
        Curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &request);
        const auto it = std::find_if(p.active.begin(), p.active.end(), [&](const auto& r) { return r.get() == request; });
        if (it == p.active.end()) continue;
        done.emplace_back(std::move(*it), msg->data.result);
        p.active.erase(it);
    }
    for (auto& [request, result] : done) {
        try {
            request->Complete(result);
        } catch (const std::exception& e) {   // a listener's fault must not stall the others
            Debug::LogException(e);
        }
    }
}

// Finished requests are no longer counted by the time their listeners run.
size_t WebRequest::activeCount() { return Transfers().active.size(); }

}  // namespace Engine
