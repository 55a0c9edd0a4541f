// Refusal of numbers that a report cannot show. While it is on, fformat and list_write
// (format.h) throw UnwritableValueError where they would write NaN, Infinity or a field of
// asterisks for a number, so that no report of a program shows a number that is not one. The
// program shell turns it on for a run; off (the default), the writes are gfortran's, byte for byte.
#pragma once

#include "analysis/runtime/format.h"

namespace varl {

// A real that is not finite (NaN, an infinity), or a value too wide for its field, met by a write
// while such values are refused. The message names the value, the item and the format.
class UnwritableValueError : public FormatError {
public:
    using FormatError::FormatError;
};

// Turns the refusal on or off; returns the former setting.
bool refuse_unwritable_values(bool on);

// The setting for a scope, restored at its end: ScopedUnwritableValues(false) lets a message quote
// a value that a report would refuse (a pivot that is NaN).
class ScopedUnwritableValues {
public:
    explicit ScopedUnwritableValues(bool refuse) : before_(refuse_unwritable_values(refuse)) {}
    ~ScopedUnwritableValues() { refuse_unwritable_values(before_); }
    ScopedUnwritableValues(const ScopedUnwritableValues&) = delete;
    ScopedUnwritableValues& operator=(const ScopedUnwritableValues&) = delete;

private:
    bool before_;
};

}  // namespace varl
