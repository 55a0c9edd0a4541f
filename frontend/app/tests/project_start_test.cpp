// VARLW's start with a last project whose files are damaged (written from their layouts by
// Python), and a new project made in VARLW against one made by varlw-proj on the command line.
#include <gtest/gtest.h>

#include "common/gbk.h"
#include "frontend/app/tests/shell_fixture.h"
#include "frontend/sketchkit/message_view.h"

namespace varl::app::test {
namespace {

// The texts asked from the `from`th on.
std::string asked_texts(const platform::ScriptedModalUi& ui, std::size_t from = 0) {
    std::string all;
    for (std::size_t i = from; i < ui.asked().size(); ++i) {
        const auto& a = ui.asked()[i];
        all += (a.kind == "message_utf8" ? a.text : gbk_to_utf8(a.text)) + "\n";
    }
    return all;
}

// Each damage: the file, Python that writes it (`d` the project folder), and what VARLW then says
// about it in a message or in its output window (UTF-8), once.
struct Damage {
    const char* name;
    const char* file;
    const char* python;
    const char* said;
    bool data_file_opens = true;  // the data file still opens (a list that cannot be read names none)
    // The project file was not read whole, or the list its file tree needs could not be: saving it is
    // asked (answered no here) and it is left as it is.
    bool not_read_whole = false;
};

TEST_F(ShellTest, ADamagedLastProjectOpensAtStartWithItsDamageNamed) {
    const Damage cases[] = {
        {"an empty entry in VARLW.dpr", "VARLW.dpr",
         "open(f, 'wb').write(struct.pack('<i', 2) + os.path.join(d, 'DATA', 'a.dat').encode().ljust(260, b'\\0')"
         " + bytes(260))",
         "VARLW.dpr已损坏:第2项为空"},
        {"VARLW.dpr cut short", "VARLW.dpr", "open(f, 'r+b').truncate(300)",
         "VARLW.dpr时发生错误!\n项数3与文件的300个字节不符(只容得下1项)", false, true},
        {"a .bpj item holding a CR", "fix.bpj",
         "open(f, 'wb').write(b'x\\ry.dat\\r\\n' + struct.pack('<iii', 4, 5, 0) + b'OVER\\r\\n')",
         "已略去:文字含有换行符", true, true},
        {"a .bpj cut inside an item's integers", "fix.bpj", "open(f, 'wb').write(b'x\\r\\n\\x01\\x02')",
         "fix.bpj时发生错误!\n第1棵树的项\"x\"后的三个整数不完整(文件在此截断)", true, true},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = tmp / ("case" + std::to_string(&c - cases));
        const std::string project = fixture_project(dir);
        start();
        ASSERT_TRUE(app->OpenProject(project));
        stop();
        testing::python_code_output("import os, struct\nd = '" + dir + "'\nf = os.path.join(d, '" + c.file + "')\n" +
                                    c.python + "\n");
        const std::size_t asked_before = ui.asked().size();
        start();
        EXPECT_TRUE(app->project().is_open());
        const std::string said = asked_texts(ui) + gbk_to_utf8(frame().OutputView()->Text().Text());
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find("无法保存文件"), std::string::npos) << said;
        if (c.data_file_opens) {
            ASSERT_NE(app->LastOpenedDocument(), nullptr);
            EXPECT_EQ(fs::path(app->LastOpenedDocument()->path()).filename(), "a.dat");
        }
        const std::string damaged = testing::read_file(dir + "/fix.bpj");
        if (c.not_read_whole) ui.answer_yes_no(false);
        stop();
        if (c.not_read_whole) {
            EXPECT_EQ(testing::read_file(dir + "/fix.bpj"), damaged);
            // The question names what was not read whole: the list, or the project file.
            EXPECT_NE(gbk_to_utf8(ui.asked().back().text)
                          .find(std::string(c.file) == "VARLW.dpr" ? "VARLW.dpr打开时已损坏" : "打开时没有完整读入"),
                      std::string::npos)
                << gbk_to_utf8(ui.asked().back().text);
        }
        // Said once, though the list and the trees are looked at again and again.
        EXPECT_LE(occurrences(asked_texts(ui, asked_before), std::string(c.file) + "时发生错误!"), 1)
            << asked_texts(ui, asked_before);
        EXPECT_EQ(ui.unused_answers(), 0u);
    }
}

// The same project file, byte for byte, whether VARLW or varlw-proj makes the project.
TEST_F(ShellTest, VarlwAndVarlwProjMakeTheSameProject) {
    start();
    ASSERT_TRUE(app->CreateProject(tmp / "gui/桥2", "桥2", 2));
    stop();
    int status = -1;
    const std::string out = testing::command_output(testing::shell_quoted(fs::path(bin) / "varlw-proj") +
                                                        " new --type 2 " + testing::shell_quoted(tmp / "cli") + " 桥2 2>&1",
                                                    &status);
    ASSERT_EQ(status, 0) << out;
    const std::string made = testing::read_file(tmp / "gui/桥2/桥2.bpj");
    EXPECT_NE(made.find(gbk("\t\t桥2.dat\r\n")), std::string::npos);
    EXPECT_EQ(testing::read_file(tmp / "cli/桥2/桥2.bpj"), made);
}

}  // namespace
}  // namespace varl::app::test
