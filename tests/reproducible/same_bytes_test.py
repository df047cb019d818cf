"""Two checkouts of one commit build the same bytes: the sources are copied to
another folder under the build tree (a path of another length), configured
there for the same edition and the three things a user receives are built
again (festling.exe, festling-card.exe and the web page); each must equal the
one this build made, byte for byte. A build path or a link time in any of them
fails it. The second build costs minutes: the test carries the label
"rebuild"."""
import filecmp
import os
import shutil
import subprocess
import sys
import unittest

SOURCE_DIR = os.environ["FESTLING_SOURCE_DIR"]
BUILD_DIR = os.environ["FESTLING_BUILD_DIR"]
TOOLCHAIN = os.environ["FESTLING_TOOLCHAIN"]
WINEPREFIX = os.environ["FESTLING_WINEPREFIX"]
# What a build makes for people, by target and where it lies in the build folder.
OUTPUTS = (("festling", "festling.exe"), ("festling-card", "festling-card.exe"),
           ("web_edition", os.path.join("web", "festling.html")))
# What the build reads: the checkout less its build folders, its web test's
# packages and caches.
SOURCE_PARTS = ("CMakeLists.txt", "benchmarks", "cmake", "resources", "scripts", "src", "tests", "tools")
IGNORED = shutil.ignore_patterns("build", "node_modules", "__pycache__", ".git")


def first_difference(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        x, y = fa.read(), fb.read()
    for i, (p, q) in enumerate(zip(x, y)):
        if p != q:
            return "at byte %d of %d (%r against %r)" % (i, len(x), x[max(0, i - 24):i + 24], y[max(0, i - 24):i + 24])
    return "in size: %d against %d bytes" % (len(x), len(y))


class SameBytes(unittest.TestCase):
    def test_another_checkout_builds_the_same_program_tool_and_page(self):
        work = os.path.join(BUILD_DIR, "reproducible")
        shutil.rmtree(work, ignore_errors=True)
        checkout = os.path.join(work, "another-checkout-at-a-longer-path")
        build = os.path.join(checkout, "build", "again")
        os.makedirs(checkout)
        for part in SOURCE_PARTS:
            source = os.path.join(SOURCE_DIR, part)
            if os.path.isdir(source):
                shutil.copytree(source, os.path.join(checkout, part), ignore=IGNORED, symlinks=True)
            else:
                shutil.copy2(source, os.path.join(checkout, part))
        toolchain = os.path.join(checkout, os.path.relpath(TOOLCHAIN, SOURCE_DIR))
        subprocess.run(["cmake", "-S", checkout, "-B", build, "-DCMAKE_TOOLCHAIN_FILE=" + toolchain,
                        "-DFESTLING_WINEPREFIX=" + WINEPREFIX], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build, "-j", str(os.cpu_count() or 1), "--target"] +
                       [target for target, _ in OUTPUTS], check=True, stdout=subprocess.DEVNULL)
        try:
            for _, output in OUTPUTS:
                mine, again = os.path.join(BUILD_DIR, output), os.path.join(build, output)
                with self.subTest(output=output):
                    self.assertTrue(filecmp.cmp(mine, again, shallow=False),
                                    "%s differs %s" % (output, first_difference(mine, again)))
        finally:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
