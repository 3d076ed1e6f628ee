# shellcheck shell=bash
# Sourced by the scripts that start a Tarnvel and talk to it over TCP, so that they talk only to the
# program they started: its port is one no socket held when it was picked, and nothing is sent before
# that program's own log names the port (another program on it would leave ours without a console).
# Messages name the script by tn_script_name when it is set.

# A port that no TCP socket of this machine holds right now, listening or connected. It lies below the
# kernel's range for outgoing connections (32768 on), so none of those takes it before the program binds it.
tn_free_port() {
  local -A used=()
  local table _ address port
  for table in /proc/net/tcp /proc/net/tcp6; do
    [ -r "$table" ] || continue
    while read -r _ address _; do
      [ "$address" != local_address ] || continue
      used[$((16#${address##*:}))]=1
    done <"$table"
  done
  for _ in $(seq 200); do
    port=$((20000 + RANDOM % 12768))
    [ -n "${used[$port]:-}" ] || { echo "$port"; return 0; }
  done
  echo "${tn_script_name:-${0##*/}}: no free TCP port found from 20000 to 32767" >&2
  return 1
}

# Waits until the program's log (the file its standard output goes to) says that its console listens
# on 127.0.0.1 and the port. Fails with the reason when the program cannot listen, ends, or has not
# named the port within the seconds (default 120).
tn_wait_for_console() {
  local log=$1 pid=$2 port=$3 seconds=${4:-120} tenths=0
  while :; do
    if grep -q "TCP console listening on 127\.0\.0\.1 port $port\$" "$log" 2>/dev/null; then return 0; fi
    if grep -q "TCP console: cannot listen" "$log" 2>/dev/null; then
      echo "${tn_script_name:-${0##*/}}: the program could not open its TCP console on port $port (taken meanwhile?)" >&2
      return 1
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "${tn_script_name:-${0##*/}}: the program ended before its TCP console listened on port $port" >&2
      return 1
    fi
    if [ "$tenths" -ge $((seconds * 10)) ]; then
      echo "${tn_script_name:-${0##*/}}: the program did not name its TCP console's port $port within ${seconds}s" >&2
      return 1
    fi
    sleep 0.1
    tenths=$((tenths + 1))
  done
}

# The help topic whose known reply marks the end of a reply: the console has no prompt, and a reply
# may be empty or many lines long.
tn_reply_end=tn-end-of-reply

# Sends one line to the console on file descriptor 3 and prints its reply, read to its end, so that
# the next line's reply never mixes with it however slowly the program answers. Fails when a reply
# line does not come within the seconds (default 60) or the program closes the connection.
tn_console_line() {
  local line=$1 seconds=${2:-60} reply status
  printf '%s\nhelp %s\n' "$line" "$tn_reply_end" >&3
  while :; do
    status=0
    IFS= read -r -t "$seconds" reply <&3 || status=$?
    if [ "$status" -ne 0 ]; then
      if [ "$status" -gt 128 ]; then
        echo "${tn_script_name:-${0##*/}}: no reply to '$line' within ${seconds}s" >&2
      else
        echo "${tn_script_name:-${0##*/}}: the program closed the console after '$line'" >&2
      fi
      return 1
    fi
    [ "$reply" != "Help for '$tn_reply_end' not available." ] || return 0
    printf '%s\n' "$reply"
  done
}
