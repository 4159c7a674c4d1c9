#!/usr/bin/env bash
# The web build is the same engine: the headless runner compiled to WebAssembly and run
# under Node writes the chapter demo's playthrough trace byte for byte as the native one,
# in both trace formats.
#   node_trace.sh NATIVE_PROGRAM NODE_PROGRAM_JS
set -euo pipefail
native=$(realpath "$1")
web=$(realpath "$2")
case_dir="$(cd "$(dirname "$0")/../stories/demo-playthrough" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
story=$(head -n 1 "$case_dir/story")
read -r -a extra <"$case_dir/args"
# Older Node versions run WebAssembly tail calls only when asked.
node_flags=(--no-experimental-fetch)
node --experimental-wasm-return-call -e 0 2>/dev/null && node_flags+=(--experimental-wasm-return-call)
cd "$case_dir"
for format in text jsonl; do
  args=(run "$story" --input input.txt "${extra[@]}" --format "$format" --trace-animator)
  "$native" "${args[@]}" >"$work/native.$format"
  node "${node_flags[@]}" "$web" "${args[@]}" >"$work/web.$format"
  if ! cmp "$work/native.$format" "$work/web.$format"; then
    diff "$work/native.$format" "$work/web.$format" | head -20 >&2
    echo "FAIL: the web build's $format trace differs from the native one" >&2
    exit 1
  fi
  [ -s "$work/native.$format" ] || { echo "FAIL: empty $format trace" >&2; exit 1; }
done
echo "web trace: the Node run's traces match the native ones ($(wc -l <"$work/native.text") lines)"
