#!/usr/bin/env python3
"""scripts/test_summary on a ctest log of two tests, one of them reported skipped, and the run's
JUnit file: the skip counts as one only when each of the test's skips is by design and nothing
else in its output went wrong (ctest reports a test skipped once any case of it skips, so a
failed case or a checker's report beside the skip must still fail the run).
With "where": logs of failed tests: the summary's last lines say where each failed, so that a
reader that keeps only the end of a CI run's output sees more than its name; a test that passed
when run again is listed apart, with where its first run failed.
Usage: test_summary_test.py <scripts/test_summary> [where]
"""
import os
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

LOG = """    Start 1: Kinds
1/2 Test #1: Kinds ............................***Skipped   0.01 sec
    Start 2: Other
2/2 Test #2: Other ............................   Passed    0.01 sec

100% tests passed, 0 tests failed out of 2

The following tests did not run:
	  1 - Kinds (Skipped)
"""


def program(first, skip, closing="[  PASSED  ] 1 test.\n", extra=""):
    """A GoogleTest program's output: a first case (its result line), a second that skips."""
    return ("[==========] Running 2 tests from 1 test suite.\n"
            "[ RUN      ] Kinds.First\n" + first + "\n" + extra +
            "[ RUN      ] Kinds.Second\n"
            "kinds_test.cpp:40: Skipped\n" + skip + "\n\n"
            "[  SKIPPED ] Kinds.Second (0 ms)\n"
            "[==========] 2 tests from 1 test suite ran. (1 ms total)\n" + closing +
            "[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] Kinds.Second\n")


PASSED = "[       OK ] Kinds.First (0 ms)"
FAILED = "kinds_test.cpp:20: Failure\n[  FAILED  ] Kinds.First (0 ms)"
BY_DESIGN = "by design: the checker reports what this case does on purpose"
# Two programs may hold suites of one name: the JUnit file then has a passed test of the skipped
# one's name after it.
SHARED_NAME = "a skip by design in a test whose name another program's passed test shares"
CASES = [
    # what, the skipped test's output (None: no JUnit file given), exit status, a line said
    ("a skip by design", program(PASSED, BY_DESIGN), 0, "1 skipped by design:"),
    ("a skip for want of a package", program(PASSED, "python3-websockets is not installed"), 1, "counts as failed"),
    ("a skip by design beside a failed case",
     program(FAILED, BY_DESIGN, closing="[  PASSED  ] 0 tests.\n[  FAILED  ] 1 test, listed below:\n"), 1, "counts as failed"),
    ("a skip by design and a checker's report",
     program(PASSED, BY_DESIGN, extra="WARNING: ThreadSanitizer: data race (pid=7)\n"), 1, "counts as failed"),
    ("a skip by design in an output cut before the program's closing line", program(PASSED, BY_DESIGN, closing=""), 1,
     "counts as failed"),
    ("a skip by design with no JUnit file", None, 1, "counts as failed"),
    (SHARED_NAME, program(PASSED, BY_DESIGN), 0, "1 skipped by design:"),
]


FAILED_LOG = """    Start 1: Screen.Follows
1/2 Test #1: Screen.Follows ...................***Failed    0.50 sec
[ RUN      ] Screen.Follows
screen_test.cpp:60: Failure
Value of: run->Says("wide: screen 606.815 x 256")
  Actual: false
Expected: true
""" + "frame 1 hash 0123456789abcdef draws 10\n" * 500 + """screen_test.cpp:70: Failure
Expected equality of these values:
  first.frameHashes
[  FAILED  ] Screen.Follows (500 ms)
    Start 2: Timed
2/2 Test #2: Timed ............................***Timeout 1500.00 sec

0% tests passed, 2 tests failed out of 2

The following tests FAILED:
	  1 - Screen.Follows (Failed)
	  2 - Timed (Timeout)
"""


