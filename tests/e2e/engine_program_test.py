"""The program's own scene over the known desktop: the ride plays in sprite
windows, and a right click on an actor makes the whole scene vanish before
the card opens, leaving the desktop exactly as it was around the card."""
import unittest

from festling_e2e import EXE, Session, main, title_card, wait_until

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
            # The title card is the first actor on the screen.
            found = []
            self.assertTrue(wait_until(lambda: found.append(title_card(s)) or found[-1] is not None, timeout=30),
                            "no title card on the screen")
            x, y, w, h = found[-1]
            s.click(x + w // 2, y + h // 2, button=3)
            card = []
            self.assertTrue(wait_until(lambda: card.extend(visible_windows(s, "#32770")) or card, timeout=30),
                            "the right click did not open the card")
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
