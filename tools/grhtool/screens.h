// Previews of the program's screens composed from a data directory.
#pragma once

#include <string>

namespace grht {

// Writes menu.png, mode-*.png, select-*.png, versus-*.png, contest-*.png and
// handoff.png into `outdir` (created if missing). False with `error` set
// when a picture is missing or unreadable.
bool compose_screens(const std::string& dir, const std::string& outdir, int zoom, std::string& error);

}  // namespace grht
