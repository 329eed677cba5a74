// Files that anyone could put where the data library is expected: each ends
// with its safe outcome, never an abort, a hang or memory out of proportion.
#include "data/DataLibrary.h"
#include "data/LibrarySource.h"
#include "data/PeFormat.h"
#include "data/StartupCheck.h"
#include "lookup/PostalSearch.h"
#include "support/OutputFile.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zort {
namespace {

using test::PutU32;
using test::Strings;
using test::WithResources;

const StringTable& SmallTable() {
    static const StringTable table = test::LibraryStrings(test::TestLibrary{
        .ranges = {"00001 01999 WA"},
        .regions = {"WA A mazowieckie;Warszawa;Wola"},
    });
    return table;
}

// 4,096 block entries, each pointing at its own language directory; the
// directories overlap, eight bytes apart, and each claims 65,535 entries.
std::vector<std::uint8_t> FanOutDirectories() {
    using namespace pe::resource;
    const std::uint32_t blocks = pe::string_table::kLastBlockNumber;
    const std::uint32_t typeDirectory = kDirectorySize + kEntrySize;
    const std::uint32_t languages = typeDirectory + kDirectorySize + kEntrySize * blocks;
    std::vector<std::uint8_t> resources(languages + kEntrySize * 0x10000 + 2 * kDirectorySize);
    PutU32(resources, kNamedEntryCount, 1u << 16); // one numbered entry
    PutU32(resources, kDirectorySize + kEntryName, kTypeString);
    PutU32(resources, kDirectorySize + kEntryTarget, kSubdirectoryFlag | typeDirectory);
    PutU32(resources, typeDirectory + kNamedEntryCount, blocks << 16);
    for (std::uint32_t i = 0; i < blocks; ++i) {
        const std::uint64_t entry = typeDirectory + kDirectorySize + kEntrySize * i;
        const std::uint32_t directory = languages + kEntrySize * i;
        PutU32(resources, entry + kEntryName, i + 1);
        PutU32(resources, entry + kEntryTarget, kSubdirectoryFlag | directory);
        PutU32(resources, directory + kNamedEntryCount, 0xFFFFu << 16);
    }
    for (std::uint64_t at = languages + kDirectorySize; at + kEntrySize <= resources.size();
         at += kEntrySize) {
        PutU32(resources, at + kEntryName, 0x0407);
        PutU32(resources, at + kEntryTarget, 0x7FFFFFF0);
    }
    return WithResources(resources);
}

TEST(HostileFiles, OpenRefusesWhatIsNoRegularFileOrTooLarge) {
    test::TempDir dir;
    const auto good = BuildStringLibrary(SmallTable());
    test::WriteBytes(dir / "cap.dll", good);
    std::filesystem::resize_file(dir / "cap.dll", kMaxLibraryFileSize); // sparse
    test::WriteBytes(dir / "over.dll", good);
    std::filesystem::resize_file(dir / "over.dll", kMaxLibraryFileSize + 1);
    test::WriteBytes(dir / "huge.dll", good);
    std::filesystem::resize_file(dir / "huge.dll", std::uint64_t{40} << 30); // 40 GB, sparse
    ASSERT_EQ(::mkfifo((dir / "fifo.dll").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.dll");
    std::filesystem::create_directory(dir / "folder.dll");

    struct Case {
        const char* name;
        std::optional<ErrorKind> error; // nothing: opens
        const char* message;
    };
    const Case cases[] = {
        {"cap.dll", std::nullopt, ""}, // exactly at the cap: read
        {"over.dll", ErrorKind::TooLarge,
         "plik ma 67108865 bajtów, a biblioteka danych najwyżej 67108864"},
        {"huge.dll", ErrorKind::TooLarge,
         "plik ma 42949672960 bajtów, a biblioteka danych najwyżej 67108864"},
        {"fifo.dll", ErrorKind::CannotRead, "to nie jest zwykły plik"},
        {"zero.dll", ErrorKind::CannotRead, "to nie jest zwykły plik"},
        {"folder.dll", ErrorKind::CannotRead, "to jest katalog"},
        {"absent.dll", ErrorKind::CannotRead, "nie ma takiego pliku ani katalogu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto library = DataLibrary::Open(dir / c.name);
        if (!c.error) {
            ASSERT_TRUE(library) << library.error().message;
            EXPECT_EQ(LoadDataString(*library, 1, kRecordCapacity), "00001 01999 WA");
            continue;
        }
        ASSERT_FALSE(library);
        EXPECT_EQ(library.error().kind, *c.error);
        EXPECT_EQ(library.error().message, c.message);
    }
    for (const char* device : {"/dev/null", "/dev/tty"}) {
        auto library = DataLibrary::Open(device);
        ASSERT_FALSE(library) << device;
        EXPECT_EQ(library.error().kind, ErrorKind::CannotRead) << device;
    }
    // The window's and the CLI's path: the library error, never an exception.
    EXPECT_EQ(SearchPostalCode("00-950", 10000, dir / "huge.dll").status,
              TLookupStatus::lsLibraryError);
    const auto check = CheckDataLibrary(dir / "huge.dll");
    EXPECT_EQ(check.status, StartupStatus::CannotOpen);
    EXPECT_EQ(check.reason, "plik ma 42949672960 bajtów, a biblioteka danych najwyżej 67108864");
}

// Every directory is read once, and the entries read are bounded by the
// room the resource section has, however many the directories claim.
TEST(HostileFiles, DirectoryWalkIsBoundedByTheFile) {
    const auto fanOut = FanOutDirectories();
    auto library = DataLibrary::FromBytes(fanOut);
    ASSERT_TRUE(library);
    EXPECT_EQ(LoadDataString(*library, 1, kRecordCapacity), "");
    EXPECT_LE(library->directoryEntriesRead(), (fanOut.size() - 0x200) / 8);
    EXPECT_GE(library->directoryEntriesRead(), 4096u); // it did walk the blocks

    // A valid library: one root entry, then one per block (IDs 0 and 1 share
    // block 1; ID 10000 is in block 626) and one language each.
    auto valid = DataLibrary::FromBytes(BuildStringLibrary(SmallTable()));
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->directoryEntriesRead(), 1u + 2u + 2u);
}

// zort.dll swapped between a regular file and a FIFO while the program
// checks and searches: every call returns, with a result for what it found.
TEST(HostileFiles, SwappingTheFileForAFifoNeverBlocks) {
    test::TempDir dir;
    const auto path = dir / "zort.dll";
    test::WriteLibrary(dir / "library", SmallTable());
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        for (int i = 0; !stop; ++i) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            std::filesystem::create_hard_link(dir / (i % 2 ? "fifo" : "library"), path, ignored);
        }
    });
    for (int round = 0; round < 2000; ++round) {
        const auto check = CheckDataLibrary(path);
        const auto result = SearchPostalCode("00-950", 10000, path);
        EXPECT_TRUE(result.status == TLookupStatus::lsFound ||
                    result.status == TLookupStatus::lsLibraryError)
            << round;
        EXPECT_NE(check.status, StartupStatus::Foreign) << round;
    }
    stop = true;
    swapper.join();
}

