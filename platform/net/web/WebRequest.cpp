// The engine's web request in the page: HTTP(S) through the browser's fetch (the page's own origin,
// or a server that allows it by CORS), file:// from the page's file system. Transfers run in the
// browser; the pump, once per frame from the frame loop, finishes those the browser has finished.
#include "platform/net/WebRequest.h"
#include "platform/core/Log.h"
#include "platform/core/Module.h"
#include "platform/render/Texture.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

// The browser's side (platform/host/web/library_bridgeherd.js).
extern "C" {
int bh_fetch_start(const char* method, const char* url, const char* headers, const uint8_t* body, size_t bodySize, int timeoutMs,
                   double maxBodyBytes);
int bh_fetch_done(int id);
int bh_fetch_status(int id);
char* bh_fetch_error(int id);          // malloc'd; null on success
char* bh_fetch_headers(int id);        // malloc'd "name: value\n" lines
size_t bh_fetch_body_size(int id);
void bh_fetch_body_copy(int id, uint8_t* to);
void bh_fetch_forget(int id);          // aborts a transfer still running
}

namespace Engine {

namespace {

struct Pump {
    bool installed = false;
    std::vector<std::shared_ptr<WebRequest>> active;   // sent, not finished; kept alive here
};
Pump& Transfers() {
    static Pump p;
    return p;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string Take(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

constexpr std::string_view kFileScheme = "file://";

// A file:// URL from the page's file system: no response code, curl's words when it cannot be read.
void ReadFileUrl(const std::string& path, uint64_t maxBody, std::vector<uint8_t>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "Couldn't open file " + path;
        return;
    }
    if (static_cast<uint64_t>(in.tellg()) > maxBody) {
        error = "the body is longer than the limit of " + std::to_string(maxBody) + " bytes";
        return;
    }
    in.seekg(0);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The browser's side of a request in flight.
struct WebRequest::Transfer {
    int id = 0;
    ~Transfer() {
        if (id) bh_fetch_forget(id);
    }
};

WebRequest::WebRequest(Method method, std::string url, std::string body, bool image)
    : m_Method(method), m_Url(std::move(url)), m_Body(std::move(body)), m_Image(image) {}

WebRequest::~WebRequest() = default;

size_t WebRequest::OnBody(char*, size_t, size_t, void*) { return 0; }   // fetch hands the body over whole

WebRequest& WebRequest::Send() {
    Pump& p = Transfers();
    if (!p.installed) throw std::logic_error("WebRequest::Send: the web request module is not installed");
    if (m_Sent || isDone()) return *this;
    m_Sent = true;
    m_Transfer = std::make_unique<Transfer>();
    if (m_Url.starts_with(kFileScheme)) {   // read at the next pump, as a transfer would finish
        p.active.push_back(shared_from_this());
        return *this;
    }
    std::vector<Field> headers = m_RequestHeaders;
    if (m_Method != Method::Get) {
        const char* type = m_Method == Method::Put ? "application/octet-stream" : "application/x-www-form-urlencoded";
        if (GetRequestHeader("Content-Type").empty()) headers.emplace_back("Content-Type", type);
    }
    std::string headerLines;
    for (const auto& [name, value] : headers) headerLines.append(name).append("\n").append(value).append("\n");
    const int timeoutMs = timeout > 0 ? timeout * 1000 : 0;
    m_Transfer->id = bh_fetch_start(methodName(), m_Url.c_str(), headerLines.c_str(), reinterpret_cast<const uint8_t*>(m_Body.data()),
                                    m_Body.size(), timeoutMs, static_cast<double>(maxBodyBytes));
    p.active.push_back(shared_from_this());
    return *this;
}

void WebRequest::Complete(int fetchId) {
    if (fetchId == 0) {
        ReadFileUrl(Unescape(std::string_view(m_Url).substr(kFileScheme.size())), maxBodyBytes, m_Bytes, m_Error);
    } else {
        m_ResponseCode = bh_fetch_status(fetchId);
        m_Error = Take(bh_fetch_error(fetchId));
        const std::string lines = Take(bh_fetch_headers(fetchId));
        for (size_t at = 0; at < lines.size();) {
            const size_t end = std::min(lines.find('\n', at), lines.size());
            const std::string_view line(lines.data() + at, end - at);
            if (const auto colon = line.find(':'); colon != std::string_view::npos)
                m_ResponseHeaders.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
            at = end + 1;
        }
        if (m_Error.empty()) {
            m_Bytes.resize(bh_fetch_body_size(fetchId));
            bh_fetch_body_copy(fetchId, m_Bytes.data());
        }
    }
    if (m_Error.empty() && m_ResponseCode >= 400) m_Error = "HTTP " + std::to_string(m_ResponseCode);
    else if (m_Error.empty() && m_Image) DecodeTexture();
    m_Transfer.reset();
    Finish();
}

void WebRequest::Dispose() {
    Pump& p = Transfers();
    const auto self = std::find_if(p.active.begin(), p.active.end(), [this](const auto& r) { return r.get() == this; });
    std::shared_ptr<WebRequest> keep;   // this request lives until the end of this call
    if (self != p.active.end()) {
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

// Percent-encoding as curl does it: everything but letters, digits and "-._~".
std::string WebRequest::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return out;
}

std::string WebRequest::Unescape(std::string_view text) {
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void WebRequest::Install(ModuleSetup& setup) {
    Pump& p = Transfers();
    if (p.installed) return;
    p.installed = true;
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
    p.installed = false;
}

void WebRequest::Update() {
    Pump& p = Transfers();
    if (p.active.empty()) return;
    // Finish outside the scan: a finished request's listeners may send or dispose others.
    std::vector<std::shared_ptr<WebRequest>> done;
    for (auto it = p.active.begin(); it != p.active.end();) {
        const int id = (*it)->m_Transfer ? (*it)->m_Transfer->id : 0;
        if (id != 0 && !bh_fetch_done(id)) {
            ++it;
            continue;
        }
        done.push_back(std::move(*it));
        it = p.active.erase(it);
    }
    for (auto& request : done) {
        try {
            request->Complete(request->m_Transfer ? request->m_Transfer->id : 0);
        } catch (const std::exception& e) {   // a listener's fault must not stall the others
            Debug::LogException(e);
        }
    }
}

size_t WebRequest::activeCount() { return Transfers().active.size(); }

}  // namespace Engine
