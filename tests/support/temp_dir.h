// The scratch folder of every test: a fresh directory of its own under the
// system's temporary directory (mode 0700), removed with everything in it
// when the object goes, and a guard that makes a folder the current
// directory for a while; and the writing of a whole file. Standard C++
// only, so that it serves every system the tests run on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fftest {

// Writes `bytes` as the whole file at `path`, in place of what was there.
inline void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  write_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

class TempDir {
 public:
  TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 pick(seed());
    std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      std::string name = "fightfront-";
      for (int i = 0; i < 8; ++i) name += kLetters[letter(pick)];
      std::error_code ec;
      // create_directory is false for a name that exists: take another.
      if (std::filesystem::create_directory(base / name, ec)) {
        std::filesystem::permissions(base / name, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
        path_ = (base / name).string();
      }
    }
  }
  // A test may leave folders read-only: they are made writable again first.
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    const auto writable = [&ec](const std::filesystem::path& p) {
      std::filesystem::permissions(p, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    };
    writable(path_);
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) writable(it->path());
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Empty when no folder could be made.
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes `bytes` as the file `name` of the folder; its path.
  std::string write(const std::string& name, std::string_view bytes) const {
    write_file(file(name), bytes);
    return file(name);
  }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    write_file(file(name), bytes);
    return file(name);
  }

 private:
  std::string path_;
};

// `dir` is the current directory while the object lives; the one before
// comes back afterwards.
class CurrentDir {
 public:
  explicit CurrentDir(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CurrentDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }
  CurrentDir(const CurrentDir&) = delete;
  CurrentDir& operator=(const CurrentDir&) = delete;

 private:
  std::filesystem::path old_;
};

}  // namespace fftest
