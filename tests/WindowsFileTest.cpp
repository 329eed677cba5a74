// The Windows file layer: what it opens, what it refuses, and that it lets
// other programs keep and replace the file.
#include "DataLibrary.h"
#include "PostalSearch.h"
#include "StartupCheck.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

#include <windows.h>

namespace zort {
namespace {

StringTable SmallTable() {
    return test::Strings({{0, "demo 2026-12-15 " + std::string(BuiltInMakerTag()) + " *10000"},
                          {1, "00001 01999 WA"},
                          {10000, "WA A mazowieckie;Warszawa;Wola"}});
}

class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};

TEST(WindowsFiles, OpenRefusesWhatIsNoDiskFileOrTooLarge) {
    test::TempDir dir;
    const auto good = BuildStringLibrary(SmallTable());
    test::WriteBytes(dir / "cap.dll", good);
    std::filesystem::resize_file(dir / "cap.dll", kMaxLibraryFileSize);
    test::WriteBytes(dir / "over.dll", good);
    std::filesystem::resize_file(dir / "over.dll", kMaxLibraryFileSize + 1);
    std::filesystem::create_directory(dir / "folder.dll");

    struct Case {
        std::filesystem::path path;
        std::optional<ErrorKind> error; // nothing: opens
        const char* message;
    };
    const Case cases[] = {
        {dir / "cap.dll", std::nullopt, ""},
        {dir / "over.dll", ErrorKind::TooLarge,
         "plik ma 67108865 bajtów, a biblioteka danych najwyżej 67108864"},
        {dir / "folder.dll", ErrorKind::CannotRead, "to jest katalog"},
        {dir / "absent.dll", ErrorKind::CannotRead, "nie ma takiego pliku ani katalogu"},
        {"NUL", ErrorKind::CannotRead, "to nie jest zwykły plik"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        auto library = DataLibrary::Open(c.path);
        if (!c.error) {
            ASSERT_TRUE(library) << library.error().message;
            EXPECT_EQ(LoadDataString(*library, 1, kRecordCapacity), "00001 01999 WA");
            continue;
        }
        ASSERT_FALSE(library);
        EXPECT_EQ(library.error().kind, *c.error);
        EXPECT_EQ(library.error().message, c.message);
    }
}

// A user folder with letters outside any code page: the library beside
// the program is found and read through its UTF-16 path.
TEST(WindowsFiles, PathsWithPolishLettersWork) {
    test::TempDir dir;
    const std::filesystem::path folder = dir.path() / std::filesystem::path(u8"Łukasz Żółć");
    std::filesystem::create_directory(folder);
    test::WriteLibrary(folder / "zort.dll", SmallTable());
    const StartupCheckResult check = CheckDataLibrary(folder / "zort.dll");
    ASSERT_EQ(check.status, StartupStatus::Ok) << check.reason;
    const TLookupResult found = SearchPostalCode("00-950", 10000, folder / "zort.dll");
    EXPECT_EQ(found.status, lsFound);
    EXPECT_EQ(found.countyName, "Warszawa");
}

// Another program that keeps the library open for writing does not stop
// a search; one that holds it without sharing does, with a clear reason.
// Between searches the file may be replaced.
TEST(WindowsFiles, SharesTheFileWithOtherPrograms) {
    test::TempDir dir;
    const std::filesystem::path path = dir / "zort.dll";
    test::WriteLibrary(path, SmallTable());
    {
        Handle writer(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(writer.valid());
        EXPECT_EQ(SearchPostalCode("00-950", 10000, path).status, lsFound);
    }
    {
        Handle exclusive(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(exclusive.valid());
        auto library = DataLibrary::Open(path);
        ASSERT_FALSE(library);
        EXPECT_EQ(library.error().message, "plik lub urządzenie jest zajęte");
    }
    test::WriteLibrary(dir / "new.dll",
                       test::Strings({{1, "00001 01999 KR"}, {10000, "KR B małopolskie;Kraków;"}}));
    std::filesystem::rename(dir / "new.dll", path);
    const TLookupResult replaced = SearchPostalCode("00-950", 10000, path);
    EXPECT_EQ(replaced.status, lsFound);
    EXPECT_EQ(replaced.countyName, "Krak\xF3w"); // as read: Windows-1250
}

} // namespace
} // namespace zort
