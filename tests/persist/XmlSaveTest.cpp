// Saving never leaves a half-written file: the old file is replaced whole by
// a complete new one, or kept whole, and no temporary file stays behind.
#include <gtest/gtest.h>

#include <windows.h>
#include <string>
#include <vector>

#include "XmlTestFiles.h"
#include "persist/AtomicFileSave.h"
#include "persist/XmlWriter.h"
#include "support/Handles.h"
#include "support/Platform.h"
#include "support/PlatformAnswer.h"

namespace {

const char kOldFile[] = "<Navitrel><Items><Item><Type>Separator</Type></Item></Items></Navitrel>\n";

HRESULT SaveValue(const std::wstring& path, const wchar_t* value) {
    XmlWriter writer;
    writer.AddValue(value, L"K");
    return writer.Save(path.c_str());
}

}  // namespace

// Each test below runs the save's branch for Windows (ReplaceFileW) and the
// one for Wine (MoveFileExW), whatever the platform is.
struct Branch {
    const char* name;
    PlatformAnswer answer;
};
const Branch kBranches[] = {{"ReplaceFileW", PlatformAnswer::Windows}, {"MoveFileExW", PlatformAnswer::Wine}};

TEST(XmlSave, ReplacesTheOldFileAndLeavesNoTemporaryFile) {
    for (const Branch& branch : kBranches) {
        SCOPED_TRACE(branch.name);
        testsupport::ScopedPlatformAnswer answer(branch.answer);
        XmlTestFolder folder;
        const std::wstring path = folder.Path(L"Navitrel - Items.xml");
        ASSERT_EQ(SaveValue(path, L"first"), S_OK);  // no file yet
        EXPECT_EQ(ParsedTree(path), L"Navitrel{K=\"first\"}");
        ASSERT_TRUE(WriteBytes(path, kOldFile));
        ASSERT_EQ(SaveValue(path, L"second"), S_OK);  // over an old file
        EXPECT_EQ(ParsedTree(path), L"Navitrel{K=\"second\"}");
        EXPECT_EQ(folder.Files(), std::vector<std::wstring>{L"Navitrel - Items.xml"});
    }
}

TEST(XmlSave, FailedReplaceKeepsTheOldFileWhole) {
    for (const Branch& branch : kBranches) {
        SCOPED_TRACE(branch.name);
        testsupport::ScopedPlatformAnswer answer(branch.answer);
        XmlTestFolder folder;
        const std::wstring path = folder.Path(L"Navitrel - Items.xml");
        ASSERT_TRUE(WriteBytes(path, kOldFile));
        {
            // Another program reads the file and does not share it for deletion:
            // neither ReplaceFileW nor MoveFileExW can put a new file in its place.
            UniqueFileHandle reader(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                  OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(reader);
            EXPECT_TRUE(FAILED(SaveValue(path, L"new")));
        }
        EXPECT_EQ(ReadBytes(path), kOldFile);
        EXPECT_EQ(folder.Files(), std::vector<std::wstring>{L"Navitrel - Items.xml"});
    }
}

TEST(XmlSave, SaveIntoMissingFolderFailsAndWritesNothing) {
    XmlTestFolder folder;
    const std::wstring path = folder.Path(L"missing\\Navitrel - Items.xml");
    EXPECT_TRUE(FAILED(SaveValue(path, L"new")));
    EXPECT_TRUE(folder.Files().empty());
    EXPECT_EQ(::GetFileAttributesW(folder.Path(L"missing").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(XmlSave, TemporaryFileLivesBesideTheTargetUntilCommit) {
    XmlTestFolder folder;
    const std::wstring path = folder.Path(L"target.xml");
    std::wstring temp;
    {
        AtomicFileSave file(path.c_str());
        ASSERT_EQ(file.Begin(), S_OK);
        temp = file.TempPath();
        EXPECT_EQ(temp.rfind(folder.Folder() + L"\\", 0), 0u) << "same folder";
        EXPECT_EQ(folder.Files().size(), 1u);
        ASSERT_TRUE(WriteBytes(temp, "abandoned"));
    }
    EXPECT_TRUE(folder.Files().empty()) << "not committed: removed";

    AtomicFileSave file(path.c_str());
    ASSERT_EQ(file.Begin(), S_OK);
    ASSERT_TRUE(WriteBytes(file.TempPath(), "complete"));
    ASSERT_EQ(file.Commit(), S_OK);
    EXPECT_EQ(ReadBytes(path), "complete");
    EXPECT_EQ(folder.Files(), std::vector<std::wstring>{L"target.xml"});
}

// Each branch reports the way it put the file in place: ReplaceFileW only
// over an old file on Windows, the rename otherwise; nothing is left beside
// the target (no temporary file, no backup).
TEST(XmlSave, CommitReportsThePathItTook) {
    using Path = AtomicFileSave::CommitPath;
    const struct {
        const char* label;
        PlatformAnswer answer;
        bool oldFile;
        Path path;
    } cases[] = {
        {"Windows, over an old file", PlatformAnswer::Windows, true, Path::Replaced},
        {"Windows, first save", PlatformAnswer::Windows, false, Path::Renamed},
        {"Wine, over an old file", PlatformAnswer::Wine, true, Path::Renamed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::ScopedPlatformAnswer answer(c.answer);
        XmlTestFolder folder;
        const std::wstring path = folder.Path(L"target.xml");
        if (c.oldFile) {
            ASSERT_TRUE(WriteBytes(path, kOldFile));
        }
        AtomicFileSave file(path.c_str());
        EXPECT_EQ(file.Path(), Path::None);
        ASSERT_EQ(file.Begin(), S_OK);
        ASSERT_TRUE(WriteBytes(file.TempPath(), "complete"));
        ASSERT_EQ(file.Commit(), S_OK);
        EXPECT_EQ(file.Path(), c.path);
        EXPECT_EQ(ReadBytes(path), "complete");
        EXPECT_EQ(folder.Files(), std::vector<std::wstring>{L"target.xml"});
    }
}

// A commit that cannot put its file in place while no target file is there
// (a folder holds the name, as a replace that failed half-way leaves no
// target) keeps the temporary file whole: it is the only copy.
TEST(XmlSave, FailedCommitWithoutATargetKeepsTheTemporaryFile) {
    for (const Branch& branch : kBranches) {
        SCOPED_TRACE(branch.name);
        testsupport::ScopedPlatformAnswer answer(branch.answer);
        XmlTestFolder folder;
        const std::wstring path = folder.Path(L"target.xml");
        std::wstring temp;
        {
            AtomicFileSave file(path.c_str());
            ASSERT_EQ(file.Begin(), S_OK);
            temp = file.TempPath();
            ASSERT_TRUE(WriteBytes(temp, "complete"));
            ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr));
            EXPECT_TRUE(FAILED(file.Commit()));
            EXPECT_EQ(file.Path(), AtomicFileSave::CommitPath::None);
        }
        EXPECT_EQ(ReadBytes(temp), "complete") << "kept after the commit and the object's end";
        ::RemoveDirectoryW(path.c_str());
        ::DeleteFileW(temp.c_str());
    }
}
