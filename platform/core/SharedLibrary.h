// A shared library opened when it is first needed rather than with the program, on its own
// (RTLD_LOCAL, so what it brings stays out of the symbols later libraries resolve against), with
// its functions looked up by name. It stays loaded for the rest of the run.
//
//   SharedLibrary lib("libcurl.so.4");
//   lib.Find("curl_easy_init", table.easy_init);   // ...each function the caller uses
//   if (!lib.ok()) Fail(lib.error());              // the library or the first function missing
#pragma once

#include <string>

namespace Engine {

class SharedLibrary {
public:
    explicit SharedLibrary(const char* name);

    template <class Function>
    void Find(const char* symbol, Function& out) {
        out = reinterpret_cast<Function>(Address(symbol));
    }
    bool ok() const { return m_Error.empty(); }
    const std::string& error() const { return m_Error; }

private:
    void* Address(const char* symbol);   // nullptr, and the error said, if it is missing

    std::string m_Name;
    void* m_Handle = nullptr;
    std::string m_Error;                 // the first failure
};

}  // namespace Engine
