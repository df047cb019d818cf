"""Times festling-card batch writing 1,000 personalised copies of festling.exe
from a list, with each build, and prints the rate it reports and the rate
measured from outside: into a new folder, and over the copies of an earlier
batch with other messages (the replace path, which must get its copies on the
disk before it renames them). Every copy of the last round is read back by
pefile and must carry its own row's message."""
import argparse
import csv
import itertools
import os
import shutil
import statistics
import subprocess
import tempfile
import time

import pefile

COPIES = 1000
ROUNDS = 3
TEMPLATE = "Dear {name},\nhappy holidays from all of us at {town}!"


def write_list(path):
    """Names and towns of varying length, so the messages' sizes vary."""
    rows = []
    with open(path, "w", newline="", encoding="utf-8") as f:
        out = csv.writer(f)
        out.writerow(["name", "town", "file"])
        for i in range(COPIES):
            row = ("Friend %d%s" % (i, "e" * (i % 23)), ["M\u00fcnster", "Lyon", "Z\u00fcrich-Oerlikon"][i % 3],
                   "card%04d" % i)
            out.writerow(row)
            rows.append(row)
    return rows


def expected_message(name, town):
    return TEMPLATE.format(name=name, town=town).replace("\n", "\r\n").encode("cp1252")


def message_in(path):
    pe = pefile.PE(path, fast_load=True)
    try:
        pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
        for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if str(kind.name) == "MSGTEXT":
                for name in kind.directory.entries:
                    if name.id == 101:
                        data = name.directory.entries[0].data.struct
                        return pe.get_data(data.OffsetToData, data.Size)
    finally:
        pe.close()
    return None


def check_copies(folder, rows):
    names = sorted(os.listdir(folder))
    if names != sorted("%s.exe" % row[2] for row in rows):
        raise SystemExit("the folder does not hold exactly one copy per row")
    for name, town, file in rows:
        got = message_in(os.path.join(folder, file + ".exe"))
        if got != expected_message(name, town):
            raise SystemExit("%s.exe carries %r" % (file, got))


def one_round(command, work, rows, check, replace=False):
    folder = os.path.join(work, "cards")
    shutil.rmtree(folder, ignore_errors=True)
    if replace:
        # Copies with another message, which the timed batch replaces.
        subprocess.run(command + ["batch", "festling.exe", "--list", "list.csv", "--template", "Old {name}",
                                  "-o", "cards"], cwd=work, capture_output=True, check=True)
    started = time.perf_counter()
    run = subprocess.run(command + ["batch", "festling.exe", "--list", "list.csv", "--template", TEMPLATE,
                                    "-o", "cards"], cwd=work, capture_output=True, text=True)
    seconds = time.perf_counter() - started
    output = (run.stdout + run.stderr).replace("\r\n", "\n")
    summary = [line for line in output.splitlines() if line.startswith("wrote ")]
    if run.returncode != 0 or len(summary) != 1:
        raise SystemExit("festling-card batch failed (%d):\n%s" % (run.returncode, output))
    reported = float(summary[0].rsplit(": ", 1)[1].split()[0])
    if not summary[0].startswith("wrote %d of %d copies" % (COPIES, COPIES)):
        raise SystemExit("unexpected summary: " + summary[0])
    if check:
        check_copies(folder, rows)
    shutil.rmtree(folder)
    return reported, COPIES / seconds, seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--edition", choices=("32", "64"), default="32")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="festling-card-bench-")
    try:
        shutil.copyfile(args.program, os.path.join(work, "festling.exe"))
        rows = write_list(os.path.join(work, "list.csv"))
        size = os.path.getsize(args.program)
        print("festling-card batch: %d copies of the %s-bit edition's festling.exe (%d bytes), median of %d rounds;"
              " the Windows build is the %s-bit one too" % (COPIES, args.edition, size, ROUNDS, args.edition))
        for (label, command), replace in itertools.product(
                (("build machine", [args.native]), ("Windows build under Wine", [args.wine_run, args.windows])),
                (False, True)):
            label += ", replacing" if replace else ", new"
            results = [one_round(command, work, rows, check=(i == ROUNDS - 1), replace=replace)
                       for i in range(ROUNDS)]
            reported = statistics.median(r[0] for r in results)
            outside = statistics.median(r[1] for r in results)
            seconds = statistics.median(r[2] for r in results)
            print("  %-37s %6.0f copies/s as reported, %6.0f copies/s with start-up; %.2f s for %d copies "
                  "(%.0f MB/s); all %d read back by pefile"
                  % (label + ":", reported, outside, seconds, COPIES, COPIES * size / seconds / 1e6, COPIES))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
