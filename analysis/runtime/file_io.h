// The run-time's own helpers shared by the kinds of file (not for the programs): the checks of
// reals for infinities and NaNs, little-endian conversion, opening with the run's register,
// positioning and writing a stdio stream, and the names of records in messages.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/runtime/open_file.h"
#include "analysis/runtime/records.h"

namespace varl::detail {

// Whether v holds an infinity or a NaN (a real whose exponent bits are all ones): sixteen reals
// at a time without a branch (a loop of a fixed count the compiler turns into vector operations),
// since nearly every record written is finite throughout.
template <typename T>
inline bool any_non_finite(std::span<const T> v) {
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    constexpr Bits kExponent = static_cast<Bits>(sizeof(T) == 4 ? 0x7f800000ull : 0x7ff0000000000000ull);
    constexpr std::size_t kGroup = 16;
    const std::size_t whole = v.size() - v.size() % kGroup;
    unsigned found = 0;
    for (std::size_t i = 0; i < whole; i += kGroup)
        for (std::size_t k = 0; k < kGroup; ++k)
            found |= (std::bit_cast<Bits>(v[i + k]) & kExponent) == kExponent ? 1u : 0u;
    for (std::size_t i = whole; i < v.size(); ++i)
        found |= (std::bit_cast<Bits>(v[i]) & kExponent) == kExponent ? 1u : 0u;
    return found != 0;
}

// The index of the first real of v that is an infinity or a NaN; v.size() when every one is finite.
template <typename T>
inline std::size_t first_non_finite(std::span<const T> v) {
    if (!any_non_finite(v)) return v.size();
    return static_cast<std::size_t>(std::find_if(v.begin(), v.end(), [](T x) { return !std::isfinite(x); }) -
                                    v.begin());
}

inline constexpr std::size_t kStdioBuffer = 1 << 16;
inline constexpr std::int64_t kMaxRecordBytes = 0x7fffffff;  // largest length a 4-byte marker can hold
// A record of a sequential record file: its length in a marker of 4 bytes before and after it.
inline constexpr std::size_t kMarkBytes = 4;
inline constexpr long kFrameBytes = 2 * kMarkBytes;

enum Last { kNone = 0, kRead = 1, kWrite = 2 };

// The message of errno.
std::string sys_error();

// ---- little-endian conversion ----

inline std::uint32_t swap32(std::uint32_t v) {
    return __builtin_bswap32(v);
}
inline std::uint64_t swap64(std::uint64_t v) {
    return __builtin_bswap64(v);
}

template <class T>
inline void store_le(unsigned char* p, T v) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(T) == 4) {
            v = std::bit_cast<T>(swap32(std::bit_cast<std::uint32_t>(v)));
        } else {
            v = std::bit_cast<T>(swap64(std::bit_cast<std::uint64_t>(v)));
        }
    }
    std::memcpy(p, &v, sizeof(T));
}

template <class T>
inline T load_le(const unsigned char* p) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    T v;
    std::memcpy(&v, p, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(T) == 4) {
            v = std::bit_cast<T>(swap32(std::bit_cast<std::uint32_t>(v)));
        } else {
            v = std::bit_cast<T>(swap64(std::bit_cast<std::uint64_t>(v)));
        }
    }
    return v;
}

template <class T>
inline void append_le(std::vector<unsigned char>& d, std::span<const T> v) {
    const std::size_t at = d.size();
    d.resize(at + v.size() * sizeof(T));
    if constexpr (std::endian::native == std::endian::little) {
        if (!v.empty()) std::memcpy(d.data() + at, v.data(), v.size() * sizeof(T));
    } else {
        for (std::size_t i = 0; i < v.size(); ++i) store_le(d.data() + at + i * sizeof(T), v[i]);
    }
}

template <class T>
inline void copy_from_le(std::span<T> out, const unsigned char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        if (!out.empty()) std::memcpy(out.data(), p, out.size() * sizeof(T));
    } else {
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = load_le<T>(p + i * sizeof(T));
    }
}

// ---- opening, positioning, writing ----

struct Opened {
    std::FILE* f = nullptr;
    bool read_only = false;
    bool created = false;
    long long size = 0;
};

// Opens the file in the given mode; with a buffer, stdio uses it (it must outlive the FILE). A
// file created is registered with RunFiles before a stop signal can end the run.
Opened open_file(const std::string& path, OpenMode mode, char* buffer);
void seek_to(std::FILE* f, long long pos, const std::string& path);
void write_bytes(std::FILE* f, const void* p, std::size_t n, const std::string& path);
[[noreturn]] void throw_read_only(const std::string& path);

// ---- names of records ----

// The head of the name of a record of a record or direct-access file: "record " <number> " of <path>".
inline const RecordReader::NamePart& record_name_head() {
    static const RecordReader::NamePart head = std::make_shared<const std::string>("record ");
    return head;
}

inline RecordReader::NamePart record_name_tail(const std::string& path) {
    return std::make_shared<const std::string>(" of " + path);
}

}  // namespace varl::detail
