#!/usr/bin/env python3
"""make_page.py TEMPLATE MODULE.js ART.bin FRAMES.bin RESOURCES.rc OUT.html
CARD.js...: the web edition as one self-contained page: the module (its
WebAssembly inside), the picture pack and the program's tune (base64), the
program's own greeting message put into the template, and the greeting
card's scripts, one after another in the order given, with the card
animation's images (webart --frames) and the link area code, and the
program's icon as the page's own. The tune, the
message, the area code and the icon are the files the resource script names
for IDM_MUSIC, IDR_MESSAGE, IDR_AREA_CODE and IDI_FESTLING, so the page
plays, says, links and looks like what festling.exe does. Refuses a page over 512
KiB, the budget a page sent by mail keeps to; writes a temporary file
renamed into place, so an existing page is never left half-written."""
import base64
import html
import os
import re
import sys

from whole_file import write_whole

LARGEST_PAGE = 512 * 1024
# festling-card finds the message here in the page and writes another in its
# place: the mark must stay as it is, and hold the only such attribute.
MESSAGE_MARK = '<meta name="festling-message" content="'


def resource_file(script_path, script, name, kind):
    """The file the resource script names for resource name of type kind."""
    match = re.search(r'^\s*%s\s+%s\s+"([^"]+)"\s*$' % (re.escape(name), re.escape(kind)), script, re.MULTILINE)
    if not match:
        raise ValueError(f"{script_path} names no {name} {kind}")
    return os.path.join(os.path.dirname(script_path), match.group(1))


def message_attribute(stored):
    """The stored message (Windows-1252, CR LF line ends) as the text of an
    attribute: every line break as a numeric reference, which the HTML parser
    keeps, where a raw one would be normalised."""
    text = stored.decode("cp1252").replace("\r\n", "\n")
    return html.escape(text, quote=True).replace("\r", "&#13;").replace("\n", "&#10;")


def main():
    if len(sys.argv) < 8:
        print(__doc__, file=sys.stderr)
        return 2
    template_path, module_path, art_path, frames_path, script_path, out_path = sys.argv[1:7]
    card_paths = sys.argv[7:]
    card_path = " ".join(card_paths)
    with open(template_path, encoding="utf-8") as f:
        page = f.read()
    with open(module_path, encoding="utf-8") as f:
        module = f.read()
    card = ""
    for path in card_paths:
        with open(path, encoding="utf-8") as f:
            card += f.read()
    with open(script_path, encoding="utf-8") as f:
        script = f.read()
    try:
        tune_path = resource_file(script_path, script, "IDM_MUSIC", "MIDI")
        message_path = resource_file(script_path, script, "IDR_MESSAGE", "MSGTEXT")
        area_code_path = resource_file(script_path, script, "IDR_AREA_CODE", "CONFIG")
        icon_path = resource_file(script_path, script, "IDI_FESTLING", "ICON")
    except ValueError as error:
        print(f"make_page: {error}", file=sys.stderr)
        return 1
    parts = {}
    for mark, path in (("@ART@", art_path), ("@TUNE@", tune_path), ("@ICON@", icon_path)):
        with open(path, "rb") as f:
            parts[mark] = base64.b64encode(f.read()).decode("ascii")
    with open(message_path, "rb") as f:
        parts["@MESSAGE@"] = message_attribute(f.read())
    card_parts = {}
    for mark, path in (("@CARDFRAMES@", frames_path), ("@AREACODE@", area_code_path)):
        with open(path, "rb") as f:
            card_parts[mark] = base64.b64encode(f.read()).decode("ascii")
    for mark in card_parts:
        if card.count(mark) != 1:
            print(f"make_page: {card_path} must hold {mark} once", file=sys.stderr)
            return 1
    card = re.sub("@(CARDFRAMES|AREACODE)@", lambda m: card_parts[m.group(0)], card)
    parts["@CARD@"] = card
    for mark in ("@MODULE@", "@ART@", "@TUNE@", "@ICON@", "@MESSAGE@", "@CARD@"):
        if page.count(mark) != 1:
            print(f"make_page: {template_path} must hold {mark} once", file=sys.stderr)
            return 1
    if page.count(MESSAGE_MARK) != 1 or page.count(MESSAGE_MARK + "@MESSAGE@\"") != 1:
        print(f"make_page: {template_path} must hold {MESSAGE_MARK}@MESSAGE@\" once", file=sys.stderr)
        return 1
    # The module and the card never hold "</script>": their text is code and
    # base64.
    for path, text in ((module_path, module), (card_path, card)):
        if "</script" in text.lower():
            print(f"make_page: {path} would end its script element", file=sys.stderr)
            return 1
        if MESSAGE_MARK in text:
            print(f"make_page: {path} holds the message's mark", file=sys.stderr)
            return 1
    # One pass, so that nothing put in is read again for a mark.
    page = re.sub("@(MODULE|ART|TUNE|ICON|MESSAGE|CARD)@",
                  lambda m: module if m.group(0) == "@MODULE@" else parts[m.group(0)], page)
    data = page.encode("utf-8")
    if len(data) > LARGEST_PAGE:
        print(f"make_page: the page would be {len(data)} bytes, over {LARGEST_PAGE}", file=sys.stderr)
        return 1
    return 0 if write_whole(out_path, data, "make_page") else 1


if __name__ == "__main__":
    sys.exit(main())