# ctest --repeat until-pass: the first test passes when run again, the second fails again.
RERUN_LOG = """    Start 1: Demo.Forms
1/2 Test #1: Demo.Forms .......................***Failed    0.50 sec
[ RUN      ] Demo.Forms
e2e_test.cpp:1046: Failure
Value of: test_support::SameSequence(compiled, bytecode)
  Actual: false (they part at [17] of 145 and 145)
Expected: true
[  FAILED  ] Demo.Forms (500 ms)
    Start 2: Always
2/2 Test #2: Always ...........................***Failed    0.10 sec
always_test.cpp:5: Failure
    Start 1: Demo.Forms
    Test #1: Demo.Forms .......................   Passed    0.40 sec
    Start 2: Always
    Test #2: Always ...........................***Failed    0.10 sec
always_test.cpp:5: Failure

50% tests passed, 1 tests failed out of 2

The following tests FAILED:
	  2 - Always (Failed)
"""


# Each log, the summary's last lines and a line said above them.
WHERE_CASES = [
    ("a failed test and one that timed out", FAILED_LOG,
     ["Where each failed (the first lines of its first failures; its whole output is above):",
      "  Screen.Follows: ***Failed",
      "    screen_test.cpp:60: Failure",
      "    Value of: run->Says(\"wide: screen 606.815 x 256\")",
      "      Actual: false",
      "    Expected: true",
      "    frame 1 hash 0123456789abcdef draws 10",
      "    screen_test.cpp:70: Failure",
      "    Expected equality of these values:",
      "      first.frameHashes",
      "    [  FAILED  ] Screen.Follows (500 ms)",
      "  Timed: ***Timeout",
      "    (no failure line of GoogleTest's: see its output above)"],
     "--- Screen.Follows: ***Failed"),
    ("a test that passed when run again and one that failed again", RERUN_LOG,
     ["Passed only when run again (where its first run failed; that run's output is above):",
      "  Demo.Forms: ***Failed",
      "    e2e_test.cpp:1046: Failure",
      "    Value of: test_support::SameSequence(compiled, bytecode)",
      "      Actual: false (they part at [17] of 145 and 145)",
      "    Expected: true",
      "    [  FAILED  ] Demo.Forms (500 ms)",
      "",
      "Where each failed (the first lines of its first failures; its whole output is above):",
      "  Always: ***Failed",
      "    always_test.cpp:5: Failure",
      "    (run again: ***Failed)",
      "    always_test.cpp:5: Failure"],
     "--- Demo.Forms: ***Failed, then passed when run again"),
]


def where(summary):
    """The end of the summary of a failed test's log: where each failed, after the list of names;
    a test that passed when run again apart, with where its first run failed."""
    failures = 0
    for what, log_text, expected, said in WHERE_CASES:
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "ctest.log")
            with open(log, "w") as f:
                f.write(log_text)
            run = subprocess.run([summary, log], capture_output=True, text=True)
        if run.returncode != 0 or run.stdout.splitlines()[-len(expected):] != expected or said not in run.stdout:
            print(f"FAIL: {what}: exit {run.returncode}; the summary:\n{run.stdout}{run.stderr}")
            failures += 1
    return 1 if failures else 0


def main(summary):
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        log = os.path.join(folder, "ctest.log")
        with open(log, "w") as f:
            f.write(LOG)
        for what, output, status, said in CASES:
            args = [summary, log]
            if output is not None:
                junit = os.path.join(folder, "ctest.xml")
                with open(junit, "w") as f:
                    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)" tests="2">\n'
                            '<testcase name="Kinds" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>'
                            f"<system-out>{escape(output)}</system-out></testcase>\n"
                            '<testcase name="Other" status="run"><system-out>fine</system-out></testcase>\n' +
                            ('<testcase name="Kinds" status="run"><system-out>[  PASSED  ] 3 tests.</system-out>'
                             '</testcase>\n' if what == SHARED_NAME else "") + '</testsuite>\n')
                args.append(junit)
            run = subprocess.run(args, capture_output=True, text=True)
            if run.returncode != status or said not in run.stdout:
                failures.append(f"{what}: exit {run.returncode} (expected {status}), '{said}' "
                                f"{'said' if said in run.stdout else 'not said'}:\n{run.stdout}{run.stderr}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(where(sys.argv[1]) if sys.argv[2:] == ["where"] else main(sys.argv[1]))
