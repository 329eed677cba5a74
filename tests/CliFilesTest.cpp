// zort-cli itself, run by a shell, on files given every way it takes them:
// no file it reads is ever written over, and no input makes it crash, hang
// or read without end.
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <sys/wait.h>

namespace zort {
namespace {

// Runs the zort-cli program through bash in scratch folders and checks what comes back. The test
// walks a table of cases: it writes a case's files into a new folder, hands the command text to
// Shell, and compares the exit status, the first line on standard error and the whole of standard
// output with the expected values. A case may also name one of its files, which is then read again
// and must equal the bytes first written. Shell keeps its own script and capture files in the same
// folder under dot names, and deletes them before it returns.
struct ShellRun {
    // The exit status of the script, which is that of its last command, or -1 when the shell did
    // not exit normally. A run cut off by the time limit shows as 124, the status `timeout` gives.
    int exit;
    std::string out;
    std::string firstErrorLine;
};

// Runs `command` with bash in `dir`; $CLI is zort-cli, with the sample
// library beside it.
ShellRun Shell(const std::filesystem::path& dir, const std::string& command) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before bash opens it. A named stream still open at the call below could leave bash a
    // partial or empty script.
    std::ofstream(dir / ".run.sh") << "CLI='" << ZORT_CLI << "'\n" << command << "\n";
    // The `cd` happens in the child shell, so the test process keeps its own working directory.
    // `timeout` turns a hang into an ordinary failure after 20 seconds. The helper names start
    // with a dot because some commands end in a plain `ls`, which would otherwise list them in the
    // compared output.
    const std::string line = "cd '" + dir.string() + "' && timeout 20 bash .run.sh >.out 2>.err";
    const int status = std::system(line.c_str());
    const std::string err = test::ReadText(dir / ".err");
    const std::string out = test::ReadText(dir / ".out");
    for (const char* name : {".run.sh", ".out", ".err"})
        std::filesystem::remove(dir / name);
    // WEXITSTATUS has a meaning only when WIFEXITED holds, hence the check. No case expects -1, so
    // a shell ended by a signal fails the comparison. With no newline in `err`, find gives npos
    // and substr takes the whole text.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err.substr(0, err.find('\n'))};
}

// Encodes the text as little-endian UTF-16 behind a byte order mark. A caller that wants the mark
// left out cuts the first two bytes off with substr(2).
std::string Utf16(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    // Units are written one by one, with no pairing of surrogates, low byte first: U+0141 becomes
    // the bytes 41 01.
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::string SampleLibrary() {
    return test::ReadText(ZORT_SAMPLE_LIBRARY);
}

TEST(CliFiles, NoFileIsDestroyedAndNoInputHangs) {
    // The damaged libraries are cut from this string: two cases keep its first 30,000 bytes,
    // another inserts a byte at offset 20,000. The sample has to be longer than that, since a
    // shorter one would not be cut at all and substr with a start beyond the end throws.
    const std::string sample = SampleLibrary();
    const std::string source = "0\tdemo 2026-12-15 ZORT01 *10000\n1\t00001 99999 WA\n"
                               "10000\tWA A mazowieckie;Warszawa;Wola\n";
    // One empty header and one contact. The number in a tag is the length of the value after it:
    // SP5ABC and 00-950 both have six characters. The header has a line to itself, which the
    // SIGHUP case relies on: it sends <EOH> by hand, then the rest with `sed 1d`.
    const std::string log = "<EOH>\n<CALL:6>SP5ABC<ADDRESS:6>00-950<EOR>\n";
    struct Case {
        const char* name;
        // Name and content of the files to create before the command runs. Contents are
        // std::string because some hold NUL bytes; a string made from a bare literal would stop at
        // the first one, which is why the UTF-32 mark is given with its length of 4.
        std::vector<std::pair<std::string, std::string>> files;
        // Bash source, run with the case's folder as working directory. It may make further files,
        // links and FIFOs itself. The missing-folder case names a FIFO with no writer as its log:
        // opening it for reading would block, so the expected error proves that the output is
        // checked first.
        std::string command;
        // The status of the last command in the script. Where zort-cli feeds a pipe, that is the
        // status of `grep`, `cut` or `tr`, not its own; where `ls` follows, that of `ls`. The file
        // size and SIGHUP cases therefore print zort-cli's status into the output with `echo $?`.
        int exit;
        std::string error;     // the first line on standard error
        // Compared whole, trailing newline included. In the CSV case with NUL bytes, `head -c 8`
        // leaves the three bytes of the byte order mark, two zeros standing for the NULs, and
        // `x;K`.
        std::string out;       // standard output
        // Has to be one of the names in `files`, as the original bytes are taken from there;
        // another name would match nothing and check nothing. Empty skips the check, as in the
        // callbook case, whose target is made by the command.
        std::string unchanged; // a file that must stay byte for byte
    };
    // Worked figures behind some messages. The UTF-16 log reports byte 54: 2 for the byte order
    // mark, 18 for the nine units up to the first newline, 34 for the seventeen units of the first
    // record. The header of 1,100,000 bytes is past 1 MiB, which is 1,048,576. A line of 70,000
    // NUL bytes after a good code is answered `invalid`, while /dev/zero, which starts with more
    // than 65,536 of them, is refused as a whole. The dead-process case takes the ID of a finished
    // child for its temporary file's name.
    const Case cases[] = {
        // Outputs onto inputs: refused, and the file stays as it was.
        {"build onto its source on standard input",
         {{"tabele.txt", source}},
         "$CLI build - -o tabele.txt < tabele.txt",
         2,
         "zort-cli: tabele.txt: -o to ten sam plik co źródło; wynik trzeba zapisać obok",
         "",
         "tabele.txt"},
        {"annotate onto the log on standard input",
         {{"log.adi", log}},
         "$CLI award --annotate log.adi - < log.adi",
         2,
         "zort-cli: log.adi: --annotate to ten sam plik co dziennik; wynik trzeba zapisać obok",
         "",
         "log.adi"},
        {"annotate onto the library, through a link",
         {{"moja.dll", sample}, {"log.adi", log}},
         "ln -s moja.dll link.dll && $CLI award --library moja.dll --annotate link.dll log.adi",
         2,
         "zort-cli: link.dll: --annotate to ten sam plik co --library; wynik trzeba zapisać obok",
         "",
         "moja.dll"},
        // Every output is told apart from every input and every other
        // output, whatever names it, before anything is read.
        {"the application onto the earlier application it leaves out",
         {{"sub.csv", "Nr;Znak;Data;Czas UTC;Pasmo;Emisja;Wyróżnik;Uwagi\n"}, {"log.adi", log}},
         "$CLI award --application sub.csv --diploma POLSKA --category MIXED --submitted sub.csv "
         "log.adi",
         2,
         "zort-cli: sub.csv: --application to ten sam plik co --submitted; wynik trzeba zapisać "
         "obok",
         "",
         "sub.csv"},
        {"the page onto the rules file",
         {{"rules.txt", "dyplom X\n"}, {"log.adi", log}},
         "$CLI award --html rules.txt --rules rules.txt log.adi",
         2,
         "zort-cli: rules.txt: --html to ten sam plik co --rules; wynik trzeba zapisać obok",
         "",
         "rules.txt"},
        {"the annotated log and the application in one new file",
         {{"log.adi", log}},
         "$CLI award --annotate x.adi --application ./x.adi --diploma POLSKA --category MIXED "
         "log.adi; ls",
         0,
         "zort-cli: ./x.adi: --annotate i --application to ten sam plik; każdy wynik trzeba "
         "zapisać osobno",
         "log.adi\n",
         ""},
        {"the page and the application in one existing file, through a link",
         {{"x.html", "old"}, {"log.adi", log}},
         "ln -s x.html y.html && $CLI award --html x.html --application y.html --diploma POLSKA "
         "--category MIXED log.adi",
         2,
         "zort-cli: y.html: --html i --application to ten sam plik; każdy wynik trzeba zapisać "
         "osobno",
         "",
         "x.html"},
        {"the page onto the callbook's cache",
         {{"log.adi", log}},
         "mkdir -p c/zort && cp log.adi c/zort/callbook.json && XDG_CACHE_HOME=$PWD/c $CLI award "
         "--callbook-offline --html c/zort/callbook.json log.adi",
         2,
         "zort-cli: c/zort/callbook.json: pamięć bazy znaków i --html to ten sam plik; każdy "
         "wynik trzeba zapisać osobno",
         "",
         ""},
        {"standard input named twice",
         {{"log.adi", log}},
         "$CLI award --application a.csv --diploma POLSKA --category MIXED --submitted - - < "
         "log.adi",
         2,
         "zort-cli: -: standardowe wejście podane dwa razy (dziennik i --submitted); można je "
         "przeczytać tylko raz",
         "",
         ""},
        {"standard input named twice to lookup",
         {{"kody.txt", "00-950\n"}},
         "$CLI lookup --input - - < kody.txt",
         2,
         "zort-cli: -: standardowe wejście podane dwa razy (--input i argument -); można je "
         "przeczytać tylko raz",
         "",
         ""},
        {"a page whose folder is missing, said before the log is read",
         {},
         "mkfifo log.fifo; $CLI award --html brak/x.html log.fifo",
         4,
         "zort-cli: brak/x.html: nie ma takiego pliku ani katalogu",
         "",
         ""},
        {"a rules file too large is named as one",
         {{"log.adi", log}},
         "truncate -s 2M big.txt && $CLI award --rules big.txt log.adi",
         2,
         "zort-cli: big.txt: plik ma 2097152 bajtów, a plik zasad najwyżej 1048576",
         "",
         ""},
        // Inputs come back byte for byte, NUL bytes and all.
        {"a log that starts with NUL bytes keeps exactly them",
         {{"log.adi", std::string(6, '\0') + log}},
         "$CLI award --annotate out.adi log.adi >/dev/null && head -c 7 out.adi | tr '\\0' 0",
         0,
         "",
         "000000<",
         ""},
        {"a CSV whose first cell starts with NUL bytes keeps exactly them",
         {{"a.csv", std::string(2, '\0') + "x;Kod\n1;00-950\n"}},
         "$CLI lookup --csv --column Kod < a.csv | head -c 8 | tr '\\0' 0",
         0,
         "",
         "\xEF\xBB\xBF"
         "00x;K",
         ""},
        {"UTF-16 saved without its byte order mark",
         {{"log.adi", Utf16(u"<EOH><CALL:6>SP5ABC<ADDRESS:6>00-950<EOR>").substr(2)}},
         "$CLI award log.adi | grep -c \"zrobiony: SP5ABC\"",
         0,
         "",
         "1\n",
         ""},
        // Logs are opened one at a time: many more than a process may
        // hold open are read.
        {"more logs than open files",
         {{"log.adi", log}},
         "for i in $(seq 300); do cp log.adi n$i.adi; done; ulimit -n 32; $CLI award n*.adi | "
         "grep -c 'w 300 dziennikach: 300;'",
         0,
         "",
         "1\n",
         ""},
        // What a dead process left is taken away by the next run; a file
        // size limit leaves nothing behind.
        {"a dead process's temporary file, removed by the next run",
         {{"log.adi", log}},
         "sh -c 'exit 0' & dead=$!; wait $dead; echo x > out.html.tmp-$dead-0; "
         "$CLI award --html out.html log.adi >/dev/null; ls",
         0,
         "",
         "log.adi\nout.html\n",
         ""},
        {"a file size limit while the page is written",
         {{"log.adi", log}},
         "(ulimit -f 2; $CLI award --html out.html log.adi >/dev/null); echo $?; ls",
         0,
         "zort-cli: out.html: plik jest za duży",
         "4\nlog.adi\n",
         ""},
        // UTF-16 named on the command line is read; UTF-32 is refused.
        {"a UTF-16 log named",
         {{"log.adi", Utf16(u"<EOH><CALL:6>SP5ABC<ADDRESS:6>00-950<EOR>")}},
         "$CLI award log.adi | grep -c \"zrobiony: SP5ABC\"",
         0,
         "",
         "1\n",
         ""},
        {"a UTF-16 list named",
         {{"kody.txt", Utf16(u"00-950\r\n99-999\r\n")}},
         "$CLI lookup --json --input kody.txt | cut -c1-40",
         0,
         "",
         "{\"code\":\"00-950\",\"county\":\"Warszawa\",\"li\n"
         "{\"code\":\"99-999\",\"line\":2,\"status\":\"not-\n",
         ""},
        {"a UTF-16 CSV named",
         {{"a.csv", Utf16(u"Kod\t\u0141\u00F3d\u017A\r\n00-950\tx\r\n")}},
         "$CLI lookup --csv --input a.csv | cut -f1-4",
         0,
         "",
         "\xEF\xBB\xBFKod\tŁódź\tstatus\tpolska\n00-950\tx\tfound\tR\n",
         ""},
        {"a UTF-16 list through process substitution",
         {{"kody.txt", Utf16(u"00-950\n")}},
         "$CLI lookup --input <(cat kody.txt) | grep -c POLSKA",
         0,
         "",
         "1\n",
         ""},
        {"only a UTF-16 byte order mark",
         {{"kody.txt", "\xFF\xFE"}},
         "$CLI lookup --input kody.txt",
         0,
         "",
         "",
         ""},
        {"a UTF-32 byte order mark",
         {{"kody.txt", std::string("\xFF\xFE\0\0", 4)}},
         "$CLI lookup --input kody.txt",
         2,
         "zort-cli: kody.txt: tekst w UTF-32, którego program nie czyta: zapisz go w UTF-8, "
         "Windows-1250 albo UTF-16",
         "",
         ""},
        // A hang-up the shell told it to ignore (nohup) does not end it
        // while it writes: the annotated log is written whole.
        {"SIGHUP ignored at start, sent while an output is open",
         {{"log.adi", log}},
         "mkfifo log.fifo; (trap '' HUP; exec $CLI award --annotate out.adi log.fifo >/dev/null) & "
         "exec 3>log.fifo; printf '<EOH>\\n' >&3; until ls out.adi.tmp-* >/dev/null 2>&1; do "
         "sleep 0.01; done; kill -HUP $!; sed 1d log.adi >&3; exec 3>&-; wait $!; echo $?; "
         "grep -c APP_ZORT_ZORT out.adi",
         0,
         "",
         "0\n1\n",
         ""},
        // Memory and time stay bounded.
        {"a header without <EOH> past the limit, annotated",
         {{"log.adi", std::string(1100000, 'x')}},
         "$CLI award --annotate out.adi log.adi > /dev/null",
         5,
         "zort-cli: log.adi: bajt 0, rekord 1: nagłówek dłuższy niż 1 MiB i bez znacznika <EOH>",
         "",
         ""},
        {"lookup of /dev/zero",
         {},
         "$CLI lookup --input /dev/zero",
         2,
         "zort-cli: /dev/zero: zaczyna się od ponad 65536 bajtów zerowych: to nie jest tekst",
         "",
         ""},
        {"award of /dev/zero",
         {},
         "$CLI award /dev/zero",
         2,
         "zort-cli: /dev/zero: zaczyna się od ponad 65536 bajtów zerowych: to nie jest tekst",
         "",
         ""},
        {"a file of NUL bytes",
         {{"kody.txt", std::string(10, '\0')}},
         "$CLI lookup --csv < kody.txt",
         2,
         "zort-cli: standardowe wejście: to same bajty zerowe, nie tekst",
         "",
         ""},
        {"a run of NUL bytes in a line",
         {{"kody.txt", "00-950\n" + std::string(70000, '\0') + "\n"}},
         "$CLI lookup --json --input kody.txt | grep -o status.:.[a-z]*",
         0,
         "",
         "status\":\"found\nstatus\":\"invalid\n",
         ""},
        // CR alone ends a line.
        {"CSV lines ended by CR alone",
         {{"a.csv", "Kod;Nazwa\r00-950;x\r99-999;y\r"}},
         "$CLI lookup --csv < a.csv | cut -d\\; -f1-3",
         0,
         "",
         "\xEF\xBB\xBFKod;Nazwa;status\n00-950;x;found\n99-999;y;not-found\n",
         ""},
        {"lines ended by CR alone",
         {{"kody.txt", "00-950\r99-999\r"}},
         "$CLI lookup --json < kody.txt | cut -c1-20",
         0,
         "",
         "{\"code\":\"00-950\",\"co\n{\"code\":\"99-999\",\"li\n",
         ""},
        {"a source ended by CR alone",
         {{"src.txt", "0\tdemo 2026-12-15 ZORT01 *10000\r1\t00001 99999 WA\r"}},
         "$CLI build src.txt -o out.dll && $CLI dump out.dll",
         0,
         "",
         "0\tdemo 2026-12-15 ZORT01 *10000\n1\t00001 99999 WA\n",
         ""},
        // Sources that make no library.
        {"an empty source",
         {{"src.txt", ""}},
         "$CLI build src.txt -o out.dll",
         2,
         "zort-cli: src.txt: źródło nie ma ani jednego napisu",
         "",
         ""},
        {"a source of only a byte order mark",
         {{"src.txt", "\xEF\xBB\xBF"}},
         "$CLI build src.txt -o out.dll",
         2,
         "zort-cli: src.txt: źródło nie ma ani jednego napisu",
         "",
         ""},
        {"a UTF-16 source",
         {{"src.txt", Utf16(u"0\tx\n")}},
         "$CLI build src.txt -o out.dll",
         2,
         "zort-cli: src.txt: tekst w UTF-16: źródło musi być w UTF-8",
         "",
         ""},
        // A damaged library is said as such in every command.
        {"a library cut short, looked up",
         {{"cut.dll", sample.substr(0, 30000)}},
         "$CLI lookup --library cut.dll 00-950",
         3,
         "zort-cli: cut.dll: plik biblioteki jest ucięty albo uszkodzony: zasoby sięgają za "
         "koniec pliku",
         "",
         ""},
        {"a library cut short, dumped",
         {{"cut.dll", sample.substr(0, 30000)}},
         "$CLI dump cut.dll",
         3,
         "zort-cli: cut.dll: plik biblioteki jest ucięty albo uszkodzony: zasoby sięgają za "
         "koniec pliku",
         "",
         ""},
        {"a library with a byte inserted, checked",
         {{"ins.dll", sample.substr(0, 20000) + "x" + sample.substr(20000)}},
         "$CLI check ins.dll",
         3,
         "zort-cli: ins.dll: plik biblioteki jest ucięty albo uszkodzony: blok napisów "
         "512–527: napisy nie wypełniają go dokładnie",
         "",
         ""},
        {"a damaged UTF-16 log, said by its offset in the file",
         {{"log.adi", Utf16(u"\u0104\u0104 <EOH>\n<CALL:4>SP1A<EOR><CALL:10>SP2")}},
         "$CLI award log.adi > /dev/null",
         5,
         "zort-cli: log.adi: bajt 54, rekord 2: pole CALL o długości 10 sięga za koniec pliku; "
         "rekordy przed nim są policzone",
         "",
         ""},
        // Standard output that cannot be written, and what is no file.
        {"a full disk",
         {},
         "$CLI --version > /dev/full",
         4,
         "zort-cli: standardowe wyjście: błąd zapisu: brak miejsca na urządzeniu",
         "",
         ""},
        {"a device as the library",
         {},
         "$CLI lookup --library /dev/null 00-950",
         3,
         "zort-cli: /dev/null: to nie jest zwykły plik",
         "",
         ""},
        // A loop of links is named.
        {"a link loop as --library",
         {},
         "ln -s a b && ln -s b a && $CLI lookup --library a 00-950",
         3,
         "zort-cli: a: za dużo poziomów dowiązań symbolicznych",
         "",
         ""},
        {"a link loop as -o",
         {{"src.txt", source}},
         "ln -s a b && ln -s b a && $CLI build src.txt -o a",
         4,
         "zort-cli: a: za dużo poziomów dowiązań symbolicznych",
         "",
         ""},
        {"a link loop as --annotate",
         {{"log.adi", log}},
         "ln -s a b && ln -s b a && $CLI award --annotate a log.adi",
         4,
         "zort-cli: a: za dużo poziomów dowiązań symbolicznych",
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a case starts in a folder of its own. Several cases
        // reuse the names `a`, `b`, `log.adi` and `out.adi`, and those ending in `ls` expect no
        // leftovers from an earlier one.
        test::TempDir dir;
        // Binary mode keeps the bytes as given, and inserting a std::string writes its full
        // length, NUL bytes included. The unnamed stream closes the file before the command runs.
        for (const auto& [name, bytes] : c.files)
            std::ofstream(dir / name, std::ios::binary) << bytes;
        const ShellRun run = Shell(dir.path(), c.command);
        // EXPECT rather than ASSERT: a mismatch is recorded and the remaining checks and cases
        // still run.
        EXPECT_EQ(run.exit, c.exit);
        EXPECT_EQ(run.firstErrorLine, c.error);
        EXPECT_EQ(run.out, c.out);
        if (!c.unchanged.empty()) {
            for (const auto& [name, bytes] : c.files) {
                if (name == c.unchanged) {
                    // Compared with the bytes from the table, so an output that replaced,
                    // truncated or appended to the file is caught.
                    EXPECT_EQ(test::ReadText(dir / name), bytes);
                }
            }
        }
    }
}

} // namespace
} // namespace zort
