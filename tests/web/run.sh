#!/bin/sh
# run.sh NEEDED SCRIPT ARGS...: node SCRIPT ARGS, or exit code 77 (skipped)
# without Node.js or without NEEDED (the web build was skipped).
set -eu
needed=$1
shift
command -v node >/dev/null || { echo "no Node.js: skipped"; exit 77; }
[ -e "$needed" ] || { echo "no web build ($needed): skipped"; exit 77; }
exec node "$@"
