// varl-chain-order: prints the chain's table in its run order, one line per program: its name,
// then the programs whose files it reads (chain_upstream), separated by blanks, e.g.
//
//   varl-et varl-in varl-dd varl-mod
//
// so that scripts that run the chain take which program waits for which from the one table the
// programs themselves use. With --files it prints instead two lines per program, the chain names
// of the files it reads and of the files it writes (its TEMP files and its reports), e.g.
//
//   varl-et reads \temp\1-2.001 \temp\1-2.004 ...
//   varl-et writes \temp\sta-forc.039 \result\varl-et.out
//
// (the damaged-input campaign, fuzz/damage_campaign.py, damages what a program reads and scans
// what it writes). Exit status 0, or 2 on other arguments.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "analysis/program/chain.h"

namespace {

void print_files(std::string_view program, const char* what, std::span<const std::span<const std::string_view>> lists) {
    std::string line = std::string(program) + " " + what;
    for (const auto& list : lists)
        for (std::string_view name : list) line += ' ' + std::string(name);
    std::puts(line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const bool files = argc == 2 && std::string_view(argv[1]) == "--files";
    if (argc > 2 || (argc == 2 && !files)) {
        std::fputs("usage: varl-chain-order [--files]\n", stderr);
        return 2;
    }
    const varl::ChainTable table = varl::program::chain_table();
    for (const varl::ChainProgram& p : table) {
        if (files) {
            const std::span<const std::string_view> reads[] = {p.reads};
            const std::span<const std::string_view> writes[] = {p.temp, p.reports};
            print_files(p.program, "reads", reads);
            print_files(p.program, "writes", writes);
            continue;
        }
        std::string line(p.program);
        for (const varl::ChainProgram* u : varl::chain_upstream(table, p)) line += ' ' + std::string(u->program);
        std::puts(line.c_str());
    }
    return 0;
}
