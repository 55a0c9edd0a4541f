/*
 * Checks reading files into a CBlackString or CColorString and saving them back. Reading covers
 * block size, each TextReader's rule for NUL bytes and CR LF, and the error message and kept text
 * when reading fails. Saving covers round-trips that keep the file's line ends, the CR LF a new
 * text is saved with, and the status texts naming the path. Each test gets a fresh temporary
 * directory from the fixture, which removes it afterwards.
 */
#include "frontend/scribekit/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/gbk.h"
#include "frontend/scribekit/color_string.h"
#include "frontend/scribekit/tests/oracle.h"

namespace varl::scribekit {
namespace {

namespace fs = std::filesystem;

class TextFile : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/varl-scribekit-XXXXXX";
        // mkdtemp fills in the XXXXXX in place and returns that path, which every Write and the
        // cleanup use.
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string p = dir + "/" + name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    static std::string Bytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string dir;
};

TEST_F(TextFile, BlockHoldsTheWholeFile) {
    EXPECT_EQ(TextBlockSize(0), 65536);
    // A block is a whole number of 65536-byte units, at least one: an empty file takes one block,
    // and 70000 bytes take two.
    EXPECT_EQ(TextBlockSize(70000), 131072);
    const std::string p = Write("big.out", std::string(70000, 'r'));
    CBlackString text;
    std::string msg;
    ASSERT_TRUE(ReadTextFile(p, TextReader::PlainOpen, text, msg));
    EXPECT_EQ(text.GetBufferSize(), 131072);
    EXPECT_EQ(text.GetTextSize(), 70001);
}

TEST_F(TextFile, EachReaderHasItsNulRule) {
    // Ten bytes: a NUL inside the text, a CR LF, and a NUL at the end.
    const std::string p = Write("nul.dat", std::string("ab\0cd\r\nef\0", 10));
    struct Case { TextReader reader; std::string text; };
    const Case cases[] = {
        {TextReader::PlainOpen, "ab cd\nef"},
        {TextReader::PlainLoad, "ab cd\nef"},
        {TextReader::PlainReload, "ab cd\nef"},
        {TextReader::ColourOpen, std::string("ab\0cd\nef", 8)},
        {TextReader::ColourLoad, "ab cd\nef"},
        {TextReader::ColourReload, "ab cd\nef"},
    };
    for (const Case& c : cases) {
        CColorString text;
        std::string msg;
        ASSERT_TRUE(ReadTextFile(p, c.reader, text, msg));
        EXPECT_EQ(std::string(text.Text()), c.text) << int(c.reader);
        // The size is the text plus its terminator, and each result has two lines.
        EXPECT_EQ(text.GetTextSize(), static_cast<int>(c.text.size()) + 1);
        EXPECT_EQ(text.GetLineCount(), 2);
    }
    CBlackString empty;
    std::string msg;
    ASSERT_TRUE(ReadTextFile(Write("empty.out", ""), TextReader::PlainOpen, empty, msg));
    // An empty file gives only the terminator, which still makes one line.
    EXPECT_EQ(empty.GetTextSize(), 1);
    EXPECT_EQ(empty.GetLineCount(), 1);
}

TEST_F(TextFile, FailedReadKeepsTheTextAndNamesTheFile) {
    CBlackString text;
    text.SetBufferSize(65536);
    text.Insert(0, "kept");
    std::string msg;
    const std::string missing = dir + "/Missing.DAT";
    // The read fails on a missing path, and the message is built around the path exactly as given.
    EXPECT_FALSE(ReadTextFile(missing, TextReader::PlainLoad, text, msg));
    EXPECT_EQ(msg, gbk("读取文件") + missing + gbk("时发生错误!\n"));
    EXPECT_EQ(std::string(text.Text()), "kept");
    // A directory fails the same way, and the loaded text is still left unchanged.
    EXPECT_FALSE(ReadTextFile(dir, TextReader::ColourReload, text, msg));  // a folder
    EXPECT_EQ(std::string(text.Text()), "kept");
}

// Saving writes the text as it was read: the file's own line ends, nothing added. A report as
// the programs write it (LF), a data file with CR LF, one without a final line end, an empty one.
TEST_F(TextFile, OpenSaveOpenKeepsTheBytes) {
    // Files with CR LF, with LF, with no final line end, and with no bytes at all.
    const std::string files[] = {
        gbk("第一章 总体\r\nNELEM=3\r\n\t;注释\r\nlast\r\n"),
        gbk("  荷载组合结果\n    1   -1135.655    22.500\n\n"),
        gbk("第一章 总体\r\nNELEM=3"),
        "",
    };
    for (TextReader reader : {TextReader::PlainOpen, TextReader::ColourOpen, TextReader::ColourLoad}) {
        for (const std::string& bytes : files) {
            const std::string p = Write("round.dat", bytes);
            for (int cycle = 0; cycle < 2; ++cycle) {
                CColorString text;
                std::string msg;
                // Starting from CrLf means the LF file only comes back unchanged if the read
                // reports the file's own line ends.
                LineEnds ends = LineEnds::CrLf;
                ASSERT_TRUE(ReadTextFile(p, reader, text, msg, {}, &ends));
                // The second cycle reads back the file just saved and must again give the same
                // bytes.
                ASSERT_TRUE(SaveTextFile(p, text, msg, ends)) << msg;
                EXPECT_EQ(Bytes(p), bytes) << int(reader) << " cycle " << cycle;
            }
        }
    }
}

// A text saved anew (no file read) has CR LF line ends; the NUL an older save left at the end is
// not written back.
TEST_F(TextFile, SaveWritesCrlfForANewTextAndNoNul) {
    CBlackString text;
    text.SetBufferSize(65536);
    text.Insert(0, gbk("第三章\nab\n\ncd"));
    const std::string p = dir + "/out.chk";
    std::string msg;
    // Saving with no line-end argument writes CR LF. Python checks the file has no NUL, that every
    // LF belongs to a CR LF and there are exactly three, and that the lines decode from GBK as
    // expected.
    ASSERT_TRUE(SaveTextFile(p, text, msg));
    const auto lines = test::RunPython(
        "b = open('" + p + "', 'rb').read()\n"
        "ok = b.count(b'\\0') == 0 and b.count(b'\\n') == b.count(b'\\r\\n') == 3\n"
        "print(ok, b.decode('gbk').split('\\r\\n'))\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "True ['第三章', 'ab', '', 'cd']");
    // A file saved earlier with a NUL after its text: the read reports CR LF, and the save writes
    // "ab\r\ncd" without the NUL.
    const std::string old = Write("old.dat", std::string("ab\r\ncd\0", 7));
    CBlackString read;
    LineEnds ends = LineEnds::Lf;
    ASSERT_TRUE(ReadTextFile(old, TextReader::PlainOpen, read, msg, {}, &ends));
    EXPECT_EQ(ends, LineEnds::CrLf);
    ASSERT_TRUE(SaveTextFile(old, read, msg, ends));
    EXPECT_EQ(Bytes(old), "ab\r\ncd");
    // Saving into a folder that does not exist fails and leaves a message.
    EXPECT_FALSE(SaveTextFile(dir + "/no/such/folder/x.dat", text, msg));
    EXPECT_FALSE(msg.empty());
}

// The path as the file system spells it: on Linux "/proj/data/bridge.dat" is another file.
TEST(TextFileTexts, OutputLinesShowThePathAsItIs) {
    const std::string path = gbk("/Proj/Data/丄Bridge.DAT");
    // The reader's output line takes the path with its case unchanged, and the save line does the
    // same.
    EXPECT_EQ(FormatOutputLine(ReaderTexts(TextReader::PlainOpen).outputLine, path),
              gbk("读取文件:</Proj/Data/丄Bridge.DAT>...\n"));
    EXPECT_EQ(ReaderTexts(TextReader::ColourLoad).progress, gbk("正在读入文件..."));
    EXPECT_EQ(ReaderTexts(TextReader::PlainLoad).progress, gbk("读入文件..."));
    EXPECT_EQ(SaveOutputLine(path), gbk("存储文件:</Proj/Data/丄Bridge.DAT>\n"));
}

}  // namespace
}  // namespace varl::scribekit
