"""The downhill scene played by the real festling.exe over the known desktop:
the title card, the ride, each board of the signpost, the message on the
drift, and the card opened by a right click or, once the message is shown,
by a left click. Pixels on screen are compared with the pictures the program
carries; screenshots of each stage are kept as artifacts."""
import os
import re
import time
import unittest

import numpy as np

from festling_e2e import SCREEN_H, SCREEN_W, Session, EXE, Picture, main, title_card, wait_until

WM_COMMAND, IDCANCEL = 0x111, 2
STAGE_W, STAGE_H = 640, 480


def card_caption():
    """The caption of the card, dialog 107: the product's host, as built."""
    with open(os.path.join(os.path.dirname(EXE), "generated", "site_config.h")) as f:
        return dict(re.findall(r'#define (\w+) "([^"]*)"', f.read()))["FESTLING_PRODUCT_HOST"]


class Show:
    """One run of the program with the stage geometry found on screen."""

    def __init__(self, session):
        self.s = session
        self.proc = session.start(EXE)
        assert session.probe("wait", "trail", "Festling", "30000") == 0, "no main window"
        self.stage_x = self.stage_y = None

    def sprite_windows(self):
        out = self.s.probe_output("visible", "CHscamper")
        return [tuple(int(v) for v in line.split()) for line in out.splitlines() if len(line.split()) == 4]

    def card_rect(self):
        out = self.s.probe_output("visible", "#32770").split()
        return tuple(int(v) for v in out[:4]) if len(out) >= 4 else None

    def card_opens(self, ms):
        return self.s.probe("wait", "#32770", card_caption(), str(ms)) == 0

    def wait_for_title(self, timeout):
        found = []
        ok = wait_until(lambda: found.append(title_card(self.s)) or found[-1] is not None, timeout=timeout,
                        interval=0.2)
        return found[-1] if ok else None

    def find_stage(self):
        # The stage is centred on the usable screen, the whole test display.
        self.stage_x, self.stage_y = (SCREEN_W - STAGE_W) // 2, (SCREEN_H - STAGE_H) // 2

    def at(self, x, y):
        return self.stage_x + x, self.stage_y + y

    def click_stage(self, x, y, button=1):
        self.s.click(*self.at(x, y), button=button)

    def wait_match(self, picture, x, y, name=None, share=0.9, timeout=20, **kw):
        """Waits until the picture shows at stage (x, y); keeps the screenshot."""
        best = [0.0]

        def look():
            screen = self.s.screenshot()
            best[0] = picture.match(screen, *self.at(x, y), **kw)
            if best[0] >= share and name:
                screen.save_png(os.path.join(os.environ.get("FESTLING_ARTIFACTS", "/tmp"), name))
            return best[0] >= share

        return wait_until(look, timeout=timeout, interval=0.05), best[0]

    def click_board(self, board_y, happened, sign=None, timeout=60):
        """Clicks a board of the signpost once, when the signpost stands at its
        place, and waits until happened() holds: the sprite windows never leave
        the screen, so no click is lost. On a busy machine frames come late,
        so the event is given time."""
        if sign is not None:
            assert wait_until(lambda: sign.match(self.s.screenshot(), *self.at(405, 4)) >= 0.9, timeout=60), \
                "the signpost is not at its place"
        self.click_stage(527, board_y)
        if wait_until(happened, timeout=timeout, interval=0.05):
            return True
        self.s.screenshot(save_as="downhill-board-%d-no-event.png" % board_y)
        return False

    def close_card(self):
        assert self.s.probe("post", "#32770", card_caption(), str(WM_COMMAND), str(IDCANCEL)) == 0, "no card"
        return self.proc.wait(timeout=30)


def desktop_left_over(screen, keep):
    """Pixels off the known desktop outside the rectangles (x, y, w, h) in keep."""
    return screen.differences_from_pattern(exclude=keep)


# Pixels of the sled that the upper lane's trees, passing above it, can reach.
def near_upper_lane(left, top):
    return lambda x, y: (left + x) - 2 * (top + y) > 40


