"""The drift writes every script: copies made by festling-card with
messages in Polish, Chinese, Hebrew and Arabic each write ink in the drift's
box, each differently; two Chinese messages one character apart write
differently too (glyphs missing from every font would be drawn as the same
boxes); and a copy made before messages in any script, with the
Windows-1252 form only, still shows its message."""
import os
import shutil
import subprocess
import unittest

import personalise_test
from festling_e2e import ARTIFACTS, EXE, Session, main

NATIVE = os.path.join(os.environ.get("HOST_TOOLS_DIR", ""), "festling_card", "festling-card")

MESSAGES = [
    ("polish", "Weso\u0142ych \u015awi\u0105t i szcz\u0119\u015bliwego Nowego Roku!"),
    ("chinese", "\u65b0\u5e74\u5feb\u4e50\uff0c\u4e07\u4e8b\u5982\u610f\u3002\u795d\u4f60\u5723\u8bde\u5feb\u4e50\u3001"
                "\u8eab\u4f53\u5065\u5eb7\u3001\u5de5\u4f5c\u987a\u5229\uff01"),
    ("chinese-one-apart", "\u65b0\u5e74\u5feb\u6a02\uff0c\u4e07\u4e8b\u5982\u610f\u3002\u795d\u4f60\u5723\u8bde"
                          "\u5feb\u4e50\u3001\u8eab\u4f53\u5065\u5eb7\u3001\u5de5\u4f5c\u987a\u5229\uff01"),
    ("hebrew", "\u05d7\u05d2 \u05e9\u05de\u05d7 \u05d5\u05e9\u05e0\u05d4 \u05d8\u05d5\u05d1\u05d4"),
    ("arabic", "\u0639\u064a\u062f \u0645\u064a\u0644\u0627\u062f \u0645\u062c\u064a\u062f \u0648\u0633\u0646\u0629 "
               "\u0633\u0639\u064a\u062f\u0629"),
]


class DriftInAnyScript(personalise_test.PersonaliseSteps, unittest.TestCase):

    def drift(self, s, exe, name):
        return self.message_on_the_drift(s, exe, name)

    def test_each_script_writes_its_own_letters_on_the_drift(self):
        with Session("unicode-drift") as s:
            boxes = {}
            for name, message in MESSAGES:
                exe = os.path.join(s.dir, "%s.exe" % name)
                done = subprocess.run([NATIVE, "personalise", EXE, "-o", exe, "--message", message],
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)
                boxes[name] = self.drift(s, exe, "unicode-%s" % name)
            # A copy made before messages in any script: its Unicode form's
            # type renamed, so that only the Windows-1252 form is there.
            with open(EXE, "rb") as f:
                program = f.read()
            unicode_type = "MSGUTF8".encode("utf-16-le")
            self.assertEqual(program.count(unicode_type), 1)
            older = os.path.join(s.dir, "older.exe")
            with open(older, "wb") as f:
                f.write(program.replace(unicode_type, "MSGUTF9".encode("utf-16-le")))
            boxes["older"] = self.drift(s, older, "unicode-older")
            boxes["built"] = self.drift(s, EXE, "unicode-built")

        ink = {name: sum(1 for p in box if sum(p) < 200) for name, box in boxes.items()}
        with open(os.path.join(ARTIFACTS, "unicode-drift-ink.txt"), "w") as f:
            for name, count in sorted(ink.items()):
                f.write("%s: %d dark pixels in the drift's box\n" % (name, count))
        for name, count in ink.items():
            self.assertGreater(count, 50, "no message on the drift for %s" % name)
        names = [name for name, _ in MESSAGES]
        for i, first in enumerate(names):
            for second in names[i + 1:]:
                self.assertTrue(boxes[first] != boxes[second], "%s and %s write alike" % (first, second))
        self.assertTrue(boxes["older"] == boxes["built"], "an old copy shows its Windows-1252 message as it did")


if __name__ == "__main__":
    main()
