#pragma once

#include "cli/Command.h"

#include <string>
#include <vector>

namespace zort::cli {

// The files one run of a command reads and writes, each with what names
// it ("--submitted", "dziennik"): before anything is read, every output is
// told apart from every input and from the other outputs (by the file
// itself, through links and hard links, or by its place when it does not
// exist yet), and standard input is named once at most. "-" as an output
// is standard output, no file.
class FileRoles {
  public:
    explicit FileRoles(Context& context) : context_(context) {}

    void reads(std::string role, std::string path);
    void writes(std::string role, std::string path);

    // False, after one line naming both roles, when two of them clash.
    bool check() const;

  private:
    struct Named {
        std::string role, path;
    };
    Context& context_;
    std::vector<Named> inputs_, outputs_;
};

} // namespace zort::cli
