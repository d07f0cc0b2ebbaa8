// Port I/O: the ports the front end and the library touch, each routed to
// the device behind it. Unknown ports read FFh (nothing answers).
#include "machine.h"
#include "machine_internal.h"

namespace emu {

void outp(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C7:
      internal::dac_read_index(value);
      break;
    case 0x3C8:
      internal::dac_write_index(value);
      break;
    case 0x3C9:
      internal::dac_write_data(value);
      break;
    case 0x61:
      internal::keyboard_port_write(value);
      break;
    case 0x20:
      internal::pic_command(value);
      break;
    default:
      break;
  }
}

uint8_t inp(uint16_t port) {
  switch (port) {
    case 0x3C9:
      return internal::dac_read_data();
    case 0x60:
    case 0x61:
      return internal::keyboard_port_read(port);
    default:
      return 0xFF;
  }
}

}  // namespace emu
