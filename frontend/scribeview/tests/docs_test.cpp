// The editor documents: reading blocks, the readers' NUL rules, saving, and failed reads.
#include "frontend/scribeview/tests/fixture.h"

using namespace varl;
using namespace varl::scribeview;
using namespace varl::scribeview::test;

namespace {

// Checks a saved file with Python: every line feed follows a carriage return, exactly one NUL
// and it is the last byte; prints the text between as hex.
const char* kSaveCheck = R"(
import sys
b = open(sys.argv[1], 'rb').read()
assert b.endswith(b'\0') and b.count(b'\0') == 1, 'NUL'
body = b[:-1]
assert body.count(b'\n') == body.count(b'\r\n'), 'CRLF'
print(body.replace(b'\r\n', b'\n').hex())
)";

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

TEST(EditDocs, FileOf70000BytesGetsABlockOf131072) {
    const std::string bytes(70000, 'x');
    Editor<CBlackEditDoc, CBlackEditView> e(bytes, "big.txt");
    EXPECT_EQ(e.doc->Text().GetBufferSize(), 131072);
    EXPECT_EQ(e.doc->GetLength(), 70001);
}

// Open, save, open again: the same text, and the second save writes the same bytes as the first.
TEST(EditDocs, OpenSaveOpenKeepsTheBytes) {
    const std::string text = gbk("第一章 控制\r\n1 2 3\r\n\r\nover\r\n");
    for (int kind = 0; kind < 2; ++kind) {
        QTemporaryDir dir;
        const std::string path = WriteFile(dir, "a.dat", text);
        EditServices s;
        std::unique_ptr<CEditDoc> d1, d2;
        if (kind == 0) d1 = std::make_unique<CBlackEditDoc>(s), d2 = std::make_unique<CBlackEditDoc>(s);
        else d1 = std::make_unique<CDataEditDoc>(s), d2 = std::make_unique<CDataEditDoc>(s);
        std::string error;
        ASSERT_TRUE(d1->open(path, error));
        ASSERT_TRUE(d1->save(error)) << error;
        const std::string first = ReadFile(path);
        ASSERT_TRUE(d2->open(path, error));
        EXPECT_EQ(TextOf(*d2), TextOf(*d1)) << kind;
        ASSERT_TRUE(d2->save(error));
        EXPECT_EQ(ReadFile(path), first) << kind;
        // Python: CRLF line ends, one trailing NUL, and the text as read in text mode.
        const std::string hex = RunPython(kSaveCheck, path);
        std::string expect;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) expect += text[i];
        static const char* d = "0123456789abcdef";
        std::string ehex;
        for (unsigned char c : expect) ehex += d[c >> 4], ehex += d[c & 15];
        EXPECT_EQ(hex, ehex + "\n") << kind;
    }
}

// A NUL inside the file: the plain reader shows a blank, the colour open keeps it; a saved
// file's final NUL is no part of the text for either.
TEST(EditDocs, NulRuleOfEachReader) {
    const std::string inner = std::string("ab\0cd", 5);
    Editor<CBlackEditDoc, CBlackEditView> plain(inner, "p.txt");
    EXPECT_EQ(TextOf(*plain.doc), "ab cd");
    Editor<CDataEditDoc, CColorEditView> colour(inner, "c.dat");
    EXPECT_EQ(TextOf(*colour.doc), inner);
    EXPECT_TRUE(colour.doc->LoadFile(colour.path));
    EXPECT_EQ(TextOf(*colour.doc), "ab cd");

    Editor<CDataEditDoc, CColorEditView> saved(std::string("xy\r\n\0", 5), "s.dat");
    EXPECT_EQ(TextOf(*saved.doc), "xy\n");
    EXPECT_EQ(saved.doc->GetLength(), 4);
}

// A load of a missing file: the message names it, text, path, history and views stay.
TEST(EditDocs, FailedLoadLeavesEverything) {
    Editor<CDataEditDoc, CColorEditView> e("one\ntwo\n", "keep.dat");
    e.view->SetSelection(0, 0);
    e.view->OnChar('Z');
    ASSERT_TRUE(e.doc->CanUndo());
    const std::string missing = e.dir.filePath("Missing.DAT").toStdString();
    EXPECT_FALSE(e.doc->load(missing));
    EXPECT_EQ(TextOf(*e.doc), "Zone\ntwo\n");
    EXPECT_EQ(e.doc->path(), e.path);
    EXPECT_TRUE(e.doc->CanUndo());
    ASSERT_EQ(e.ui.asked().size(), 1u);
    EXPECT_EQ(e.ui.asked()[0].text, gbk("读取文件") + missing + gbk("时发生错误!\n"));
    // The output line names the path in small letters.
    EXPECT_EQ(e.output.back(), gbk("正在读入文件:<") + Lower(missing) + gbk(">...\n"));
}

// A reload replaces the text and forgets the history (its offsets belong to the old text).
TEST(EditDocs, ReloadClearsTheHistory) {
    Editor<CBlackEditDoc, CBlackEditView> e("abc\n", "r.txt");
    e.view->OnChar('x');
    ASSERT_TRUE(e.doc->CanUndo());
    WriteFile(e.dir, "r.txt", "longer text\n");
    EXPECT_TRUE(e.doc->reload());
    EXPECT_EQ(TextOf(*e.doc), "longer text\n");
    EXPECT_FALSE(e.doc->CanUndo());
    EXPECT_FALSE(e.doc->is_modified());
    EXPECT_EQ(e.output.back(), gbk("正在更新文件:<") + Lower(e.path) + gbk(">...\n"));
}

// A load of a shorter file with the caret beyond its end: the caret comes back into the text
// and typing goes on there.
TEST(EditDocs, LoadOfAShorterFileKeepsTheViewInside) {
    Editor<CDataEditDoc, CColorEditView> e(std::string(500, 'a') + "\n", "long.dat");
    e.view->SetSelection(100, 400);
    const std::string other = WriteFile(e.dir, "short.dat", gbk("x中"));
    ASSERT_TRUE(e.doc->load(other));
    EXPECT_EQ(e.view->Caret(), 3);
    EXPECT_EQ(e.view->SelStart(), e.view->SelEnd());
    EXPECT_EQ(e.doc->path(), e.path);  // loading keeps the document's name
    e.view->OnChar('!');
    EXPECT_EQ(TextOf(*e.doc), gbk("x中!"));
    e.Paint();
}
