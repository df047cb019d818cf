#!/usr/bin/env python3
"""make_page.py TEMPLATE MODULE.js ART.bin OUT.html: the web edition as one
self-contained page: the module (its WebAssembly inside) and the picture
pack (base64) put into the template. Refuses a page over 512 KiB, the
budget a page sent by mail keeps to; writes a temporary file renamed into
place, so an existing page is never left half-written."""
import base64
import os
import sys

LARGEST_PAGE = 512 * 1024


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    template_path, module_path, art_path, out_path = sys.argv[1:]
    with open(template_path, encoding="utf-8") as f:
        page = f.read()
    with open(module_path, encoding="utf-8") as f:
        module = f.read()
    with open(art_path, "rb") as f:
        art = base64.b64encode(f.read()).decode("ascii")
    for mark in ("@MODULE@", "@ART@"):
        if page.count(mark) != 1:
            print(f"make_page: {template_path} must hold {mark} once", file=sys.stderr)
            return 1
    # The module never holds "</script>": its text is code and base64.
    if "</script" in module.lower():
        print(f"make_page: {module_path} would end its script element", file=sys.stderr)
        return 1
    page = page.replace("@ART@", art).replace("@MODULE@", module)
    data = page.encode("utf-8")
    if len(data) > LARGEST_PAGE:
        print(f"make_page: the page would be {len(data)} bytes, over {LARGEST_PAGE}", file=sys.stderr)
        return 1
    temp = out_path + ".tmp"
    try:
        with open(temp, "wb") as f:
            f.write(data)
        os.replace(temp, out_path)
    except OSError as error:
        if os.path.exists(temp):
            os.remove(temp)
        print(f"make_page: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
