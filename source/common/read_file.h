// Reading a small file whole (a settings file, a script, a file of pad
// mappings, a hand-off file), with a cap on its size checked as it is read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "files.h"

namespace common {

enum class ReadFile { Read, CannotOpen, CannotRead, TooLarge };

// Reads the rest of the open file `f` into `bytes` (a std::string or a
// vector of bytes), at most `limit` bytes: a longer file is TooLarge, with
// its first limit + 1 bytes in `bytes`, so that a check of the size still
// sees it. The caller closes `f`.
template <class Bytes>
ReadFile read_stream(std::FILE* f, size_t limit, Bytes& bytes) {
  bytes.resize(limit + 1);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  if (std::ferror(f) != 0) return ReadFile::CannotRead;
  return bytes.size() > limit ? ReadFile::TooLarge : ReadFile::Read;
}

// The same for the file at `path`, opened as platform::open_regular_file
// opens it (a pipe or a device never holds the reader up) and closed again.
// CannotOpen leaves errno set.
template <class Bytes>
ReadFile read_regular_file(const std::string& path, size_t limit, Bytes& bytes) {
  bytes.clear();
  std::FILE* f = platform::open_regular_file(path.c_str());
  if (f == nullptr) return ReadFile::CannotOpen;
  const ReadFile result = read_stream(f, limit, bytes);
  std::fclose(f);
  return result;
}

}  // namespace common
