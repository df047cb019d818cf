"""A program at home in a folder named in several scripts, and a message in
any script typed into it: under Wine, the program in a folder whose name has
no form in the ANSI code page plays, takes a pasted message in any script,
personalises itself into a copy and over itself (the -1 and -2 steps running
from that folder), and each copy carries both stored forms of the message."""
import os
import shutil
import subprocess
import unittest

import personalise_test
from festling_e2e import EXE, PROBE, Session, main, wait_until
from personalise_test import CARD_TITLE, IDOK, MESSAGE_EDIT, MESSAGE_TITLE, WM_CLOSE, WM_COMMAND, temp_files

FOLDER = "\u0141\u00f3d\u017a \u65b0\u5e74 \U0001f384"
# Polish, Chinese and Hebrew on two lines, and a character beyond the first plane.
MESSAGE = "Weso\u0142ych \u015awi\u0105t \u65b0\u5e74\u5feb\u4e50\r\n\u05d7\u05d2 \u05e9\u05de\u05d7 \U0001f384"
CLOSEST = "Wesolych Swiat ????\r\n?? ??? ?"


def resource(path, kind):
    """The data of resource kind 101, read by wrestool."""
    out = subprocess.run(["wrestool", "-x", "--raw", "--type=%s" % kind, "--name=101", path],
                         capture_output=True, check=True)
    return out.stdout


class ProgramInAnyFolder(personalise_test.PersonaliseSteps, unittest.TestCase):

    def paste_message(self, s):
        """Ctrl+M on the card, the message pasted into the dialog, OK."""
        self.assertTrue(s.keyboard_ready("-", CARD_TITLE), "the card does not take keys")
        s.xdotool("keydown", "ctrl")
        try:
            s.key("m")
            shown = s.probe("wait", "#32770", MESSAGE_TITLE, "30000")
        finally:
            s.xdotool("keyup", "ctrl")
        self.assertEqual(shown, 0, "no message dialog")
        self.assertEqual(s.probe("paste", "#32770", MESSAGE_TITLE, str(MESSAGE_EDIT),
                                 MESSAGE.encode("utf-8").hex()), 0)
        edit = lambda: bytes.fromhex(s.probe_output("utf8", "#32770", MESSAGE_TITLE, str(MESSAGE_EDIT)).strip())
        self.assertTrue(wait_until(lambda: edit() == MESSAGE.encode("utf-8"), timeout=30),
                        "the dialog holds %r" % edit().decode("utf-8", "replace"))
        self.assertEqual(s.probe("post", "#32770", MESSAGE_TITLE, str(WM_COMMAND), str(IDOK)), 0)
        self.assertEqual(s.probe("wait", "#32770", "Save As", "30000"), 0, "no save dialog")
        self.assertTrue(s.keyboard_ready("#32770", "Save As"), "the save dialog takes no keys")

    def assert_carries_message(self, path):
        self.assertEqual(resource(path, "MSGUTF8"), MESSAGE.encode("utf-8"))
        self.assertEqual(resource(path, "MSGTEXT"), CLOSEST.encode("cp1252"))
        self.assertEqual(personalise_test.pe_warnings(path), [])

    def test_a_program_in_a_folder_of_any_script_plays_and_personalises_itself(self):
        with Session("unicode-folder") as s:
            folder = os.path.join(s.dir, FOLDER)
            os.mkdir(folder)
            exe = os.path.join(folder, "festling.exe")
            shutil.copyfile(EXE, exe)

            # A copy beside the program: the save dialog starts in its folder.
            proc = self.open_card(s, exe)
            self.paste_message(s)
            s.type_text("newcard.exe")
            s.key("Return")
            self.assertEqual(proc.wait(timeout=60), 0, "the program did not end with the card")
            copy = os.path.join(folder, "NEWCARD.EXE")
            self.assertEqual(sorted(os.listdir(folder)), ["NEWCARD.EXE", "festling.exe"])
            self.assert_carries_message(copy)

            # Over itself: the name the dialog proposes is the program's own.
            before = temp_files()
            proc = self.open_card(s, exe)
            self.paste_message(s)
            s.key("Return")
            self.confirm_overwrite(s)
            self.assertEqual(proc.wait(timeout=60), 0, "the program did not end with the card")

            def replaced():
                try:
                    return resource(exe, "MSGUTF8") == MESSAGE.encode("utf-8")
                except subprocess.CalledProcessError:
                    return False
            self.assertTrue(wait_until(replaced, timeout=60), "the program was not replaced by the copy steps")
            self.assertTrue(wait_until(lambda: temp_files() == before, timeout=60),
                            "left behind: %s" % sorted(temp_files() - before))
            self.assert_carries_message(exe)
            self.assertEqual(sorted(os.listdir(folder)), ["NEWCARD.EXE", "festling.exe"])

            # The replaced program still plays from there.
            proc = s.start(exe)
            self.assertEqual(s.probe("wait", "trail", "Festling", "30000"), 0, "the new program did not start")
            s.probe("post", "trail", "Festling", str(WM_CLOSE))
            self.assertEqual(proc.wait(timeout=30), 0)


if __name__ == "__main__":
    main()
