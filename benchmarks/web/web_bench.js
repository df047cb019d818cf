// Prints the page's time per frame, median and 95th percentile, from the
// "festling-frame" measures the page puts into the performance timeline,
// over the whole ride: the title card, the sled riding and the four events
// started from their boards, up to the message on the drift. A benchmark:
// it prints figures and asserts nothing about them, but it fails when the
// ride it timed did not play.
// Usage: node web_bench.js PAGE.html [SECONDS]
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const puppeteer = require(path.join(__dirname, "../../tests/web/node_modules/puppeteer-core"));

const [pagePath, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText || 20);

function Percentile(sorted, p) {
    return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

// Each board of the signpost clicked once the one before has shown its
// actor: the bear's tree, the snowball fight, the snowman, the drift with
// the message. Throws when one of them never shows.
async function PlayTheEvents(page) {
    const wait = { timeout: 120000, polling: 200 };
    const shown = (id, picture) => page.waitForFunction((id, picture) => window.FestlingLooks && window.FestlingLooks()
        .looks.some(l => l.id === id && l.shown && (picture === 0 || l.picture === picture)), wait, id, picture);
    await shown(4, 0); // the signpost, after the title card
    const events = [[70, 7, 0], [101, 10, 0], [132, 11, 309], [163, 11, 350]];
    for (const [boardY, id, picture] of events) {
        const point = await page.evaluate(boardY => {
            const canvas = document.getElementById("stage");
            const box = canvas.getBoundingClientRect();
            const { screen } = window.FestlingLooks();
            const k = Number(document.body.dataset.scale);
            const x = (Math.trunc((screen.width - 640) / 2) + 527) * k, y = (Math.trunc((screen.height - 480) / 2) + boardY) * k;
            return { x: box.x + x * box.width / canvas.width, y: box.y + y * box.height / canvas.height };
        }, boardY);
        await page.mouse.click(point.x, point.y);
        await shown(id, picture);
    }
    await page.waitForFunction(() => window.FestlingLooks().looks.some(l => l.writing), wait);
}

async function main() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "festling-bench-"));
    const browser = await puppeteer.launch({
        executablePath: "/usr/bin/chromium", headless: true, userDataDir: profile,
        args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync"],
    });
    try {
        console.log(`web_bench: ${fs.statSync(pagePath).size} bytes of page, ${seconds} s per scale`);
        for (const ratio of [1, 2]) {
            const page = await browser.newPage();
            await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: ratio });
            await page.goto(pathToFileURL(pagePath).href);
            await PlayTheEvents(page);
            const frames = seconds * 10;
            await page.waitForFunction(n => performance.getEntriesByName("festling-frame").length >= n,
                                        { timeout: (seconds + 30) * 1000, polling: 500 }, frames);
            const durations = await page.evaluate(() =>
                performance.getEntriesByName("festling-frame").map(e => e.duration));
            const scale = await page.evaluate(() => document.body.dataset.scale);
            durations.sort((a, b) => a - b);
            console.log(`scale ${scale}: the ride with its four events, ${durations.length} frames, median ${Percentile(durations, 0.5).toFixed(3)} ms, ` +
                        `95th percentile ${Percentile(durations, 0.95).toFixed(3)} ms`);
            await page.close();
        }
    } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
}

main().catch(error => { console.error(error); process.exit(1); });
