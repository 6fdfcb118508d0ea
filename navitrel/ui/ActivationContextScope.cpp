/*
 * Creates an activation context from the module's manifest resource and activates it for the
 * scope's lifetime. When the scope ends, it deactivates the context and then releases it, in that
 * order. Systems that ActivationContextWanted rejects get no context at all.
 */
#include "ui/ActivationContextScope.h"

#include "resources/resource.h"
#include "support/Module.h"

bool ActivationContextWanted(const OSVERSIONINFOW& version) noexcept {
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5 &&
           version.dwMinorVersion >= 1;
}

namespace {

bool SystemWantsContext() noexcept {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // If the version cannot be read, no context is made.
    if (!::GetVersionExW(&version)) return false;
#pragma GCC diagnostic pop
    return ActivationContextWanted(version);
}

}  // namespace

ActivationContextScope::ActivationContextScope(HMODULE module) noexcept {
    if (!SystemWantsContext()) return;
    if (!module) module = ModuleInstance();
    wchar_t path[MAX_PATH] = L"";
    const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
    // A path cut off at MAX_PATH counts as no path, and no context is made.
    if (length == 0 || length >= MAX_PATH) return;

    ACTCTXW request{};
    // The structure's own size for this build (32 bytes on x86, more on x64).
    request.cbSize = sizeof(request);
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
    request.lpSource = path;
    request.lpResourceName = MAKEINTRESOURCEW(IDR_NAVITREL_MANIFEST);
    request.hModule = module;
    context_ = ::CreateActCtxW(&request);
    // Both null and INVALID_HANDLE_VALUE mean no context. A context that was made but failed to
    // activate is still released by the destructor.
    if (context_ == nullptr || context_ == INVALID_HANDLE_VALUE) return;
    activated_ = ::ActivateActCtx(context_, &cookie_) != FALSE;
}

ActivationContextScope::~ActivationContextScope() {
    if (context_ == nullptr || context_ == INVALID_HANDLE_VALUE) return;
    if (activated_) ::DeactivateActCtx(0, cookie_);
    ::ReleaseActCtx(context_);
}
