// A clock of the test's own for a page's one-second timers, the same in
// every engine: installed before the card opens, it takes each
// setInterval of 1000 ms (the card's close countdown) and runs it only when
// the test advances the clock; every other timer keeps the browser's clock,
// so the animation and the frames go on as they do.
"use strict";

async function InstallClock(page) {
    await page.evaluate(() => {
        const realSet = window.setInterval.bind(window), realClear = window.clearInterval.bind(window);
        // Ids of the clock's own are negative: the browser's are positive.
        const clock = window.festlingTestClock = { now: 0, timers: new Map(), next: 1 };
        window.setInterval = (callback, ms, ...args) => {
            if (ms !== 1000)
                return realSet(callback, ms, ...args);
            const id = -clock.next++;
            clock.timers.set(id, { callback, args, ms, due: clock.now + ms });
            return id;
        };
        window.clearInterval = id => {
            if (!clock.timers.delete(id))
                realClear(id);
        };
        clock.advance = ms => {
            const end = clock.now + ms;
            for (;;) {
                let first = null;
                for (const timer of clock.timers.values())
                    if (timer.due <= end && (first === null || timer.due < first.due))
                        first = timer;
                if (first === null)
                    break;
                clock.now = first.due;
                first.due += first.ms;
                first.callback(...first.args);
            }
            clock.now = end;
        };
    });
}

// Runs every one-second timer due in the next ms milliseconds, in order.
function AdvanceClock(page, ms) {
    return page.evaluate(n => window.festlingTestClock.advance(n), ms);
}

module.exports = { InstallClock, AdvanceClock };