class DownhillShow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sign = Picture(301, 184, 198)
        cls.ride = Picture(305, 160, 135)
        cls.bear = Picture(300, 156, 181)
        cls.boy = Picture(302, 78, 92)
        cls.girl = Picture(306, 140, 174)
        cls.hit = Picture(310, 160, 142)
        cls.head = Picture(307, 141, 120)
        cls.drift = Picture(350, 293, 130)

    def test_whole_show_from_title_to_card(self):
        with Session("downhill") as s:
            s.show_desktop()
            show = Show(s)

            # The title card, centred on the usable screen, for five seconds.
            card = show.wait_for_title(timeout=30)
            self.assertIsNotNone(card, "no title card")
            first_seen = last_seen = time.monotonic()
            s.screenshot(save_as="downhill-1-title.png")

            # It leaves once its fifty frames are over, for good.
            def title_gone():
                nonlocal last_seen
                if title_card(s) is not None:
                    last_seen = time.monotonic()
                    return False
                return time.monotonic() - last_seen >= 1.0

            self.assertTrue(wait_until(title_gone, timeout=30, interval=0.05), "the title card stayed")
            # Frames never come faster than 100 ms, so its five seconds cannot
            # look shorter than this however late it was first seen.
            self.assertGreaterEqual(last_seen - first_seen, 3.0, "the title card left before its five seconds")

            # The ride: the sled in the middle of the stage, the signpost above right.
            show.find_stage()
            ok, best = show.wait_match(self.ride, 250, 154, "downhill-2-ride.png",
                                       skip=near_upper_lane(250, 154))
            self.assertTrue(ok, "the sled is not at its place (best match %.2f)" % best)
            ok, best = show.wait_match(self.sign, 405, 4)
            self.assertTrue(ok, "the signpost is not at its place (best match %.2f)" % best)

            # A left click before the message is only a click.
            # (On the sled itself: around it the desktop takes the click.)
            x, y = self.ride.opaque_point()
            show.click_stage(250 + x, 154 + y)
            self.assertFalse(show.card_opens(1500), "a left click opened the card")

            # Board 1: the big tree brings the bear.
            seen = [0.0]

            def bear():
                ok, seen[0] = show.wait_match(self.bear, 254, 108, "downhill-3-bear.png", share=0.85, timeout=0,
                                              skip=near_upper_lane(254, 108))
                return ok

            self.assertTrue(show.click_board(70, bear, self.sign),
                            "no bear on the sled (best match %.2f)" % seen[0])
            ok, best = show.wait_match(self.ride, 250, 154, skip=near_upper_lane(250, 154), timeout=30)
            self.assertTrue(ok, "the bear never left")

            # Board 2: the snowball fight.
            def both_in_place():
                screen = s.screenshot()
                return (self.boy.match(screen, *show.at(398, 139)) >= 0.9
                        and self.girl.match(screen, *show.at(115, 258)) >= 0.9)

            self.assertTrue(show.click_board(101, both_in_place, self.sign), "the fight never stood in place")
            s.screenshot(save_as="downhill-4-fight.png")
            ok, best = show.wait_match(self.hit, 250, 147, "downhill-4-hit.png", share=0.85,
                                       skip=near_upper_lane(250, 147))
            self.assertTrue(ok, "no snowball hit the sled (best match %.2f)" % best)
            time.sleep(4)
            ok, best = show.wait_match(self.ride, 250, 154, skip=near_upper_lane(250, 154), timeout=30)
            self.assertTrue(ok, "the sled did not ride on after the fight")

            # Board 3: the snowman; its head lands on the sled.
            def head():
                ok, seen[0] = show.wait_match(self.head, 253, 98, "downhill-5-head.png", timeout=0)
                return ok

            self.assertTrue(show.click_board(132, head, self.sign),
                            "no snowman's head on the sled (best match %.2f)" % seen[0])
            ok, best = show.wait_match(self.ride, 250, 154, skip=near_upper_lane(250, 154), timeout=30)
            self.assertTrue(ok, "the head never burst")

            # Board 4: the drift stops the sled; the signpost is gone.
            legs = lambda x, y: 100 - 4 <= x < 188 + 4 and y < 13 + 4

            def drift():
                ok, seen[0] = show.wait_match(self.drift, 247, 177, "downhill-6-drift.png", skip=legs, timeout=0)
                return ok

            self.assertTrue(show.click_board(163, drift, self.sign),
                            "the drift did not stop at the sled (best match %.2f)" % seen[0])
            self.assertLess(self.sign.match(s.screenshot(), *show.at(405, 4)), 0.5, "the signpost stayed")

            # Then the message is written on it.
            box_left, box_top = show.at(247 + 64, 177 + 43)

            def message_written():
                shown = s.screenshot().array[box_top:box_top + 67, box_left:box_left + 155].astype(int)
                drawn = self.drift.frame(0)[43:43 + 67, 64:64 + 155]
                dark = (shown.sum(axis=2) < 200) & np.any(shown != drawn, axis=2)
                return int(dark.sum()) >= 30

            self.assertTrue(wait_until(message_written, timeout=20, interval=0.2), "no message on the drift")
            s.screenshot(save_as="downhill-7-message.png")

            # Everything has played and stands still: no sprite pixel is left
            # outside the windows that show the sprites now (a tile with no
            # sprite over it is hidden, so a pixel left in it would show).
            def clean():
                before = show.sprite_windows()
                screen = s.screenshot()
                keep = before + show.sprite_windows()
                bad = desktop_left_over(screen, keep)
                clean.last = (len(bad), bad[:5], keep)
                return not bad

            self.assertTrue(wait_until(clean, timeout=20, interval=0.5), "sprite pixels left: %r" % (clean.last,))

            # A left click on the drift now opens the card.
            x, y = self.drift.opaque_point()
            show.click_stage(247 + x, 177 + y)
            opened = show.card_opens(30000)
            self.assertTrue(opened, "the card did not open; sprite windows: %r" % (show.sprite_windows(),))
            s.screenshot(save_as="downhill-8-card.png")
            self.assertEqual(show.close_card(), 0)

    def test_right_click_hides_the_scene_and_opens_the_card(self):
        with Session("downhill-right") as s:
            s.show_desktop()
            show = Show(s)
            card = show.wait_for_title(timeout=30)
            self.assertIsNotNone(card, "no title card")
            s.click(card[0] + 141, card[1] + 77, button=3)
            self.assertTrue(show.card_opens(15000), "the card did not open")
            dialog = show.card_rect()
            self.assertIsNotNone(dialog)

            # The title card has vanished: outside the card only the desktop shows.
            def only_desktop():
                screen = s.screenshot()
                only_desktop.last = desktop_left_over(screen, [dialog])
                return not only_desktop.last

            self.assertTrue(wait_until(only_desktop, timeout=10, interval=0.5),
                            "the scene still shows: %r" % (only_desktop.last[:5],))
            s.screenshot(save_as="downhill-9-right-click-card.png")
            self.assertEqual(show.close_card(), 0)


if __name__ == "__main__":
    main()