TEST(HostileFiles, BuildWritesOnlyARegularFileItCreated) {
    test::TempDir dir;
    const auto bytes = BuildStringLibrary(SmallTable());
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "fifo", dir / "to-fifo");
    std::filesystem::create_symlink(dir / "missing", dir / "dangling");
    std::filesystem::create_directory(dir / "folder");
    test::WriteBytes(dir / "read-only.dll", {'o', 'l', 'd'});
    ::chmod((dir / "read-only.dll").c_str(), 0444);
    const bool root = ::geteuid() == 0;
    if (root) { // a device node of our own, never one of the system's
        ASSERT_EQ(::mknod((dir / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    }

    struct Case {
        const char* name;
        const char* error;
    };
    const Case refused[] = {
        {"fifo", "istnieje i nie jest zwykłym plikiem"},
        {"folder", "istnieje i nie jest zwykłym plikiem"},
        {"to-fifo", "dowiązanie symboliczne prowadzi do "},
        {"dangling", "dowiązanie symboliczne prowadzi do pliku, którego nie ma"},
        {"null", "istnieje i nie jest zwykłym plikiem"},
        {"read-only.dll", "plik jest tylko do odczytu"}, // even for root
    };
    for (const auto& c : refused) {
        if (std::string_view(c.name) == "null" && !root)
            continue;
        SCOPED_TRACE(c.name);
        struct stat before {};
        ASSERT_EQ(::lstat((dir / c.name).c_str(), &before), 0);
        auto written = WriteFileReplacing(dir / c.name, bytes);
        ASSERT_FALSE(written);
        EXPECT_NE(written.error().message.find(c.error), std::string::npos)
            << written.error().message;
        struct stat after {};
        ASSERT_EQ(::lstat((dir / c.name).c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }

    // A link to a regular file: the target is replaced, the link kept.
    test::WriteBytes(dir / "target.dll", {'o', 'l', 'd'});
    ::chmod((dir / "target.dll").c_str(), 0640);
    std::filesystem::create_symlink(dir / "target.dll", dir / "link.dll");
    ASSERT_TRUE(WriteFileReplacing(dir / "link.dll", bytes));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.dll"));
    EXPECT_EQ(std::filesystem::file_size(dir / "target.dll"), bytes.size());
    EXPECT_EQ(std::filesystem::status(dir / "target.dll").permissions(),
              std::filesystem::perms(0640));

    // Nothing but the files made here is left: no temporaries.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"dangling",      "fifo",       "folder", "link.dll",
                                         "read-only.dll", "target.dll", "to-fifo"};
    if (root)
        expected.insert(expected.begin() + 4, "null");
    EXPECT_EQ(test::ReadText(dir / "read-only.dll"), "old");
    EXPECT_EQ(names, expected);
}

// SIGTERM or SIGINT at any moment of a large build leaves either the old
// output or the new one, and no temporary file.
TEST(HostileFiles, InterruptedBuildLeavesNoTemporaryFile) {
    test::TempDir dir;
    {
        std::ofstream source(dir / "big.txt");
        const std::string text(20000, 'x');
        for (int id = 0; id < 1000; ++id)
            source << id << '\t' << text << '\n';
    }
    auto start = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(ZORT_CLI, ZORT_CLI, "build", (dir / "big.txt").c_str(), "-o",
                    (dir / "out.dll").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return child;
    };
    // One whole run gives the time over which the signals are spread, so
    // that some land while the output is written.
    const auto began = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(start(), &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto whole = std::chrono::steady_clock::now() - began;
    const auto complete = std::filesystem::file_size(dir / "out.dll");

    for (int round = 1; round <= 12; ++round) {
        test::WriteBytes(dir / "out.dll", {'o', 'l', 'd'});
        const pid_t child = start();
        ASSERT_GE(child, 0);
        std::this_thread::sleep_for(whole * round / 13);
        ::kill(child, round % 2 ? SIGINT : SIGTERM);
        ::waitpid(child, &status, 0);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const auto name = entry.path().filename().string();
            EXPECT_TRUE(name == "big.txt" || name == "out.dll") << name << " left behind";
        }
        const auto size = std::filesystem::file_size(dir / "out.dll");
        EXPECT_TRUE(size == 3 || size == complete) << size;
    }
}

// Several replacing files at once: a signal takes every temporary file
// with it, and one file done leaves the others' cleanup in place.
TEST(HostileFiles, SignalTakesEveryTemporaryFile) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        test::TempDir dir;
        const pid_t child = ::fork();
        if (child == 0) {
            auto first = ReplacingFile::Create(dir / "a.out");
            auto second = ReplacingFile::Create(dir / "b.out");
            auto third = ReplacingFile::Create(dir / "c.out");
            if (!first || !second || !third)
                ::_exit(2);
            (void)first->write(std::vector<std::uint8_t>{'a'});
            { auto done = std::move(*first); } // dropped before the others
            ::raise(signal);
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0)
            << "signal " << signal;
    }
}

} // namespace
} // namespace zort
