"""The program's own scene over the known desktop: the ride plays in sprite
windows, and a right click on an actor makes the whole scene vanish before
the card opens, leaving the desktop exactly as it was around the card."""
import unittest

from festling_e2e import EXE, Session, main, pattern_pixel, wait_until

WM_CLOSE = 0x10


def visible_windows(s, class_name):
    rects = []
    for line in s.probe_output("visible", class_name).splitlines():
        parts = line.split()
        if len(parts) == 4:
            rects.append(tuple(int(p) for p in parts))
    return rects


class SceneOverTheDesktop(unittest.TestCase):
    def test_right_click_on_an_actor_leaves_only_the_card_on_the_desktop(self):
        with Session("engine-program") as s:
            s.show_desktop()
            proc = s.start(EXE)
            self.assertEqual(s.probe("wait", "trail", "Festling", "20000"), 0, "no main window")
            # Sprite windows whose middle is on the screen (one that captures
            # its background stands off the screen for a moment).
            def on_screen():
                return [(x, y, w, h) for x, y, w, h in visible_windows(s, "CHscamper")
                        if 0 <= x + w // 2 < 1024 and 0 <= y + h // 2 < 768]

            self.assertTrue(wait_until(on_screen, timeout=20), "no sprite windows on the screen")
            # Click into each sprite window on the screen until one holds an actor there.
            card = []
            for x, y, w, h in sorted(on_screen(), key=lambda r: -r[2] * r[3]):
                cx, cy = x + w // 2, y + h // 2
                s.click(cx, cy, button=3)
                if wait_until(lambda: visible_windows(s, "#32770"), timeout=3):
                    card = visible_windows(s, "#32770")
                    break
            self.assertTrue(card, "no right click opened the card")
            # The scene's windows repaint as plain background and go; wait
            # for the desktop to show again around the card.
            bad = []

            def desktop_back():
                bad[:] = s.screenshot().differences_from_pattern(exclude=card)
                return not bad

            wait_until(desktop_back, timeout=20, interval=0.5)
            s.screenshot(save_as="engine-program-card.png")
            self.assertEqual(bad[:10], [], "%d pixels outside the card differ from the desktop" % len(bad))
            s.probe("post", "trail", "Festling", str(WM_CLOSE))
            self.assertEqual(proc.wait(timeout=30), 0)


if __name__ == "__main__":
    main()
