/*
 * Reads the settings file once into a flat list of element paths and texts, then answers Enter,
 * Leave and ReadValue from that list by moving a cursor string, so the XML reader is used only
 * during Read. Read deals with a missing folder or file, leftovers, a locked file and a file
 * without Settings before taking any values.
 */
#include "persist/SettingsText.h"

#include <shlwapi.h>

#include <exception>

#include "persist/AtomicFileSave.h"
#include "persist/BarFilePaths.h"
#include "persist/XmlReader.h"

namespace {

// Deeper than any group of the file; a hostile file is not walked further.
constexpr int kMostDepth = 4;
// At most 1000 paths are kept and later elements are skipped, which also bounds the linear Find.
constexpr size_t kMostValues = 1000;

}  // namespace

SettingsText SettingsText::Unread() noexcept {
    SettingsText text;
    text.state_ = BarFileState::Unopened;
    return text;
}

SettingsText SettingsText::Read(const std::wstring& appData) noexcept {
    SettingsText text;
    try {
        if (appData.empty() || !::PathFileExistsW(NavitrelFolderPath(appData).c_str())) return text;
        const std::wstring path = SettingsFilePath(appData);
        AtomicFileSave::RemoveLeftovers(path.c_str());
        if (!BarFileExists(path)) return text;
        // A file that will not open within the wait comes back as Unopened, with no values.
        if (!BarFileOpens(path, kBarFileOpenWaitMs)) return Unread();
        XmlReader reader(path.c_str());
        if (!reader.Loaded() || FAILED(reader.Enter(L"Settings"))) {
            text.state_ = SetAsideUnreadable(path);
            return text;
        }
        text.Take(reader, std::wstring(), 0);
        text.state_ = BarFileState::Read;
    } catch (const std::exception&) {
        // No XML DOM, or memory ran out: the file, perhaps not read whole,
        // changes nothing and is not written.
        text.values_.clear();
        text.state_ = BarFileState::KeptAway;
    }
    return text;
}

void SettingsText::Take(XmlReader& reader, const std::wstring& prefix, int depth) {
    std::vector<std::wstring> names;
    if (FAILED(reader.ChildNames(names))) return;
    for (const std::wstring& name : names) {
        const std::wstring path = prefix + name;
        // The first element of a name is the one read.
        if (Find(path) || values_.size() >= kMostValues) continue;
        std::wstring value;
        // An element whose text cannot be read is neither kept nor walked into.
        if (FAILED(reader.ReadValue(value, name.c_str()))) continue;
        values_.emplace_back(path, std::move(value));
        // Group elements are kept too, because Enter finds a group by its own path. Depth runs
        // from 0 to 3, so paths of up to four levels are kept, such as "Items/Font/FontName" at
        // depth 2.
        if (depth + 1 < kMostDepth && SUCCEEDED(reader.Enter(name.c_str()))) {
            Take(reader, path + L"/", depth + 1);
            reader.Leave();
        }
    }
}

const std::wstring* SettingsText::Find(const std::wstring& path) const noexcept {
    for (const auto& value : values_)
        if (value.first == path) return &value.second;
    return nullptr;
}

HRESULT SettingsText::Enter(const wchar_t* name) {
    if (!name || !Find(cursor_ + name)) return E_FAIL;
    cursor_ += name;
    cursor_ += L'/';
    return S_OK;
}

HRESULT SettingsText::Leave() {
    if (cursor_.empty()) return E_FAIL;
    // Searching from size - 2 skips the trailing slash: "Items/Font/" finds the slash after Items
    // and becomes "Items/", and "Items/" becomes "".
    const size_t slash = cursor_.find_last_of(L'/', cursor_.size() - 2);
    cursor_.erase(slash == std::wstring::npos ? 0 : slash + 1);
    return S_OK;
}

HRESULT SettingsText::ReadValue(std::wstring& out, const wchar_t* name) const {
    const std::wstring* value = name ? Find(cursor_ + name) : nullptr;
    if (!value) return E_FAIL;
    out = *value;
    return S_OK;
}
