#!/bin/sh
# Runs a comparison bench with a fault planted on purpose (its --plant) and passes only when the
# bench stops with its error (exit status 1) saying what it caught: a pass, a crash or another
# error fails.
# Usage: expect_plant_caught.sh MESSAGE BENCH [ARGUMENT...]
message=$1
shift
out=$("$@" 2>&1)
status=$?
printf '%s\n' "$out" | tail -n 5
if [ "$status" -ne 1 ]; then
  echo "expect_plant_caught: exit status $status, not 1"
  exit 1
fi
if ! printf '%s\n' "$out" | grep -qF -- "$message"; then
  echo "expect_plant_caught: the bench did not say \"$message\""
  exit 1
fi
