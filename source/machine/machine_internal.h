// Wiring between the parts of the emulated PC; not for other layers.
#pragma once

#include <cstdint>

namespace emu::internal {

void dac_write_index(uint8_t v);
void dac_read_index(uint8_t v);
void dac_write_data(uint8_t v);
uint8_t dac_read_data();
void vga_reset();

void keyboard_port_write(uint8_t v);        // port 61h
uint8_t keyboard_port_read(uint16_t port);  // ports 60h and 61h
void pic_command(uint8_t v);                // port 20h
void keyboard_reset();
// Delivers the scheduled and host input due at `tick`.
void deliver_due_input(int32_t tick);
// The input script has run out and nothing can type any more: every item
// delivered, no byte queued (the host's keys do not count in script mode).
bool input_ran_out();

void clock_reset(bool virtual_clock);
int32_t last_tick();
void clock_start(bool virtual_clock);

void heap_reset();
// Forgets the snapshots the run made (state.cpp).
void snapshots_reset();

bool booted();
// The attached host: serviced at every service point.
void host_service(uint32_t wait_ms);
bool host_attached();
bool host_can_type();
// Acts on a quit request at a service point.
void check_quit();

}  // namespace emu::internal
