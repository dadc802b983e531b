#!/bin/sh
# Runs a command on the display that xvfb-run gave it, under a window manager as on a user's
# desktop: windows get frames, places and the focus from openbox, not from the program alone.
# The command's exit status is the script's.
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
# Openbox has taken the display once it names itself on the root window.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$manager" 2>/dev/null; then
    echo "with-window-manager: openbox did not start" >&2
    exit 1
  fi
  sleep 0.1
done
"$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit "$status"
