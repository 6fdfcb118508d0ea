// The bar's two files in the application-data folder, set aside while a
// benchmark runs: the bars it opens read only the items file it writes and
// the default settings, whatever the prefix held; the prefix's own files come
// back at the end (the benchmark's are removed).
#pragma once

#include <string>
#include <vector>

namespace bench {

class BarFilesAside {
public:
    BarFilesAside();
    ~BarFilesAside();
    BarFilesAside(const BarFilesAside&) = delete;
    BarFilesAside& operator=(const BarFilesAside&) = delete;

    // The application-data folder was found and both files are out of the way.
    bool Ready() const noexcept { return ready_; }
    const std::wstring& ItemsFile() const noexcept { return items_.path; }
    // The bar's folder in the application-data folder (with a trailing backslash).
    const std::wstring& Folder() const noexcept { return folder_; }

    // Writes an items file of rows shortcuts, "Row <n>" to paths[n % count],
    // as the bar itself stores them; whether it was written whole.
    bool WriteItems(const std::vector<std::wstring>& paths, int rows) const;

private:
    struct Kept {
        std::wstring path;
        bool had = false;
    };
    void SetAside(Kept& kept);
    void PutBack(const Kept& kept);

    std::wstring folder_;
    Kept items_;
    Kept settings_;
    bool ready_ = false;
};

}  // namespace bench
