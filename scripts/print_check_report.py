#!/usr/bin/python3
"""The list of the client's prints, after the suite.

Every test program checks each document a recorder ends (the page check of
tests/support/PrintCheck.h) and notes it in KARSODEL_PRINT_LOG_DIR: one
tab-separated file per process, "ran" and the program when it starts, and
per document "print", the program, the test function, the print's name, the
document's name, its pages, the smallest size it prints, whether it holds a
clerk's long values (1 or 0) and its faults.

This lists each print the client's sources declare (Draw::PrintKind with its
name) with the documents checked, the smallest size each reaches, and the
tests that printed it with long values. When every test program ran, a print
never checked with long values fails the check: a print left out of the page
check, or never tried with a clerk's values.

    print_check_report.py --log DIR --source ROOT --programs a,b,c
"""

import argparse
import os
import re
import sys

DECLARATION = re.compile(r'PrintKind\s*\w*\s*\{\s*QStringLiteral\("([^"]+)"\)')


def declared_prints(source):
    """The names of the prints declared in src, with the file of each."""
    prints = {}
    for folder, _, files in os.walk(os.path.join(source, "src")):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                for m in DECLARATION.finditer(f.read()):
                    prints.setdefault(m.group(1), os.path.relpath(path, source))
    return prints


def read_log(folder):
    """The programs that ran, and the documents checked."""
    ran, documents = set(), []
    if not os.path.isdir(folder):
        return ran, documents
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                if fields[0] == "ran" and len(fields) >= 2:
                    ran.add(fields[1])
                elif fields[0] == "print" and len(fields) >= 9:
                    documents.append({
                        "program": fields[1],
                        "test": fields[2],
                        "print": fields[3],
                        "document": fields[4],
                        "pages": int(fields[5]),
                        "smallest": float(fields[6]),
                        "long": fields[7] == "1",
                        "faults": int(fields[8]),
                    })
    return ran, documents


def size(value):
    return "-" if value is None else "%g pt" % value


def report(declared, ran, documents, programs, out):
    """Prints the list; returns the exit status."""
    whole = all(p in ran for p in programs)
    missing = []
    print("prints of the client, checked on every recorded page:", file=out)
    for name in sorted(declared):
        docs = [d for d in documents if d["print"] == name and d["smallest"] > 0]
        long_docs = [d for d in docs if d["long"]]
        smallest = min((d["smallest"] for d in docs), default=None)
        smallest_long = min((d["smallest"] for d in long_docs), default=None)
        tests = sorted({"%s %s" % (d["program"], d["test"]) for d in long_docs})
        print("  %s (%s): %d documents, smallest %s; with long values %d, smallest %s" %
              (name, declared[name], len(docs), size(smallest), len(long_docs), size(smallest_long)), file=out)
        for t in tests:
            print("      long values: %s" % t, file=out)
        if not long_docs:
            missing.append(name)
    others = sorted({d["print"] or "(undeclared)" for d in documents if d["print"] not in declared})
    if others:
        print("documents of the tests' own prints: %s" % ", ".join(others), file=out)
    faulty = [d for d in documents if d["faults"] > 0]
    if faulty:
        print("documents with faults (their tests failed, or expected it):", file=out)
        for d in faulty:
            print("  %s %s: %s, %d faults" % (d["program"], d["test"], d["print"] or "(undeclared)", d["faults"]),
                  file=out)
    if not missing:
        return 0
    if not whole:
        print("not every test program ran: prints not checked with long values in this run: %s" %
              ", ".join(missing), file=out)
        return 0
    print("FAIL: prints never checked with a clerk's long values: %s" % ", ".join(missing), file=out)
    return 1


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--log", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--programs", required=True, help="the test programs, comma-separated")
    args = parser.parse_args(argv)
    ran, documents = read_log(args.log)
    programs = [p for p in args.programs.split(",") if p]
    return report(declared_prints(args.source), ran, documents, programs, sys.stdout)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
