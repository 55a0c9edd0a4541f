// The analysis programs' files: sequential text files, sequential record files, direct-access
// files and binary streams of 4-byte words, with the four ways of opening them.
//
// Every failure (a missing file, a read past the end, a record shorter than the read, a damaged
// record frame, a failed write) throws varl::FileError, whose message names the file and the
// record, word or line.
//
// Paths are file-system paths (UTF-8) as given; resolving system names is the caller's part.
// All binary items are little-endian, reals IEEE single or double, whatever the host.
//
// Opening: Existing opens for reading and writing, or for reading only when the file may not be
// written (a write then throws). A file opened with CreateNew, or created by CreateIfMissing, is
// registered with RunFiles::begun; close() leaves it registered, close_and_delete() removes the
// file and its registration.
//
// One header per kind of file, each over the shared base of open_file.h: text_file.h,
// record_file.h (with records.h, the records' builder and reader), direct_file.h, stream_file.h.
#pragma once

#include "analysis/runtime/direct_file.h"
#include "analysis/runtime/open_file.h"
#include "analysis/runtime/record_file.h"
#include "analysis/runtime/records.h"
#include "analysis/runtime/stream_file.h"
#include "analysis/runtime/text_file.h"
