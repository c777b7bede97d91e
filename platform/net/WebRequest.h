// The engine's web request: HTTP(S) and file:// over libcurl's multi interface, stepped once per
// frame from the frame loop (no thread per request). Main thread only. A request is an
// AsyncOperation, so a coroutine can wait for it:
//
//   auto request = Engine::WebRequest::Get("http://127.0.0.1:8080/level.json");
//   request->SetRequestHeader("Accept", "application/json");
//   request->timeout = 10;
//   co_await *request->Send();
//   if (request->error().empty()) Use(request->text());
#pragma once

#include "platform/core/AsyncOperation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class ModuleSetup;
class Texture;

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
public:
    enum class Method { Get, Put, Post };
    using Field = std::pair<std::string, std::string>;   // one form field or header: name, value

    // --- Creation --------------------------------------------------------------------------
    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Put(std::string url, std::string body);       // body sent as is
    // Form data sent as application/x-www-form-urlencoded: either already encoded ("a=1&b=2")
    // or as fields, which are escaped here.
    static std::shared_ptr<WebRequest> Post(std::string url, std::string formData);
    static std::shared_ptr<WebRequest> Post(std::string url, const std::vector<Field>& form);
    // A GET whose body is decoded (PNG, JPEG) into texture() when it arrives.
    static std::shared_ptr<WebRequest> GetTexture(std::string url);
    ~WebRequest() override;

    // --- Before sending --------------------------------------------------------------------
    void SetRequestHeader(std::string name, std::string value);   // replaces one of the same name
    std::string GetRequestHeader(std::string_view name) const;    // empty when not set
    int timeout = 0;                                              // whole seconds; 0: no limit
    // The body is held in memory up to this many bytes: one announced or found longer fails the
    // request with an error saying so (a server cannot make us hold gigabytes).
    static constexpr uint64_t DEFAULT_MAX_BODY_BYTES = uint64_t(256) << 20;
    inline static uint64_t defaultMaxBodyBytes = DEFAULT_MAX_BODY_BYTES;   // what each new request starts with
    uint64_t maxBodyBytes = defaultMaxBodyBytes;
    // Starts the transfer; returns this request, to co_await. A request is sent once: a second
    // Send, or a Send after Dispose, does nothing.
    WebRequest& Send();

    // --- Identity --------------------------------------------------------------------------
    Method method() const { return m_Method; }
    const char* methodName() const;                               // "GET", "PUT", "POST"
    const std::string& url() const { return m_Url; }
    const std::string& requestBody() const { return m_Body; }
    bool isSent() const { return m_Sent; }

    // --- After isDone() --------------------------------------------------------------------
    long responseCode() const { return m_ResponseCode; }          // 0 when nothing answered, and for file://
    // Empty on success. Otherwise curl's own text (refused, timed out, file not found...), or
    // "HTTP <code>" for a status of 400 and up, or why an image did not decode, or that the body
    // is longer than maxBodyBytes.
    const std::string& error() const { return m_Error; }
    const std::vector<uint8_t>& bytes() const { return m_Bytes; }
    std::string text() const { return {m_Bytes.begin(), m_Bytes.end()}; }
    std::string GetResponseHeader(std::string_view name) const;   // case-insensitive; empty when absent
    const std::shared_ptr<Texture>& texture() const { return m_Texture; }   // image requests, on success
    uint64_t downloadedBytes() const { return m_Bytes.size(); }

    // Stops a transfer in progress and frees its connection. A request that had not finished
    // ends with the error "Request aborted." (and isDone true). Safe to call again.
    void Dispose();

    // --- URL escaping ----------------------------------------------------------------------
    static std::string Escape(std::string_view text);             // curl's percent-encoding
    static std::string Unescape(std::string_view text);

    // --- Module ----------------------------------------------------------------------------
    // Install sets up curl and hooks the pump into the frame loop; Shutdown aborts every request
    // in flight and releases curl. Sending before Install throws std::logic_error.
    static void Install(ModuleSetup& setup);
    static void Shutdown();
    static void Update();                   // one pump step: move transfers on, finish those done
    static size_t activeCount();            // requests sent and not yet finished

private:
    struct Transfer;
    static size_t OnBody(char* data, size_t size, size_t count, void* transfer);   // curl's write callback
    WebRequest(Method method, std::string url, std::string body, bool image);
    void Complete(int curlResult);          // from the pump
    void DecodeTexture();

    Method m_Method;
    std::string m_Url;
    std::string m_Body;                     // PUT body, or POST form data
    bool m_Image = false;
    bool m_Sent = false;
    std::vector<Field> m_RequestHeaders;
    std::vector<Field> m_ResponseHeaders;   // names as received
    long m_ResponseCode = 0;
    std::string m_Error;
    std::vector<uint8_t> m_Bytes;
    std::shared_ptr<Texture> m_Texture;
    std::unique_ptr<Transfer> m_Transfer;   // the curl handle while in flight
};

}  // namespace Engine
