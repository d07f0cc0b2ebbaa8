#include "startup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host.h"
#include "machine.h"
#include "record.h"
#include "script.h"
#include "settings.h"

namespace app {

namespace {

std::string record_path;

// At exit, before the state file: the recording closed and renamed.
int close_recording(int code) {
  if (!record_close()) {
    std::fprintf(stderr, "fightfront: cannot write the record file %s\n", record_path.c_str());
    return 5;
  }
  return code;
}

host::HostConfig host_config(const Options& opt) {
  host::HostConfig config;
  config.video = opt.video == Options::Video::Window     ? host::HostConfig::Video::Window
                 : opt.video == Options::Video::Headless ? host::HostConfig::Video::Headless
                                                         : host::HostConfig::Video::Default;
  config.scale = opt.scale;
  config.fullscreen = opt.fullscreen;
  add_host_settings(config);
  return config;
}

}  // namespace

void start_machine(const Options& opt) {
  if (!opt.data_dir.empty() && chdir(opt.data_dir.c_str()) != 0) {
    std::fprintf(stderr, "fightfront: --data %s: %s\n", opt.data_dir.c_str(), std::strerror(errno));
    std::exit(64);
  }

  if (!opt.input.empty()) {
    std::vector<ScriptItem> items;
    std::string error;
    if (!load_script(opt.input, items, error)) {
      std::fprintf(stderr, "fightfront: %s\n", error.c_str());
      std::exit(64);
    }
    for (const ScriptItem& item : items) {
      if (item.kind == ScriptItem::Kind::Byte)
        emu::schedule_key_byte(item.tick, item.byte);
      else
        emu::schedule_snapshot(item.tick, item.path);
    }
  }
  if (!opt.record.empty()) {
    if (!record_open(opt.record)) {
      std::fprintf(stderr, "fightfront: cannot create the record file %s: %s\n", opt.record.c_str(),
                   std::strerror(errno));
      std::exit(5);
    }
    record_path = opt.record;
    emu::set_byte_hook(record_byte);
    emu::set_exit_hook(close_recording);
  }

  host::open(host_config(opt));
  emu::attach_host({host::service, host::is_window, host::close});

  emu::MachineConfig config;
  config.virtual_clock =
      opt.clock == Options::Clock::Virtual || (opt.clock == Options::Clock::Default && !opt.input.empty());
  config.heap_limit = opt.memory_kb * 1024;
  config.state = opt.state;
  config.have_max_ticks = opt.have_max_ticks;
  config.max_ticks = opt.max_ticks;
  emu::set_startup_seed(opt.have_seed, opt.seed);
  emu::boot(config);
}

}  // namespace app
