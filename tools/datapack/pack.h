// The whole data pack: every file the program reads, by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

struct PackFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Every file of the pack, sorted by name (byte order).
std::vector<PackFile> build_pack();

// Writes the pack into `dir` (created if missing). False with `error` set
// when a file cannot be written.
bool write_pack(const std::string& dir, std::string& error);

// FNV-1a (64-bit) over each file's name, a zero byte, its size as 8 bytes
// little-endian and its bytes, in name order: one number for the whole pack.
uint64_t pack_checksum(const std::vector<PackFile>& files);

}  // namespace pack
