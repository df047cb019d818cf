"""The program in a folder whose path is longer than the 259 characters a
path may have: under Wine, a copy started from a deep folder of the Z: drive
says once that its path is too long and ends before its show, its window or
any file beside it is made: no name is ever cut short."""
import os
import shutil
import unittest

from festling_e2e import EXE, Session, main, wait_until

TOO_LONG_TEXT = ("Festling cannot play from a folder whose path is longer than 259 characters.\r\n\r\n"
                 "Move it to a folder nearer the top of the drive (your desktop, say) and start it there.")
WM_COMMAND, IDOK = 0x111, 1
MESSAGE_TEXT_ID = 0xFFFF  # the static text of a message box
FOLDER_NAME = "Season's greetings from the top of the hill"


def windows_path(path):
    """The path as the program sees it on Wine's Z: drive."""
    return "Z:" + path.replace("/", "\\")


class ProgramDeeperThanThePathLimit(unittest.TestCase):

    def test_a_program_whose_path_is_too_long_says_so_and_ends(self):
        with Session("long-path") as s:
            folder = s.dir
            while len(windows_path(os.path.join(folder, "festling.exe"))) <= 300:
                folder = os.path.join(folder, FOLDER_NAME)
            os.makedirs(folder)
            exe = os.path.join(folder, "festling.exe")
            shutil.copyfile(EXE, exe)
            self.assertGreater(len(windows_path(exe)), 260)

            proc = s.start(exe)
            told = lambda: s.probe("wait", "#32770", "Festling", "0") == 0
            self.assertTrue(wait_until(lambda: proc.poll() is not None or told(), timeout=60),
                            "neither a message nor an end")
            self.assertIsNone(proc.poll(), "it ended without saying why (exit code %s)" % proc.poll())
            text = s.probe_output("text", "#32770", "Festling", str(MESSAGE_TEXT_ID)).strip()
            self.assertEqual(text.replace("\r\n", "\n"), TOO_LONG_TEXT.replace("\r\n", "\n"))
            self.assertEqual(s.probe("gone", "trail", "Festling", "0"), 0, "it made its main window")
            self.assertEqual(s.probe("post", "#32770", "Festling", str(WM_COMMAND), str(IDOK)), 0)
            self.assertNotEqual(proc.wait(timeout=30), 0, "it ended as if it had played")
            self.assertEqual(os.listdir(folder), ["festling.exe"], "it wrote beside itself")


if __name__ == "__main__":
    main()
