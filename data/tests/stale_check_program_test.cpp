// Nothing is computed from an input check older than the data file: after varl-in, one value of
// the data file is edited (the modulus 34500 becomes 30000, as a second window or an editor saves
// it), and every later program of the chain's table (varl-chain-order, so that a program joining
// the table joins this test) refuses to run, headless, with exit code 1 and the Chinese text that
// says to run the input check again, and changes no file of the project. The file then saved back
// with the bytes the check read, at a later time, is not stale: every program runs as the whole
// chain's run over the same template does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/testing/support.h"

namespace {

namespace fs = std::filesystem;

using varl::testing::read_file;
using varl::testing::RunResult;
using varl::testing::TempProject;

// The refusal's words (UTF-8, as the programs print them).
constexpr const char* kChangedText = "在上次数据读入与检查之后已被改动";
constexpr const char* kRunAgainText = "请重新运行\"数据读入与检查\"(varl-in)";
// varl-ps and varl-pf over a template that asks for no estimate, once the check stands.
constexpr const char* kNoEstimate = "本计算题目没有要求进行钢筋估算";

std::vector<std::string> chain_programs() {
    std::vector<std::string> out;
    const std::string order = varl::testing::command_output(
        varl::testing::shell_quoted(varl::testing::bin_program("varl-chain-order")));
    for (const std::string& line : varl::testing::split_lines(order)) {
        std::istringstream words(line);
        std::string program;
        if (words >> program) out.push_back(program);
    }
    return out;
}

// Every file of the project folder with its bytes, the project's lock file left out (a start
// takes the lock, and the file names its last holder).
std::map<std::string, std::string> project_files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file() || e.path().filename() == ".varl.lock") continue;
        files[fs::relative(e.path(), dir).string()] = read_file(e.path());
    }
    return files;
}

// Every program after varl-in (programs[1..]) refuses to run, with exit code 1 and the texts
// `says`, and changes no file of the project.
void expect_later_programs_refuse(const TempProject& project, const std::vector<std::string>& programs,
                                  const std::string& answers, const std::vector<const char*>& says) {
    for (std::size_t k = 1; k < programs.size(); ++k) {
        SCOPED_TRACE(programs[k]);
        const std::map<std::string, std::string> before = project_files(project.dir());
        const RunResult r = project.run_answered(varl::testing::bin_program(programs[k]), answers);
        const std::string output = r.out + r.err;
        EXPECT_EQ(r.exit_code, 1) << output;
        for (const char* text : says) EXPECT_NE(output.find(text), std::string::npos) << output;
        EXPECT_TRUE(project_files(project.dir()) == before) << "the refused run changed the project's files";
    }
}

TEST(StaleInputCheck, EveryLaterProgramRefusesAnEditedDataFileAndRunsOnAnUnchangedSave) {
    const std::vector<std::string> programs = chain_programs();
    ASSERT_GT(programs.size(), 1u);
    ASSERT_EQ(programs.front(), "varl-in");
    const std::string answers = read_file(varl::testing::source_file("examples/demo.answers"));
    const std::string checked = read_file(fs::path(varl::testing::env_or("VARL_BIN", ".")).parent_path() /
                                          "example" / "template.001");
    const std::size_t modulus = checked.find("  34500 ");
    ASSERT_NE(modulus, std::string::npos) << "template.001 holds no modulus 34500";
    std::string edited = checked;
    edited.replace(modulus, 8, "  30000 ");

    TempProject project;
    varl::testing::write_file(project.data_file(), checked);
    project.set_program_folder(varl::testing::installed_program_folder());
    const RunResult input = project.run_answered(varl::testing::bin_program("varl-in"), answers);
    ASSERT_EQ(input.exit_code, 0) << input.out + input.err;

    varl::testing::write_file(project.data_file(), edited);
    expect_later_programs_refuse(project, programs, answers, {kChangedText, kRunAgainText});

    // Saved back as the check read it: a new time, the same bytes.
    varl::testing::write_file(project.data_file(), checked);
    fs::last_write_time(project.data_file(), fs::last_write_time(project.data_file()) + std::chrono::hours(1));
    for (std::size_t k = 1; k < programs.size(); ++k) {
        SCOPED_TRACE(programs[k]);
        const RunResult r = project.run_answered(varl::testing::bin_program(programs[k]), answers);
        const std::string output = r.out + r.err;
        EXPECT_EQ(output.find(kChangedText), std::string::npos) << output;
        if (programs[k] == "varl-ps" || programs[k] == "varl-pf") {
            EXPECT_EQ(r.exit_code, 1) << output;
            EXPECT_NE(output.find(kNoEstimate), std::string::npos) << output;
        } else {
            EXPECT_EQ(r.exit_code, 0) << output;
        }
    }
}

