#!/bin/sh
# Runs the `norvik` binary given as $1 on a virtual X server with settings and
# data folders of its own, sends it SIGTERM once the main document is up, and
# exits with its status: 0 only when it shut down cleanly, LeakSanitizer (in
# the sanitizer build) included.  Meant for a private network namespace:
# the application starts discovery.
set -u
program=$1
ip link set lo up || exit 1
command -v xvfb-run >/dev/null 2>&1 || exit 77
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/runtime"
export XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache"
export XDG_RUNTIME_DIR="$dir/runtime" QT_QPA_PLATFORM=xcb
xvfb-run -a -s '-screen 0 1280x800x24' sh -c '
    "$1" >"$2/out.log" 2>&1 &
    pid=$!
    tries=0
    until grep -q "Booted in" "$2/out.log"; do
        tries=$((tries + 1))
        if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
            kill -KILL $pid 2>/dev/null
            cat "$2/out.log"
            echo "norvik did not come up"
            exit 2
        fi
        sleep 0.1
    done
    kill -TERM $pid
    wait $pid
    status=$?
    cat "$2/out.log"
    echo "norvik exited with $status"
    exit $status' sh "$program" "$dir"
