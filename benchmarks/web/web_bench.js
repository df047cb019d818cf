// The web edition's cost against a plain page, in headless Chromium, in one
// run: the CPU all of the browser's processes use over a minute of the ride
// (the title card, the sled riding and the four events started from their
// boards, up to the message on the drift) against a minute of a page that
// moves 8 images with CSS transforms at the ride's 10 frames a second; at
// 1366 x 768 CSS pixels at ratio 1 and at 3840 x 2160 at ratio 2. Then the
// memory of the ride's page at 4K (its renderer's resident set, and the
// GPU process's, where the canvas is composed), and the page's own time
// per frame; and the ride once more without its tune, so that the
// picture's share and the sound's show apart. A benchmark: it prints
// figures and asserts nothing about them, but it fails when the ride it
// timed did not play (its frames, its four events, the message and the
// tune) or the plain page did not move.
// Usage: node web_bench.js PAGE.html [SECONDS]
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const puppeteer = require(path.join(__dirname, "../../tests/web/node_modules/puppeteer-core"));

const [pagePath, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText || 60);
const kTicks = 100; // clock ticks a second in /proc (USER_HZ)

// The plain page: 8 images, each moved every 100 ms by a CSS transform
// along a lane across the window, as the trees pass.
const kPlainPage = `<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; overflow: hidden; }
img { position: fixed; left: 0; top: 0; will-change: transform; }
</style></head><body><script>
const images = [];
for (let i = 0; i < 8; ++i) {
    const canvas = document.createElement("canvas");
    canvas.width = 150; canvas.height = 140;
    const c = canvas.getContext("2d");
    c.fillStyle = "hsl(" + i * 45 + ", 60%, 40%)";
    c.beginPath(); c.moveTo(75, 0); c.lineTo(150, 120); c.lineTo(0, 120); c.fill();
    c.fillStyle = "#6b4226"; c.fillRect(65, 120, 20, 20);
    const image = new Image();
    image.src = canvas.toDataURL();
    document.body.appendChild(image);
    images.push({ image, at: i * 0.125 });
}
let frames = 0;
setInterval(() => {
    const w = innerWidth, h = innerHeight;
    for (const m of images) {
        m.at = (m.at + 0.01) % 1;
        m.image.style.transform = "translate(" + Math.round(w * (1 - m.at)) + "px, " + Math.round(h * (1 - m.at) / 2) + "px)";
    }
    document.body.dataset.frames = ++frames;
}, 100);
</script></body></html>`;

// Every process of the browser: pid, command line, CPU ticks, resident bytes.
function Processes(rootPid) {
    const all = [];
    for (const name of fs.readdirSync("/proc")) {
        if (!/^\d+$/.test(name))
            continue;
        try {
            const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
            const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
            const cmdline = fs.readFileSync(`/proc/${name}/cmdline`, "utf8").replace(/\0/g, " ");
            all.push({ pid: Number(name), ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]),
                       rss: Number(fields[21]) * 4096, cmdline });
        } catch (error) {
            // Gone meanwhile.
        }
    }
    const tree = new Set([rootPid]);
    for (let grown = true; grown;) {
        grown = false;
        for (const p of all)
            if (!tree.has(p.pid) && tree.has(p.ppid)) {
                tree.add(p.pid);
                grown = true;
            }
    }
    return all.filter(p => tree.has(p.pid));
}
function Ticks(rootPid) {
    return Processes(rootPid).reduce((sum, p) => sum + p.ticks, 0);
}

// The signpost's events, each started once the one before has shown its
// actor; the last brings the message. Throws when one never shows.
async function PlayTheEvents(page) {
    // Each look the driver takes costs the browser too: once a second is
    // enough to start the next event.
    const wait = { timeout: 120000, polling: 1000 };
    const shown = (id, picture) => page.waitForFunction((id, picture) => window.FestlingLooks && window.FestlingLooks()
        .looks.some(l => l.id === id && l.shown && (picture === 0 || l.picture === picture)), wait, id, picture);
    await shown(4, 0); // the signpost, after the title card
    const events = [[70, 7, 0], [101, 10, 0], [132, 11, 309], [163, 11, 350]];
    for (const [boardY, id, picture] of events) {
        const point = await page.evaluate(boardY => {
            const stage = document.getElementById("stage");
            const box = stage.getBoundingClientRect();
            const width = Number(stage.dataset.width), height = Number(stage.dataset.height);
            const { screen } = window.FestlingLooks();
            const k = Number(document.body.dataset.scale);
            const x = (Math.trunc((screen.width - 640) / 2) + 527) * k, y = (Math.trunc((screen.height - 480) / 2) + boardY) * k;
            return { x: box.x + x * box.width / width, y: box.y + y * box.height / height };
        }, boardY);
        await page.mouse.click(point.x, point.y);
        await shown(id, picture);
    }
    await page.waitForFunction(() => window.FestlingLooks().looks.some(l => l.writing), wait);
}

