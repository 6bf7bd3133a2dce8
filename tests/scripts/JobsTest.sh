#!/usr/bin/env bash
# scripts/test (through scripts/setup) builds and tests with NK_JOBS jobs, or one a core, and
# refuses a count that is not a whole number. The scripts run from a copy whose cmake, ctest,
# dpkg-query and nproc are stand-ins that only note how they were called.
set -uo pipefail
repo="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/build" "$work/bin"
cp -r "$repo/scripts" "$work/tree/"
touch "$work/tree/build/build.ninja"
for tool in cmake ctest; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
done
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho 7\n' >"$work/bin/nproc"
chmod +x "$work/bin/"*

failures=0
check() {  # NK_JOBS value ("-" for unset), expected exit code, expected calls
  local jobs="$1" code="$2" expected="$3"
  rm -f "$work/calls"
  if [ "$jobs" = "-" ]; then
    (unset NK_JOBS; PATH="$work/bin:$PATH" "$work/tree/scripts/test" -R x) >"$work/out" 2>&1
  else
    NK_JOBS="$jobs" PATH="$work/bin:$PATH" "$work/tree/scripts/test" -R x >"$work/out" 2>&1
  fi
  local got=$?
  local calls
  calls=$(cat "$work/calls" 2>/dev/null | tr '\n' ';')
  if [ "$got" != "$code" ] || [ "$calls" != "$expected" ]; then
    echo "NK_JOBS=$jobs: exit $got (want $code), calls '$calls' (want '$expected')"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}

check - 0 "cmake --build build -j 7;ctest --output-on-failure -j 7 -R x;"
check 3 0 "cmake --build build -j 3;ctest --output-on-failure -j 3 -R x;"
check 12 0 "cmake --build build -j 12;ctest --output-on-failure -j 12 -R x;"
for bad in 0 -2 four 2x; do
  check "$bad" 2 ""
done
grep -q "NK_JOBS must be a whole number" "$work/out" || {
  echo "a bad NK_JOBS is refused without its reason"
  failures=$((failures + 1))
}
exit $((failures > 0))
