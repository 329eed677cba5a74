// The Windows file layer: what it opens, what it refuses, and that it lets
// other programs keep and replace the file.
#include "data/DataLibrary.h"
#include "data/StartupCheck.h"
#include "lookup/PostalSearch.h"
#include "support/OutputFile.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

#include <windows.h>

namespace zort {
namespace {

StringTable SmallTable() {
    return test::LibraryStrings(test::TestLibrary{.ranges = {"00001 01999 WA"},
                                                  .regions = {"WA A mazowieckie;Warszawa;Wola"},
                                                  .makerTag = BuiltInMakerTag(),
                                                  .version = "demo 2026-12-15"});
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

// What zort-cli writes goes only to a regular file it may write: a device
// name is refused in words, and a read-only file is left as it was.
TEST(WindowsFiles, ReplacingRefusesDevicesAndReadOnlyFiles) {
    test::TempDir dir;
    test::WriteBytes(dir / "read-only.csv", {'o', 'l', 'd'});
    ASSERT_TRUE(::SetFileAttributesW((dir / "read-only.csv").c_str(), FILE_ATTRIBUTE_READONLY));
    struct Case {
        std::filesystem::path path;
        std::string message;
    };
    const Case cases[] = {
        {"CON", "CON: to urządzenie, nie plik"},
        {"nul.csv", "nul.csv: to urządzenie, nie plik"},
        {dir / "COM1.txt", TextOf(dir / "COM1.txt") + ": to urządzenie, nie plik"},
        {dir / "read-only.csv", TextOf(dir / "read-only.csv") + ": plik jest tylko do odczytu"},
    };
    const std::vector<std::uint8_t> bytes = {'n', 'e', 'w'};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        auto written = WriteFileReplacing(c.path, bytes);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().message, c.message);
    }
    EXPECT_EQ(test::ReadText(dir / "read-only.csv"), "old");
    ::SetFileAttributesW((dir / "read-only.csv").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A path longer than the old limit of 260 characters is read and written.
TEST(WindowsFiles, PathsPastTheOldLimitWork) {
    test::TempDir dir;
    std::filesystem::path folder = dir.path();
    for (int level = 0; folder.native().size() <= 300; ++level)
        folder /= std::string(40, static_cast<char>('a' + level));
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteFileReplacing(folder / "zort.dll", BuildStringLibrary(SmallTable())));
    const TLookupResult found = SearchPostalCode("00-950", 10000, folder / "zort.dll");
    EXPECT_EQ(found.status, TLookupStatus::lsFound);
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
    EXPECT_EQ(found.status, TLookupStatus::lsFound);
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
        EXPECT_EQ(SearchPostalCode("00-950", 10000, path).status, TLookupStatus::lsFound);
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
    EXPECT_EQ(replaced.status, TLookupStatus::lsFound);
    EXPECT_EQ(replaced.countyName, "Kraków"); // the new library's, in UTF-8
}

} // namespace
} // namespace zort
