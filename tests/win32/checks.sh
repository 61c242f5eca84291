# shellcheck shell=bash
# Sourced by the 32-bit Windows suite: counted checks. Each check compares what came out with
# what must come out, says "ok" or "FAILED" with both, and the suite goes on to its next check;
# checks_summary ends the output with "N passed, N failed".

checks_passed=0
checks_failed=0

check_passes() {
  checks_passed=$((checks_passed + 1))
  echo "ok: $1"
}

check_fails() {
  checks_failed=$((checks_failed + 1))
  echo "FAILED: $1: $2"
}

# check_equal WHAT EXPECTED ACTUAL
check_equal() {
  if [ "$2" = "$3" ]; then
    check_passes "$1"
  else
    check_fails "$1" "expected \"$2\", got \"$3\""
  fi
}

# check_near WHAT EXPECTED TOLERANCE ACTUAL: a number within the tolerance of the expected one.
check_near() {
  if awk -v e="$2" -v t="$3" -v a="$4" \
    'BEGIN { exit !(a ~ /^[0-9.]+$/ && a - e <= t && e - a <= t) }'; then
    check_passes "$1"
  else
    check_fails "$1" "expected $2 ± $3, got \"$4\""
  fi
}

# check_that WHAT COMMAND...: the command succeeds; its output tells why when it does not.
check_that() {
  local what=$1 output
  shift
  if output=$("$@" 2>&1); then
    check_passes "$what"
  else
    check_fails "$what" "$*${output:+: $output}"
  fi
}

checks_summary() {
  echo "$checks_passed passed, $checks_failed failed"
  [ "$checks_failed" -eq 0 ]
}
