// libpng's own header. It shares its file name with our png.h, which comes
// first on the include path, so it is reached through its versioned folder.
#pragma once

#if __has_include(<libpng16/png.h>)
#include <libpng16/png.h>
#elif __has_include(<libpng/png.h>)
#include <libpng/png.h>
#else
#error "libpng's header not found (looked for libpng16/png.h and libpng/png.h)"
#endif
