#include "support/RegistryText.h"

#include <algorithm>
#include <vector>

namespace {

constexpr DWORD kStringTypes = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
// A value that grows between the size query and the read is asked for again.
constexpr int kAttempts = 4;

}  // namespace

LSTATUS ReadRegistryText(HKEY root, const wchar_t* subKey, const wchar_t* name, std::wstring& text) noexcept {
    text.clear();
    try {
        DWORD bytes = 0;
        LSTATUS status = ::RegGetValueW(root, subKey, name, kStringTypes, nullptr, nullptr, &bytes);
        for (int attempt = 0; attempt < kAttempts && status == ERROR_SUCCESS; ++attempt) {
            // Room for the data, its terminator and one spare zero character.
            std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 2, L'\0');
            DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
            status = ::RegGetValueW(root, subKey, name, kStringTypes, nullptr, buffer.data(), &size);
            if (status == ERROR_MORE_DATA) {
                bytes = size;
                status = ERROR_SUCCESS;
                continue;
            }
            if (status != ERROR_SUCCESS) break;
            // Only the whole characters RegGetValueW reports count, up to the first zero.
            const size_t length = std::min<size_t>(size / sizeof(wchar_t), buffer.size() - 1);
            buffer[length] = L'\0';
            text.assign(buffer.data());
            return ERROR_SUCCESS;
        }
        return status == ERROR_SUCCESS ? ERROR_MORE_DATA : status;
    } catch (...) {
        text.clear();
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}
