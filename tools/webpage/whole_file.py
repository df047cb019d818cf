"""Writes a build output whole or not at all: the bytes go to a temporary
file beside it, which then replaces it, so that an interrupted build never
leaves half a file that looks up to date."""
import os
import sys


def write_whole(out_path, data, tool):
    """Writes data (bytes) to out_path; False, with the reason on stderr and
    no temporary file left, when it cannot."""
    temp = out_path + ".tmp"
    try:
        with open(temp, "wb") as f:
            f.write(data)
        os.replace(temp, out_path)
    except OSError as error:
        if os.path.exists(temp):
            os.remove(temp)
        print(f"{tool}: {error}", file=sys.stderr)
        return False
    return True
