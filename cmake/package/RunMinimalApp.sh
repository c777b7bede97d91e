#!/usr/bin/env bash
# RunMinimalApp.sh PREFIX WORK: builds the installed examples/minimal-app against the installed
# package in WORK/build, then runs it headless against the installed tools: bundle-serve serves its
# bundle set, netserver echoes its greeting. Fails unless the list shows and the answer comes,
# once downloading and once from the cache.
set -euo pipefail
prefix=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
cmake -DSOURCE="$prefix/share/bridgeherd/examples/minimal-app" -DBINARY="$work/build" -DPREFIX="$prefix" \
      -P "$here/../BuildAgainstPackage.cmake"

pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
# Each server says its port in its first line.
first_line() {
  for _ in $(seq 100); do
    [ -s "$1" ] && { head -n 1 "$1"; return; }
    sleep 0.05
  done
  echo "no answer in $1" >&2
  exit 1
}
"$prefix/bin/netserver" --rule 1 --for 120 > "$work/netserver.out" & pids+=($!)
"$prefix/bin/bundle-serve" "$work/build/site" 0 > "$work/bundle-serve.out" & pids+=($!)
net_port=$(first_line "$work/netserver.out" | sed -n 's/^listening on //p')
web_port=$(first_line "$work/bundle-serve.out" | sed -n 's|.*127\.0\.0\.1:\([0-9]*\)/.*|\1|p')

rm -rf "$work/data"
for run in downloaded cached; do
  out=$("$work/build/minimal-app" "http://127.0.0.1:$web_port/minimal" "127.0.0.1:$net_port" --data-dir "$work/data")
  echo "$run: $out"
  grep -q "cherry ... 9" <<< "$out"
  grep -q "server: hello from minimal-app" <<< "$out"
done
[ "$(grep -c ' 200$' "$work/bundle-serve.out")" -eq 3 ] || { echo "the second run should read the cache" >&2; exit 1; }
