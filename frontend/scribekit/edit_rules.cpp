#include "frontend/scribekit/edit_rules.h"

#include <string>

#include "common/gbk.h"

namespace varl::scribekit {

namespace {

constexpr const char* kChapters[] = {"第一章", "第二章", "第三章", "第四章", "第五章",
                                     "第六章", "第七章", "第八章", "第九章", "第十章",
                                     "第十一章", "第十二章", "第十三章", "第十四章", "第十五章"};

void add_titles(CColorString& text, Colour colour) {
    for (const char* t : kChapters) text.AddTitle(gbk(t), colour);
}

}  // namespace

void InstallDataRules(CColorString& text) {
    text.AddComment(";", "\n", kDataCommentColour);
    text.AddComment("\"", "\"", kDataCommentColour);
    text.AddComment("'", "'", kDataCommentColour);
    add_titles(text, kDataTitleColour);
    text.AddTitle("Chapter", kDataTitleColour);
    text.AddTitle("CHAPTER", kDataTitleColour);
    for (const char* k : {"OVER", "over", "END", "end"}) text.AddKeyword(k, kKeywordColour);
}

void InstallCheckRules(CColorString& text) {
    add_titles(text, kCheckChapterColour);
    text.AddTitle(gbk("错误!"), 0x0000E1);
    text.AddTitle(gbk("警告:"), 0xFF00E1);
    text.AddTitle(gbk("???警告:"), 0xFF00E1);
    text.AddTitle(gbk("原始数据文件名:"), 0x009100);
    text.AddTitle(gbk("该结果对应的原始数据文件:"), 0x009100);
    text.AddTitle(gbk("软件VARL中的限制："), 0xFF00FF);
    // The input control names that the check report echoes (repeats as listed).
    static constexpr const char* kNames[] = {
        "ASDAT", "IDIATP", "IELEM", "ILINE", "ISECT", "ISTEL", "IMATE", "INS", "JSECT", "NDISP", "NELEM",
        "NEHING", "NERGD", "NERMV", "NGROUP", "NLINE", "NLVLD", "IELOD", "ILDTP", "NMATE", "NPOIN",
        "NPDEK", "NPMSU", "MPSTAG", "NPPUSH", "NPDIA", "NPCHK", "NREACT", "NSUPP", "NSECT", "NSECTi",
        "NSECTj", "NSUPT", "NSTAGE", "NSTLG", "NSTLM", "NSTEL", "NSPLD", "NTURN", "SDATE", "EDATE",
        "NSDIS", "NERMV", "IFOUT", "NELOD", "NPDIS", "NDIATP", "NDIAPH", "NDIA", "ISTLG", "ISTLM",
        "NS", "IPRES", "IRMV", "ITENS", "IFTEMP", "IFCREEP", "IFSHRINK", "INODE", "IGROUP", "NPIGR",
        "IPDIS", "ISTAGE", "IPDEK", "ifliv", "IPOIN", "JPOIN", "IAUTO", "DATEI", "NPRGD", "IPSPT",
        "IASM", "IRMV", "ISUPT", "I", "IPIGR", "IPCHK", "IPDIA", "IPOIN", "ISUPP", "ISTEEL"};
    static_assert(std::size(kNames) == 81);
    for (const char* k : kNames) text.AddKeyword(k, kKeywordColour);
}

}  // namespace varl::scribekit
