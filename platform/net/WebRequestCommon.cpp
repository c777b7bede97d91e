// What every platform's web request shares: the factories, headers, identity and the image decode;
// the transfer itself (and the request's construction, which holds it) is the platform's (WebRequest.cpp: libcurl; web/WebRequest.cpp: the browser's fetch).
#include "platform/net/WebRequest.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cctype>

namespace Engine {

namespace {
// The four-iterator std::equal also compares lengths, so "accept" matches "Accept" but not
// "Accept-Language". The casts keep bytes above 127 from reaching tolower as negative values,
// which is undefined.
bool SameHeaderName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}
}  // namespace

// Plain new, because std::make_shared cannot reach the private constructor. The shared_ptr must
// own the request from the start, since Send relies on shared_from_this.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(Method::Get, std::move(url), {}, false));
}

std::shared_ptr<WebRequest> WebRequest::Put(std::string url, std::string body) {
    return std::shared_ptr<WebRequest>(new WebRequest(Method::Put, std::move(url), std::move(body), false));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string formData) {
    return std::shared_ptr<WebRequest>(new WebRequest(Method::Post, std::move(url), std::move(formData), false));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const std::vector<Field>& form) {
    std::string data;
    for (const auto& [name, value] : form) {
        // Each field adds at least '=', so data is empty only before the first one, even if names
        // are blank. Fields {"a b", "1&2"} and {"c", "3"} give "a%20b=1%262&c=3".
        if (!data.empty()) data += '&';
        data += Escape(name) + '=' + Escape(value);
    }
    return Post(std::move(url), std::move(data));
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
    // The true flag makes Complete call DecodeTexture once the body has arrived without error.
    return std::shared_ptr<WebRequest>(new WebRequest(Method::Get, std::move(url), {}, true));
}

const char* WebRequest::methodName() const {
    switch (m_Method) {
        case Method::Put: return "PUT";
        case Method::Post: return "POST";
        case Method::Get: break;
    }
    return "GET";
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    for (auto& [n, v] : m_RequestHeaders) {
        // Only the value changes; the name keeps its first spelling and place.
        if (SameHeaderName(n, name)) { v = std::move(value); return; }
    }
    m_RequestHeaders.emplace_back(std::move(name), std::move(value));
}

std::string WebRequest::GetRequestHeader(std::string_view name) const {
    for (const auto& [n, v] : m_RequestHeaders) if (SameHeaderName(n, name)) return v;
    return {};
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
    // If a header was received more than once, the first one wins.
    for (const auto& [n, v] : m_ResponseHeaders) if (SameHeaderName(n, name)) return v;
    return {};
}

// Runs before Finish, so whoever awaits the request already sees the outcome. A std::exception
// becomes the request's error, leaving texture() null and the received bytes readable.
void WebRequest::DecodeTexture() {
    try {
        m_Texture = Texture::LoadFromMemory(m_Bytes.data(), m_Bytes.size(), m_Url);
    } catch (const std::exception& e) {
        m_Error = e.what();
    }
}

}  // namespace Engine
