// A folder of empty files made for one benchmark under the temporary folder,
// removed with everything in it at the end: what the rows of a benchmark
// point at, whatever the prefix holds.
#pragma once

#include <string>
#include <vector>

namespace bench {

class SampleFiles {
public:
    // count files "file <n>.<type>", the types taken in turn.
    SampleFiles(const wchar_t* tag, int count, const std::vector<std::wstring>& types = {L"txt"});
    ~SampleFiles();
    SampleFiles(const SampleFiles&) = delete;
    SampleFiles& operator=(const SampleFiles&) = delete;

    // Every file was made.
    bool Made() const noexcept { return made_; }
    const std::wstring& Folder() const noexcept { return folder_; }
    // Full paths, in the order the files were made.
    const std::vector<std::wstring>& Paths() const noexcept { return paths_; }
    // Names within the folder, in the same order.
    const std::vector<std::wstring>& Names() const noexcept { return names_; }

private:
    std::wstring folder_;
    std::vector<std::wstring> names_;
    std::vector<std::wstring> paths_;
    bool made_ = false;
};

// "<temporary folder>\navitrel-bench-<tag>-{GUID}": a name no other run uses
// (Wine reuses process ids). Nothing is made there.
std::wstring UniqueTempPath(const wchar_t* tag);

}  // namespace bench
