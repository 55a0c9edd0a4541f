// GBK text: every text the system shows or writes is held as GBK bytes in a std::string.
// Source literals are UTF-8 and are converted once with gbk(); the terminal and the file
// system see UTF-8 (gbk_to_utf8). Widths, padding and cuts always count GBK bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varl {

// Converts UTF-8 to GBK. Throws std::runtime_error when the text holds a character GBK cannot
// represent (a programming error for literals; use try_utf8_to_gbk for outside input).
std::string gbk(std::string_view utf8);

// A message from a UTF-8 format literal whose first "%s" is replaced by a GBK argument (a path or a
// name), in GBK.
std::string gbk_message(std::string_view utf8_format, std::string_view gbk_arg);

// Converts UTF-8 to GBK, or nothing when the text is not valid UTF-8 or not representable in GBK.
std::optional<std::string> try_utf8_to_gbk(std::string_view utf8);

// Converts UTF-8 (a file-system path, a system message) to GBK for a message; the bytes unchanged
// when they are not valid UTF-8 or GBK cannot represent them.
std::string gbk_or_unchanged(std::string_view utf8);

// Converts GBK to UTF-8. Bytes that do not form a GBK character become '?'.
std::string gbk_to_utf8(std::string_view gbk_text);

// Converts GBK to UTF-8, or nothing when the bytes are not valid GBK.
std::optional<std::string> try_gbk_to_utf8(std::string_view gbk_text);

// True for a byte that begins a double-byte GBK character.
inline bool gbk_lead_byte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// True for a byte that may follow a lead byte as the second byte of a double-byte GBK character.
inline bool gbk_trail_byte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// The largest length <= n at which the text can be cut without splitting a double-byte character.
std::size_t gbk_cut_length(std::string_view gbk_text, std::size_t n);

// The text blank-padded or cut (at a character boundary, then padded) to exactly `width` bytes.
std::string gbk_fit(std::string_view gbk_text, std::size_t width);

// The text without trailing blanks (byte 0x20 only).
std::string_view trim_right(std::string_view s);

// The encodings a text file meant to be GBK is often saved in by mistake.
enum class ForeignEncoding {
    None,     // nothing says the text is not GBK
    Utf8Bom,  // begins with the UTF-8 byte-order mark EF BB BF
    Utf8,     // valid UTF-8 holding Chinese characters (U+2E80..U+9FFF, U+FF00..U+FFEF)
    Utf16,    // a UTF-16 byte-order mark (FF FE or FE FF), or NUL bytes at every other position
    Utf8Other,  // valid UTF-8 with characters beyond ASCII, none of them Chinese: GBK text can be
                // that too (a few Chinese characters whose GBK bytes happen to form UTF-8), so only
                // a reader that asks the user takes it for UTF-8
};

// Judges the encoding from the first bytes of a file (a few KiB are plenty). Chinese text in GBK
// is practically never valid UTF-8: a GBK double-byte character rarely forms a UTF-8 sequence, and
// a whole text of them never does. A sequence cut off at the end of `head` is no fault.
ForeignEncoding foreign_text_encoding(std::string_view head);

// True for the encodings that GBK text practically never shows: the UTF-8 mark, UTF-16 and UTF-8
// holding Chinese characters.
bool certainly_foreign(ForeignEncoding e);

// How messages name the encoding (UTF-8 text, e.g. "UTF-8编码的文本"); empty for None.
std::string_view foreign_encoding_name(ForeignEncoding e);

// The whole text of a file in encoding `e` (as judged by foreign_text_encoding) converted to GBK,
// its byte-order mark dropped; UTF-16 without a mark is read in the byte order its NUL bytes show.
// Nothing when the bytes are not valid in that encoding or hold a character GBK cannot represent.
std::optional<std::string> foreign_text_to_gbk(std::string_view bytes, ForeignEncoding e);

}  // namespace varl
