#include "streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

void open_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is the closed one.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

void utf8_arguments(int& /*argc*/, char**& /*argv*/) {}

}  // namespace platform