// A completed input check always leaves its record: with the record removed and a value of the data
// file edited (modulus 34500 to 30000), while the chain's state holds varl-in's completed run, every
// later program refuses as for a damaged record, and changes no file of the project; the input
// check run again makes them run.
TEST(StaleInputCheck, EveryLaterProgramRefusesWhenTheRecordOfACompletedCheckIsGone) {
    const std::vector<std::string> programs = chain_programs();
    ASSERT_GT(programs.size(), 1u);
    const std::string answers = read_file(varl::testing::source_file("examples/demo.answers"));
    const std::string checked = read_file(fs::path(varl::testing::env_or("VARL_BIN", ".")).parent_path() /
                                          "example" / "template.001");
    std::string edited = checked;
    edited.replace(edited.find("  34500 "), 8, "  30000 ");

    TempProject project;
    varl::testing::write_file(project.data_file(), checked);
    project.set_program_folder(varl::testing::installed_program_folder());
    ASSERT_EQ(project.run_answered(varl::testing::bin_program("varl-in"), answers).exit_code, 0);
    ASSERT_NE(read_file(project.path(".varl.chain")).find("completed varl-in "), std::string::npos);
    fs::remove(project.path(".varl.checked"));
    varl::testing::write_file(project.data_file(), edited);
    expect_later_programs_refuse(project, programs, answers,
                                 {"数据读入与检查的记录已损坏", ".varl.checked不存在", kRunAgainText});
    ASSERT_EQ(project.run_answered(varl::testing::bin_program("varl-in"), answers).exit_code, 0);
    const RunResult dd = project.run_answered(varl::testing::bin_program("varl-dd"), answers);
    EXPECT_EQ(dd.exit_code, 0) << dd.out + dd.err;
}

// The names in the project folder that write_file_atomically's temporary files of the record take.
std::vector<std::string> record_temporaries(const TempProject& p) {
    std::vector<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(p.dir()))
        if (e.path().filename().string().rfind("..varl.checked.tmp.", 0) == 0) out.push_back(e.path().filename());
    return out;
}

// The record as varl-in writes it: a symbolic link in its place (pointing at a file outside the
// project) is replaced, and the file it points to keeps its bytes; a record of mode 000 is replaced
// by a readable one, so that the later programs can read it; a run killed at the record's rename
// leaves its temporary file, which the next run removes. In each case varl-dd then runs.
TEST(CheckedDataRecord, VarlInReplacesTheRecordNeverThroughALinkAndRemovesWhatAKillLeft) {
    const std::string answers = read_file(varl::testing::source_file("examples/demo.answers"));
    const std::string data = read_file(fs::path(varl::testing::env_or("VARL_BIN", ".")).parent_path() / "example" /
                                       "template.001");
    struct Case {
        const char* name;
        std::function<void(const TempProject&)> before;  // before the second run of varl-in
    };
    const Case cases[] = {
        {"a symbolic link to a file outside the project",
         [](const TempProject& p) {
             fs::remove(p.path(".varl.checked"));
             fs::create_symlink(p.dir().parent_path() / "outside.txt", p.path(".varl.checked"));
         }},
        {"a record of mode 000",
         [](const TempProject& p) { fs::permissions(p.path(".varl.checked"), fs::perms::none); }},
        {"a run killed at the record's rename",
         [&](const TempProject& p) {
             // varl-in's second rename is the record's (the first, the chain's state noting its run).
             const RunResult killed = varl::testing::run_signalled(p, "varl-in", answers, {"KILL", "rename", "", 2});
             EXPECT_EQ(killed.exit_code, 128 + 9) << killed.out + killed.err;
             EXPECT_EQ(record_temporaries(p).size(), 1u) << "the kill left no temporary file of the record";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject project;
        varl::testing::write_file(project.data_file(), data);
        varl::testing::write_file(project.dir().parent_path() / "outside.txt", "the user's own file\n");
        project.set_program_folder(varl::testing::installed_program_folder());
        ASSERT_EQ(project.run_answered(varl::testing::bin_program("varl-in"), answers).exit_code, 0);
        const std::string record = read_file(project.path(".varl.checked"));
        c.before(project);
        const RunResult in = project.run_answered(varl::testing::bin_program("varl-in"), answers);
        ASSERT_EQ(in.exit_code, 0) << in.out + in.err;
        EXPECT_EQ(read_file(project.dir().parent_path() / "outside.txt"), "the user's own file\n");
        EXPECT_FALSE(fs::is_symlink(project.path(".varl.checked")));
        EXPECT_EQ(read_file(project.path(".varl.checked")), record);
        const fs::perms mode = fs::status(project.path(".varl.checked")).permissions();
        EXPECT_NE(mode & fs::perms::owner_read, fs::perms::none);
        EXPECT_TRUE(record_temporaries(project).empty());
        const RunResult dd = project.run_answered(varl::testing::bin_program("varl-dd"), answers);
        EXPECT_EQ(dd.exit_code, 0) << dd.out + dd.err;
    }
}

}  // namespace
