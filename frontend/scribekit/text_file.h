// Text files of the editor documents. On disk a line ends with carriage return and line feed or
// with a line feed alone (a report written on Linux), and a save writes the line ends the file was
// read with; in memory a line ends with a line feed. Reading takes the
// whole file (a report that grew since it was measured included) into a fresh text, so that a
// failed read leaves the document's text as it was. Paths are GBK, as everywhere in the system.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "frontend/scribekit/line_text.h"

namespace varl::scribekit {

// The document readers: the plain document's open, load and reload, and the colouring
// document's. They differ in their texts and in what they make of NUL bytes.
enum class TextReader { PlainOpen, PlainLoad, PlainReload, ColourOpen, ColourLoad, ColourReload };

struct TextReaderTexts {
    std::string progress;    // the progress bar's text
    std::string outputLine;  // the output-window line, with %s for the path
};

TextReaderTexts ReaderTexts(TextReader reader);

// The block a document gives a file of `fileLength` bytes: whole 64 KiB steps, one more than
// the file needs.
int TextBlockSize(long long fileLength);

// fmt with its %s replaced by the path as the file system spells it.
std::string FormatOutputLine(std::string_view fmt, std::string_view pathGbk);

// "读取文件%s时发生错误!\n" with the path.
std::string ReadErrorMessage(std::string_view pathGbk);
// The save's output-window line.
std::string SaveOutputLine(std::string_view pathGbk);

// How the lines of a file end on disk. A text read keeps what its file had (the first line end
// decides); a new text, and a file without a line end, take CR LF.
enum class LineEnds { CrLf, Lf };
LineEnds DetectLineEnds(std::string_view bytes);

// Reads the file in text mode into `text` (emptied first) with the reader's NUL rule:
// - plain readers: a NUL at the very end (a terminator written after the text) is dropped, any
//   other NUL becomes a blank;
// - colouring open: NUL bytes are kept, a NUL at the very end is the text's terminator;
// - colouring load and reload: a NUL at the very end is the terminator, any other becomes a
//   blank (the text after it is kept).
// `decode`, when given, sees the file's bytes first and may replace them (a file in another
// encoding converted to GBK).
// `ends`, when given, receives the file's line ends.
// Returns false with `message` set when the file cannot be read; `text` is then unchanged.
using RawDecoder = std::function<void(std::string& bytes)>;
bool ReadTextFile(std::string_view pathGbk, TextReader reader, CLineText& text, std::string& message,
                  const RawDecoder& decode = {}, LineEnds* ends = nullptr);

// Writes the text (without the terminating NUL it has in memory) with each line feed written as
// `ends` says. The file is written beside its place and renamed over it, so a failed save leaves
// the old file whole; an existing file keeps its mode. Returns false with `message` set on
// failure: the save error and a line with its reason.
bool SaveTextFile(std::string_view pathGbk, const CStringEx& text, std::string& message,
                  LineEnds ends = LineEnds::CrLf);

}  // namespace varl::scribekit
