// The program's version, from the build (CMake's project version).
#pragma once

#ifndef FIGHTFRONT_VERSION
#define FIGHTFRONT_VERSION "unknown"
#endif
