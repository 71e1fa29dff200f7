# Sourced by sanitize.sh and fuzz.sh: every sanitizer report stops the
# program with an error. Leak detection is off: the Qt libraries keep
# allocations of their own until exit (fonts, plugins, the event dispatcher),
# which LeakSanitizer would report against every test. A report exits with
# 86, not the default 1: the command-line program's own refusals exit with 1,
# and a test that runs it and expects 1 would take a report for a refusal.
_kt_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:exitcode=86"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"
unset _kt_root
