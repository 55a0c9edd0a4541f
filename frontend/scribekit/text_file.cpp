/*
 * Moves a document's text between disk and memory. ReadTextFile checks the path and size, reads
 * every byte, lets the optional decoder rewrite them, notes the first line end, folds CR LF into
 * LF and applies the reader's NUL rule. Only after all of that succeeds does it copy the result
 * into a block sized by TextBlockSize. SaveTextFile does the reverse: it puts a CR back before
 * each LF when asked and hands the bytes to an atomic write. The message helpers share with_path.
 */
#include "frontend/scribekit/text_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "common/gbk.h"
#include "common/path_pth.h"

namespace varl::scribekit {

namespace {

std::string with_path(std::string_view fmt, std::string_view path) {
    std::string out(fmt);
    // Only the first %s is filled, so a path that itself contains %s is never expanded a second
    // time; a format without %s comes back as it was.
    const std::size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, path);
    return out;
}

// Text mode: a carriage return followed by a line feed arrives as the line feed.
std::string from_text_mode(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    // A CR is dropped only when an LF follows it: "a\r\nb" becomes "a\nb", while a lone CR or a CR
    // as the last byte stays.
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) out += raw[i];
    return out;
}

}  // namespace

TextReaderTexts ReaderTexts(TextReader reader) {
    switch (reader) {
    case TextReader::PlainOpen:
    case TextReader::ColourOpen: return {gbk("读取文件..."), gbk("读取文件:<%s>...\n")};
    case TextReader::PlainLoad: return {gbk("读入文件..."), gbk("正在读入文件:<%s>...\n")};
    case TextReader::ColourLoad: return {gbk("正在读入文件..."), gbk("正在读入文件:<%s>...\n")};
    case TextReader::PlainReload:
    case TextReader::ColourReload: return {gbk("正在更新文件..."), gbk("正在更新文件:<%s>...\n")};
    }
    // Reached only by a value outside the enumerators; it yields empty texts.
    return {};
}

int TextBlockSize(long long fileLength) {
    // This always rounds up past the length. With step S, 0 bytes get S and exactly S bytes get
    // 2S, so the terminating NUL always has room.
    return static_cast<int>((fileLength / CStringEx::kBlockStep + 1) * CStringEx::kBlockStep);
}

std::string FormatOutputLine(std::string_view fmt, std::string_view pathGbk) { return with_path(fmt, pathGbk); }

std::string ReadErrorMessage(std::string_view pathGbk) { return with_path(gbk("读取文件%s时发生错误!\n"), pathGbk); }
std::string SaveOutputLine(std::string_view pathGbk) { return FormatOutputLine(gbk("存储文件:<%s>\n"), pathGbk); }

LineEnds DetectLineEnds(std::string_view bytes) {
    const std::size_t lf = bytes.find('\n');
    // Only the first LF is looked at. An LF at byte 0 gives Lf, and bytes with no LF at all give
    // CrLf.
    return lf == std::string_view::npos || (lf > 0 && bytes[lf - 1] == '\r') ? LineEnds::CrLf : LineEnds::Lf;
}

bool ReadTextFile(std::string_view pathGbk, TextReader reader, CLineText& text, std::string& message,
                  const RawDecoder& decode, LineEnds* ends) {
    const auto pathUtf8 = try_gbk_to_utf8(pathGbk);
    std::error_code ec;
    if (!pathUtf8 || !std::filesystem::is_regular_file(*pathUtf8, ec)) {
        message = ReadErrorMessage(pathGbk);
        return false;
    }
    // Offsets are int: a file the text block cannot address is refused, not cut.
    constexpr long long kLargest = std::numeric_limits<int>::max() - 2LL * CStringEx::kBlockStep;
    const auto measured = std::filesystem::file_size(*pathUtf8, ec);
    // A failed measurement does not refuse the file here; the bytes actually read are checked
    // below.
    if (!ec && static_cast<long long>(measured) > kLargest) {
        message = ReadErrorMessage(pathGbk);
        return false;
    }
    std::ifstream in(*pathUtf8, std::ios::binary);
    std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reaching the end also sets failbit, so a read counts as failed only short of eof. The size
    // is checked again because the file may have grown after it was measured.
    if ((!in.eof() && in.fail()) || static_cast<long long>(raw.size()) > kLargest) {
        message = ReadErrorMessage(pathGbk);
        return false;
    }
    // The decoder runs first, so the line ends and NULs handled below are those of the converted
    // bytes.
    if (decode) decode(raw);
    if (ends) *ends = DetectLineEnds(raw);
    std::string content = from_text_mode(raw);
    if (!content.empty() && content.back() == '\0') content.pop_back();  // the saved terminator
    // Only ColourOpen keeps interior NULs; every other reader turns each one into a blank.
    if (reader != TextReader::ColourOpen)
        for (char& c : content)
            if (c == '\0') c = ' ';
    // The block holds the whole file, also one that grew since it was measured.
    const long long bytes = std::max<long long>(ec ? 0 : static_cast<long long>(measured), static_cast<long long>(raw.size()));
    // The text is touched only here, after every check has passed, so a failed read leaves it
    // whole.
    text.ClearContents();
    text.SetBufferSize(TextBlockSize(bytes));
    std::memcpy(text.GetData(), content.data(), content.size());
    // The length counts the terminator: 5 bytes of content give a length of 6.
    text.SetLength(static_cast<int>(content.size()) + 1);
    text.GetData()[content.size()] = '\0';
    text.Reset();
    return true;
}

bool SaveTextFile(std::string_view pathGbk, const CStringEx& text, std::string& message, LineEnds ends) {
    const auto pathUtf8 = try_gbk_to_utf8(pathGbk);
    if (!pathUtf8) {
        message = save_failure_message(pathGbk, "路径不是GBK编码的文字");
        return false;
    }
    std::string bytes;
    const int length = text.TextLength();
    // One extra byte per 16 is reserved as room for the CRs added below; the string still grows if
    // more are needed.
    bytes.reserve(static_cast<std::size_t>(length) + static_cast<std::size_t>(length) / 16);
    for (int i = 0; i < length; ++i) {
        // With CrLf, "a\nb" is written as "a\r\nb"; with Lf the bytes go out as they are.
        if (text.GetAt(i) == '\n' && ends == LineEnds::CrLf) bytes += '\r';
        bytes += text.GetAt(i);
    }
    try {
        write_file_atomically(*pathUtf8, bytes);
    } catch (const FileWriteError& e) {
        message = save_failure_message(pathGbk, write_failure_reason(e));
        return false;
    } catch (const std::runtime_error&) {
        message = save_failure_message(pathGbk, "不是普通文件");
        return false;
    }
    // Cleared on success, so a message from an earlier failure does not linger.
    message.clear();
    return true;
}

}  // namespace varl::scribekit