function Percentile(sorted, p) {
    return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// A minute of a page: the CPU ticks of the browser's processes meanwhile
// and the frames the page made. play runs during the minute.
async function Minute(browser, page, url, play) {
    await page.goto(url);
    await page.waitForFunction(() => Number(document.body.dataset.frames) >= 1, { timeout: 60000 });
    const pid = browser.process().pid;
    const framesBefore = await page.evaluate(() => Number(document.body.dataset.frames));
    const ticksBefore = Ticks(pid);
    const started = Date.now();
    const played = play ? play(page) : Promise.resolve();
    await sleep(seconds * 1000);
    await played;
    const ticks = Ticks(pid) - ticksBefore;
    const elapsed = (Date.now() - started) / 1000;
    const frames = await page.evaluate(() => Number(document.body.dataset.frames)) - framesBefore;
    // Ten frames a second, give or take a busy machine.
    if (frames < seconds * 10 * 0.8)
        throw new Error(`${url}: only ${frames} frames in ${elapsed.toFixed(1)} s`);
    return { cpu: ticks / kTicks, frames, elapsed };
}

async function main() {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "festling-bench-"));
    const plainPath = path.join(scratch, "plain.html");
    fs.writeFileSync(plainPath, kPlainPage);
    // The same ride without its tune (a browser without Web Audio, to the
    // page): the picture's share of the cost apart from the sound's.
    const silentPath = path.join(scratch, "silent.html");
    fs.writeFileSync(silentPath, fs.readFileSync(pagePath, "utf8").replace("<head>", "<head>\n<script>delete window.AudioContext;</script>"));
    const browser = await puppeteer.launch({
        executablePath: "/usr/bin/chromium", headless: true, userDataDir: path.join(scratch, "profile"),
        args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync"],
    });
    try {
        console.log(`web_bench: ${fs.statSync(pagePath).size} bytes of page, ${seconds} s per page and size`);
        const sizes = [{ width: 1366, height: 768, deviceScaleFactor: 1 }, { width: 3840, height: 2160, deviceScaleFactor: 2 }];
        for (const size of sizes) {
            const label = `${size.width} x ${size.height} at ratio ${size.deviceScaleFactor}`;
            const plain = await browser.newPage();
            await plain.setViewport(size);
            const baseline = await Minute(browser, plain, pathToFileURL(plainPath).href, null);
            await plain.close();

            const page = await browser.newPage();
            await page.setViewport(size);
            const ride = await Minute(browser, page, pathToFileURL(pagePath).href, PlayTheEvents);
            const scale = await page.evaluate(() => document.body.dataset.scale);
            const tune = await page.evaluate(() => document.body.dataset.tune);
            if (tune !== "playing" && tune !== "played")
                throw new Error(`the ride's tune did not play (${tune})`);
            const durations = await page.evaluate(() => performance.getEntriesByName("festling-frame").map(e => e.duration));
            durations.sort((a, b) => a - b);
            console.log(`${label}: the ride (scale ${scale}, four events and the message, ${ride.frames} frames) ` +
                        `${ride.cpu.toFixed(2)} s of CPU against ${baseline.cpu.toFixed(2)} s for 8 images moved by CSS ` +
                        `(${baseline.frames} frames): ${(ride.cpu / baseline.cpu).toFixed(2)} times`);
            console.log(`${label}: the page's own time per frame, median ${Percentile(durations, 0.5).toFixed(3)} ms, ` +
                        `95th percentile ${Percentile(durations, 0.95).toFixed(3)} ms`);
            if (size.deviceScaleFactor === 2) {
                const processes = Processes(browser.process().pid);
                const renderers = processes.filter(p => p.cmdline.includes("--type=renderer"));
                const gpu = processes.filter(p => p.cmdline.includes("--type=gpu-process"));
                const largest = Math.max(...renderers.map(p => p.rss));
                const mib = bytes => (bytes / 1048576).toFixed(1);
                console.log(`${label}: memory of the ride's page ${mib(largest)} MiB (its renderer's resident set), ` +
                            `GPU process ${mib(gpu.reduce((sum, p) => sum + p.rss, 0))} MiB`);
            }
            await page.close();

            const silent = await browser.newPage();
            await silent.setViewport(size);
            const picture = await Minute(browser, silent, pathToFileURL(silentPath).href, PlayTheEvents);
            if (await silent.evaluate(() => document.body.dataset.tune) !== "none")
                throw new Error("the silent ride played its tune");
            console.log(`${label}: the ride without its tune (${picture.frames} frames) ${picture.cpu.toFixed(2)} s of CPU: ` +
                        `${(picture.cpu / baseline.cpu).toFixed(2)} times the plain page; the tune's share ` +
                        `${(ride.cpu - picture.cpu).toFixed(2)} s`);
            await silent.close();
        }
    } finally {
        await browser.close();
        fs.rmSync(scratch, { recursive: true, force: true });
    }
}

main().catch(error => { console.error(error); process.exit(1); });
