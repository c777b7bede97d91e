/*
 * Opens a library with dlopen and looks up its functions by name, keeping only the first failure's
 * text so a caller can check once after all lookups.
 */
#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

namespace Engine {

SharedLibrary::SharedLibrary(const char* name) : m_Name(name) {
    m_Handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (m_Handle) return;
    const char* e = dlerror();
    m_Error = e ? e : m_Name + " cannot be loaded";
}

void* SharedLibrary::Address(const char* symbol) {
    void* at = m_Handle ? dlsym(m_Handle, symbol) : nullptr;
    if (!at && m_Error.empty()) m_Error = m_Name + " has no " + symbol;
    return at;
}

}  // namespace Engine
