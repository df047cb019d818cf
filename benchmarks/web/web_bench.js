// Prints the page's time per frame, median and 95th percentile, from the
// "festling-frame" measures the page puts into the performance timeline.
// A benchmark: it prints figures and asserts nothing about them.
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
            const frames = seconds * 10;
            await page.waitForFunction(n => performance.getEntriesByName("festling-frame").length >= n,
                                        { timeout: (seconds + 30) * 1000, polling: 500 }, frames);
            const durations = await page.evaluate(() =>
                performance.getEntriesByName("festling-frame").map(e => e.duration));
            const scale = await page.evaluate(() => document.body.dataset.scale);
            durations.sort((a, b) => a - b);
            console.log(`scale ${scale}: ${durations.length} frames, median ${Percentile(durations, 0.5).toFixed(3)} ms, ` +
                        `95th percentile ${Percentile(durations, 0.95).toFixed(3)} ms`);
            await page.close();
        }
    } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
}

main().catch(error => { console.error(error); process.exit(1); });
