// The editor documents: reading blocks, the readers' NUL rules, saving, and failed reads.
#include "frontend/scribeview/tests/fixture.h"

using namespace varl;
using namespace varl::scribeview;
using namespace varl::scribeview::test;

TEST(EditDocs, FileOf70000BytesGetsABlockOf131072) {
    const std::string bytes(70000, 'x');
    Editor<CBlackEditDoc, CBlackEditView> e(bytes, "big.txt");
    EXPECT_EQ(e.doc->Text().GetBufferSize(), 131072);
    EXPECT_EQ(e.doc->GetLength(), 70001);
}

// Open and save, and save under another name (另存为): the file's bytes stay as they were, a data
// file's CR LF and a report's LF alike, with no byte added; a second open and save writes them
// again.
TEST(EditDocs, OpenSaveOpenKeepsTheBytes) {
    const std::string files[] = {gbk("第一章 控制\r\n1 2 3\r\n\r\nover\r\n"),
                                 gbk("      组合结果\n    1   -1135.655\n    2     212.000\n")};
    for (const std::string& text : files) {
        for (int kind = 0; kind < 3; ++kind) {
            QTemporaryDir dir;
            const std::string path = WriteFile(dir, kind == 2 ? "varl-cmb.out" : "a.dat", text);
            EditServices s;
            std::unique_ptr<CEditDoc> d1, d2;
            if (kind == 0) d1 = std::make_unique<CBlackEditDoc>(s), d2 = std::make_unique<CBlackEditDoc>(s);
            else if (kind == 1) d1 = std::make_unique<CDataEditDoc>(s), d2 = std::make_unique<CDataEditDoc>(s);
            else d1 = std::make_unique<CCheckEditDoc>(s), d2 = std::make_unique<CCheckEditDoc>(s);
            std::string error;
            ASSERT_TRUE(d1->open(path, error));
            ASSERT_TRUE(d1->save(error)) << error;
            EXPECT_EQ(ReadFile(path), text) << kind;
            const std::string other = dir.filePath("copy.out").toStdString();
            ASSERT_TRUE(d1->save_to(other, error)) << error;
            EXPECT_EQ(ReadFile(other), text) << kind;
            ASSERT_TRUE(d2->open(other, error));
            EXPECT_EQ(TextOf(*d2), TextOf(*d1)) << kind;
            ASSERT_TRUE(d2->save(error));
            EXPECT_EQ(ReadFile(other), text) << kind;
        }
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
    // The output line names the path as the file system spells it.
    EXPECT_EQ(e.output.back(), gbk("正在读入文件:<") + missing + gbk(">...\n"));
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
    EXPECT_EQ(e.output.back(), gbk("正在更新文件:<") + e.path + gbk(">...\n"));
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

// Undoing back to the text as it was opened (or saved) makes the document unmodified again.
TEST(EditDocs, UndoBackToTheFileTextIsUnmodified) {
    Editor<CDataEditDoc, CColorEditView> e("abc\n", "u.dat");
    e.view->SetSelection(3, 3);
    e.view->OnChar('x');
    EXPECT_TRUE(e.doc->is_modified());
    e.view->OnEditUndo();
    EXPECT_FALSE(e.doc->is_modified());
    e.view->OnEditRedo();
    EXPECT_TRUE(e.doc->is_modified());
    std::string error;
    ASSERT_TRUE(e.doc->save(error)) << error;
    e.view->OnEditUndo();  // back to "abc", which is no longer the file's text
    EXPECT_TRUE(e.doc->is_modified());
    e.view->OnEditRedo();
    EXPECT_FALSE(e.doc->is_modified());
}

// A data file in another encoding: named as varl-in names it, the conversion offered by a question
// with its id; converted, the text is GBK and a save writes GBK; not converted, a file that is
// certainly not GBK is never written. The GBK bytes of 第一章 (B5DA D2BB D5C2) from the code table.
TEST(EditDocs, FileInAnotherEncodingIsNamedAndConvertedOnRequest) {
    const std::string gbkText = "\xB5\xDA\xD2\xBB\xD5\xC2 1\n";
    const std::string utf8 = "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0 1\r\n";
    const std::string utf16le("\xFF\xFE\x2C\x7B\x00\x4E\xE0\x7A\x20\x00\x31\x00\x0D\x00\x0A\x00", 16);
    struct Case {
        const char* name;
        std::string bytes;
        const char* named;  // the encoding's name in the question
        std::string converted;
        bool refusesUnconverted;
    } cases[] = {
        {"UTF-8", utf8, "UTF-8编码的文本", gbkText, true},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, "带字节顺序标记(BOM)的UTF-8文本", gbkText, true},
        {"UTF-16 with its mark", utf16le, "UTF-16编码的文本", gbkText, true},
        // ± (U+00B1) is A1C0 in GBK; its UTF-8 form C2 B1 could be GBK too (侣).
        {"UTF-8 without Chinese", "1 \xC2\xB1 2\r\n", "UTF-8编码的文本", "1 \xA1\xC0 2\n", false},
    };
    for (const Case& c : cases) {
        for (bool yes : {true, false}) {
            QTemporaryDir dir;
            const std::string path = WriteFile(dir, "enc.dat", c.bytes);
            platform::ScriptedModalUi ui;
            ui.answer_yes_no(yes);
            EditServices s;
            s.ui = &ui;
            CDataEditDoc doc(s);
            std::string error;
            ASSERT_TRUE(doc.open(path, error)) << c.name;
            ASSERT_FALSE(ui.asked().empty()) << c.name;
            EXPECT_EQ(ui.asked()[0].id, kConvertToGbkQuestion) << c.name;
            EXPECT_NE(ui.asked()[0].text.find(gbk(c.named)), std::string::npos) << c.name;
            EXPECT_EQ(doc.is_modified(), yes) << c.name;
            const bool saved = doc.save(error);
            if (yes) {
                EXPECT_EQ(TextOf(doc), c.converted) << c.name;
                ASSERT_TRUE(saved) << c.name << error;
                std::string crlf;
                for (char ch : c.converted) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
                EXPECT_EQ(ReadFile(path), crlf) << c.name;
            } else {
                EXPECT_EQ(saved, !c.refusesUnconverted) << c.name;
                if (c.refusesUnconverted) {
                    EXPECT_EQ(ReadFile(path), c.bytes) << c.name;
                }
            }
        }
    }
}

// GBK text, and ASCII, open without a question.
TEST(EditDocs, GbkFileOpensWithoutAQuestion) {
    for (const std::string& bytes : {gbk("第一章 控制\r\n"), std::string("1 2 3\r\n")}) {
        Editor<CDataEditDoc, CColorEditView> e(bytes, "g.dat");
        EXPECT_TRUE(e.ui.asked().empty());
        EXPECT_FALSE(e.doc->is_modified());
    }
}
